// The topic text decoder: one TextBlock of 4-bit codes into the text buffer, with CR LF line
// ends, the in-text control bytes, and the NUL after the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "helpfile/format.h"
#include "helpfile/read_cursor.h"
#include "helpfile/tables.h"

namespace helpforge {

// A code begun before the end of its block takes its nibbles from the bytes after the block,
// but from no more than this many: past that it takes 0 and reads nothing.
inline constexpr std::int32_t RunawayBytes = 16;

struct TextBuffer {
  std::vector<std::uint8_t> bytes;  // TextBufferSize bytes, obtained once by the reader
  std::uint16_t TextLength = 0;
};

// Obtains the text buffer through the memory seam.
TextBuffer ObtainTextBuffer();

// Decodes the block whose body starts at the file position and is `length` bytes long, read a
// byte per request. Returns true when the text had to be cut to `TextLimit` bytes (the rest of
// the block is still decoded, so the file position ends right after the block all the same).
bool DecodeTopicText(ReadCursor& in, std::uint16_t length, const HelpTables& tables,
                     TextBuffer& text);

struct DecodeResult {
  bool cut = false;        // the text was cut to `TextLimit` bytes
  bool pastBlock = false;  // a code took bytes from beyond the block
};

// The same decode once the block's bytes are in `bytes`, each read with a request of its own
// (`ReadCursor::ReadBytewise`), the file standing right after them: the decoder makes exactly the
// requests it would have made reading them itself, those of a code that runs past the block.
// Without `pastBlock` the text depends on `bytes` alone, so the same bytes decode to the same
// text (the reader keeps a few for the topics that share a block).
DecodeResult DecodeReadBytes(ReadCursor& in, std::span<const std::uint8_t> bytes,
                             const HelpTables& tables, TextBuffer& text);

// The same text, from the same file position, for the writers whose request order nobody
// relies on: the block is read with one request into `buffer` (BlockBufferSize bytes, obtained
// once by the reader), and only the bytes a code takes from beyond it are read one by one, so
// the file position ends where it does above.
inline constexpr std::size_t BlockBufferSize = 65535;
bool DecodeTopicBlock(ReadCursor& in, std::uint16_t length, const HelpTables& tables,
                      std::span<std::uint8_t> buffer, TextBuffer& text);

}  // namespace helpforge
