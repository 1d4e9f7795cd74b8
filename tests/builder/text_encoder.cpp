#include "builder/text_encoder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace helpforge::tph {
namespace {

constexpr std::uint8_t LineEndCode = 0;
constexpr std::uint8_t RepeatCode = 14;
constexpr std::uint8_t LiteralCode = 15;
// A repeat stores its nested byte once and then count + 1 more times, count being one nibble.
constexpr std::size_t LongestRepeat = 17;

using Code = std::vector<std::uint8_t>;

bool IsLineEnd(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

Code LiteralOf(std::uint8_t byte) {
  return {LiteralCode, static_cast<std::uint8_t>(byte & 15), static_cast<std::uint8_t>(byte >> 4)};
}

Code CharacterCode(std::uint8_t byte, const NibbleTable& table) {
  for (std::uint8_t n = 1; n <= 13; ++n) {
    if (table[n] == byte) return {n};
  }
  return LiteralOf(byte);
}

// The length of the run of equal bytes at `at`, leaving out a CR that begins a line end.
std::size_t RunAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] == text[at])
    ++end;
  if (text[at] == '\r' && end < text.size() && text[end] == '\n') --end;
  return end - at;
}

}  // namespace

bool IsDecodableText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' && !IsLineEnd(text, i + 1)) return false;
  }
  return true;
}

NibbleTable ChooseNibbleTable(std::string_view text) {
  std::array<std::size_t, 256> counts{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' || IsLineEnd(text, i)) {
      i += text[i] == '\0' ? 2 : 1;
      continue;
    }
    ++counts[static_cast<std::uint8_t>(text[i])];
  }
  std::array<std::uint8_t, 256> order{};
  std::iota(order.begin(), order.end(), std::uint8_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
  NibbleTable table{};
  for (std::size_t n = 1; n <= 13 && counts[order[n - 1]] != 0; ++n)
    table[n] = order[n - 1];
  return table;
}

std::vector<std::uint8_t> EncodeTopicText(std::string_view text, const NibbleTable& table) {
  if (!IsDecodableText(text)) {
    throw std::invalid_argument("text with a byte 0 not followed by CR LF cannot be encoded");
  }
  std::vector<Code> codes;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == 0) {
      // The decoder appends the CR LF itself after a code that yields 0.
      codes.push_back(CharacterCode(0, table));
      i += 3;
    } else if (IsLineEnd(text, i)) {
      codes.push_back({LineEndCode});
      i += 2;
    } else {
      std::size_t run = RunAt(text, i);
      i += run;
      const Code single = CharacterCode(byte, table);
      while (run > 0) {
        const std::size_t chunk = std::min(run, LongestRepeat);
        run -= chunk;
        if (chunk * single.size() > 2 + single.size()) {
          Code repeat{RepeatCode, static_cast<std::uint8_t>(chunk - 2)};
          repeat.insert(repeat.end(), single.begin(), single.end());
          codes.push_back(std::move(repeat));
        } else {
          for (std::size_t k = 0; k < chunk; ++k)
            codes.push_back(single);
        }
      }
    }
  }

  std::size_t nibbles = 0;
  for (const Code& code : codes)
    nibbles += code.size();
  // A code can begin only while the block still has an unread byte: a one-nibble code in the
  // high half of the last byte would be taken for filler. Its longer form moves it into a byte
  // of its own.
  if (!codes.empty() && nibbles % 2 == 0 && codes.back().size() == 1) {
    const std::uint8_t last = codes.back()[0];
    // 14, 0, 0: a repeat of a line end stores nothing more, so it is one CR LF; the literal 0
    // would store the byte 0 before it.
    codes.back() = last == LineEndCode ? Code{RepeatCode, 0, LineEndCode} : LiteralOf(table[last]);
  }

  std::vector<std::uint8_t> flat;
  for (const Code& code : codes)
    flat.insert(flat.end(), code.begin(), code.end());
  return PackNibbles(flat);
}

std::vector<std::uint8_t> PackNibbles(std::span<const std::uint8_t> nibbles, std::uint8_t filler) {
  std::vector<std::uint8_t> bytes((nibbles.size() + 1) / 2);
  for (std::size_t k = 0; k < nibbles.size(); ++k) {
    const auto nibble = static_cast<std::uint8_t>(nibbles[k] & 15);
    bytes[k / 2] |= static_cast<std::uint8_t>(k % 2 == 0 ? nibble : nibble << 4);
  }
  if (nibbles.size() % 2 == 1) bytes.back() |= static_cast<std::uint8_t>((filler & 15) << 4);
  return bytes;
}

std::vector<std::uint8_t> PackNibbles(std::initializer_list<std::uint8_t> nibbles,
                                      std::uint8_t filler) {
  return PackNibbles(std::span<const std::uint8_t>(nibbles.begin(), nibbles.size()), filler);
}

}  // namespace helpforge::tph
