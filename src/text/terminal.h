// Text from outside the program on its way to a terminal: names typed on the command line,
// file names, code page names. What may pass is kept and every other byte or character shows
// as '?', so that no name can send the terminal a control sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace helpforge::text {

// What passes as it is.
enum class Keep : std::uint8_t {
  PrintableAscii,   // the bytes 0x20 to 0x7E; each other byte is '?'
  NonControlBytes,  // every byte but the C0 controls and DEL: a name in any encoding stays
                    // readable, each of those bytes is '?'
  Utf8Characters,   // the characters of well-formed UTF-8 but the controls (C0, DEL, C1) and
                    // U+FFFD; each of those and each byte that begins no character is '?'
};

std::string TerminalText(std::string_view text, Keep keep);

// A name or an argument as a message quotes it: in single quotes, every character of
// well-formed UTF-8 as it is but for what could move, hide or reorder text on a terminal,
// which is written as a C-style escape: '\' and ''' themselves, the C0 controls and DEL
// ("\033", "\t", "\n", "\r"), the C1 controls ("\x9b"), the bidirectional embeddings,
// overrides and isolates ("\u202e"), and each byte that begins no character ("\xff").
std::string Quoted(std::string_view text);
// The same without the quotes, where a message begins with the name ("GUIDE.TPH: ...").
std::string Escaped(std::string_view text);

}  // namespace helpforge::text
