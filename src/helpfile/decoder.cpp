#include "helpfile/decoder.h"

#include <algorithm>

#include "support/memory.h"

namespace helpforge {
namespace {

constexpr std::uint8_t LineEndCode = 0;
constexpr std::uint8_t RepeatCode = 14;
constexpr std::uint8_t LiteralCode = 15;

class TopicDecoder {
 public:
  TopicDecoder(FileLayer& files, Handle handle, std::uint16_t length, const HelpTables& tables,
               TextBuffer& text)
      : files_(files), handle_(handle), length_(length), tables_(tables), text_(text) {
    // A buffer smaller than its size (never obtained) keeps what fits and its NUL, no more.
    limit_ = std::min<std::size_t>(TextLimit, text.bytes.empty() ? 0 : text.bytes.size() - 1);
  }

  bool Decode() {
    text_.TextLength = 0;
    // The end test comes only between top-level codes: a code begun in the block's last byte
    // takes its remaining nibbles from whatever follows the block.
    while (consumed_ < length_) {
      if (DecodeCode(NextNibble()) == 0) {
        Store(13, 1);
        Store(10, 1);
      }
    }
    if (!text_.bytes.empty()) text_.bytes[text_.TextLength] = 0;
    return cut_;
  }

 private:
  std::uint8_t NextNibble() {
    if (lowHalfNext_) {
      lowHalfNext_ = false;
      // A runaway code (a chain of repeats running on past its block) gets 0 from here on and
      // reads no further: otherwise one crafted block could make every topic that points at it
      // decode the rest of the file.
      if (consumed_ >= static_cast<std::int32_t>(length_) + RunawayBytes) {
        current_ = 0;
        return 0;
      }
      // What a read past the end of the file does not deliver stays 0; the outcome of the read
      // is deliberately not looked at.
      current_ = 0;
      files_.FileRead(handle_, &current_, 1);
      ++consumed_;
      return current_ & 15;
    }
    lowHalfNext_ = true;
    return static_cast<std::uint8_t>(current_ >> 4);
  }

  // A chain of nested repeats stores its innermost result once and then c + 1 more copies for
  // each link: one running count serves the whole chain, however deep the data nests it.
  std::uint8_t DecodeCode(std::uint8_t code) {
    std::size_t copies = 0;
    while (code == RepeatCode) {
      copies += static_cast<std::size_t>(NextNibble()) + 1;
      code = NextNibble();
    }
    std::uint8_t result = 0;
    if (code == LineEndCode) return 0;
    if (code == LiteralCode) {
      const std::uint8_t low = NextNibble();
      result = static_cast<std::uint8_t>(low | NextNibble() << 4);
    } else {
      result = tables_.Nibble(code);
    }
    Store(result, 1);
    // A repeated 0 stores nothing more: the 0 is the line-end signal, not a character.
    if (result != 0) Store(result, copies);
    return result;
  }

  // Bytes beyond the buffer's text limit are dropped; the block goes on being decoded so that
  // the file position still ends right after it.
  void Store(std::uint8_t byte, std::size_t count) {
    const std::size_t room = limit_ - text_.TextLength;
    const std::size_t kept = std::min(count, room);
    std::fill_n(text_.bytes.begin() + text_.TextLength, kept, byte);
    text_.TextLength = static_cast<std::uint16_t>(text_.TextLength + kept);
    if (kept < count) cut_ = true;
  }

  FileLayer& files_;
  Handle handle_;
  std::uint16_t length_;
  const HelpTables& tables_;
  TextBuffer& text_;
  std::size_t limit_ = 0;
  std::int32_t consumed_ = 0;
  std::uint8_t current_ = 0;
  bool lowHalfNext_ = true;
  bool cut_ = false;
};

}  // namespace

TextBuffer ObtainTextBuffer() {
  TextBuffer text;
  text.bytes = ObtainVector<std::uint8_t>(TextBufferSize, "text buffer");
  return text;
}

bool DecodeTopicText(FileLayer& files, Handle handle, std::uint16_t length,
                     const HelpTables& tables, TextBuffer& text) {
  return TopicDecoder(files, handle, length, tables, text).Decode();
}

}  // namespace helpforge
