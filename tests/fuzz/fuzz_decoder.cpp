// The topic text decoder alone, held against a plain decoder written here from the format. The
// input's first two bytes are the declared block length (low byte first), the next 14 the nibble
// table; the rest is the block and whatever follows it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "helpfile/decoder.h"
#include "helpfile/read_cursor.h"
#include "helpfile/tables.h"

namespace {

constexpr std::size_t kHeader = 16;

// The nibble stream and codes as simply as they can be said: no buffering, no shortcuts.
class PlainDecoder {
 public:
  PlainDecoder(std::span<const std::uint8_t> file, std::int32_t length,
               const helpforge::HelpTables& tables)
      : file_(file), length_(length), tables_(tables) {}

  void Run() {
    while (consumed_ < length_) {
      if (Code(Nibble()) == 0) {
        Store(13, 1);
        Store(10, 1);
      }
    }
  }

  std::vector<std::uint8_t> text;
  bool cut = false;
  std::size_t position = 0;

 private:
  std::uint8_t Nibble() {
    if (!lowNext_) {
      lowNext_ = true;
      return static_cast<std::uint8_t>(current_ >> 4);
    }
    lowNext_ = false;
    current_ = 0;
    if (consumed_ >= length_ + helpforge::RunawayBytes) return 0;
    if (position < file_.size()) current_ = file_[position++];
    ++consumed_;
    return current_ & 15;
  }

  std::uint8_t Code(std::uint8_t code) {
    if (code == 14) {
      const std::size_t copies = Nibble() + 1U;
      const std::uint8_t result = Code(Nibble());
      if (result != 0) Store(result, copies);
      return result;
    }
    if (code == 0) return 0;
    std::uint8_t result = 0;
    if (code == 15) {
      const std::uint8_t low = Nibble();
      result = static_cast<std::uint8_t>(low | Nibble() << 4);
    } else {
      result = tables_.Nibble(code);
    }
    Store(result, 1);
    return result;
  }

  void Store(std::uint8_t byte, std::size_t count) {
    for (; count > 0; --count) {
      if (text.size() == helpforge::TextLimit) {
        cut = true;
        return;
      }
      text.push_back(byte);
    }
  }

  std::span<const std::uint8_t> file_;
  std::int32_t length_;
  const helpforge::HelpTables& tables_;
  std::int32_t consumed_ = 0;
  std::uint8_t current_ = 0;
  bool lowNext_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kHeader] = {};
  std::copy(data, data + std::min(size, kHeader), header);
  helpforge::HelpTables tables;
  std::copy(header + 2, header + kHeader, tables.CompressionRecord.begin() + 1);

  const std::size_t body = size > kHeader ? size - kHeader : 0;
  const std::span<const std::uint8_t> file(data + (size - body), body);
  // A length far past the file only reads line-end codes from its end, one request a byte;
  // keeping it within reach of the file keeps each run fast without losing a path. The chains
  // of repeats that this plain decoder follows by recursion are bounded by it too.
  const auto length = static_cast<std::uint16_t>(
      std::min<std::size_t>(header[0] | header[1] << 8, body + 2 * helpforge::RunawayBytes));
  helpforge::MemoryPlatform platform;
  platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(file.begin(), file.end()));
  helpforge::FileLayer files(platform.GetFiles());
  helpforge::ReadCursor in(files);
  in.Open("FUZZ.TPH");
  helpforge::TextBuffer text = helpforge::ObtainTextBuffer();
  const bool cut = helpforge::DecodeTopicText(in, length, tables, text);

  PlainDecoder plain(file, length, tables);
  plain.Run();
  if (text.TextLength != plain.text.size() || cut != plain.cut) std::abort();
  if (!std::equal(plain.text.begin(), plain.text.end(), text.bytes.begin())) std::abort();
  if (text.bytes[text.TextLength] != 0) std::abort();
  // On return the file stands right after the last byte read.
  if (in.Position() != static_cast<std::int32_t>(plain.position)) {
    std::abort();
  }
  return 0;
}
