/*
 * Checks, decodes and encodes UTF-8. Utf8SequenceAt decides what is well formed; DecodeUtf8Unit
 * asks it about lead bytes beyond ASCII and then gathers the bits, and DecodeUtf8 repeats that
 * over a whole text. In the other direction AppendUtf8Encoded swaps a value that is no scalar for
 * U+FFFD before EncodeUtf8, which does not check, writes the bytes.
 */
#include "text/utf8.h"

#include <cstdint>

namespace helpforge::text {

Utf8Sequence Utf8SequenceAt(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 80 to E0 9F would spell values below 0x800, which two bytes can hold, and ED A0 to ED BF
    // the surrogates.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t got = 1;
  while (got < length && got < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[got]);
    if (next < low || next > high) break;
    ++got;
    // Only the second byte has a narrowed range; later ones may be anything from 0x80 to 0xBF.
    low = 0x80;
    high = 0xBF;
  }
  return {got, got == length};
}

Utf8Unit DecodeUtf8Unit(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  const Utf8Sequence sequence = Utf8SequenceAt(text.substr(at));
  // One byte long even where the ill-formed sequence spans more: E2 82 at the end of a text gives
  // two units, each U+FFFD.
  if (!sequence.wellFormed) return {ReplacementCharacter, 1, false};
  // The lead byte's own bits, then six from each byte that goes on.
  constexpr unsigned char LeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  // For E2 82 AC the value is 0x02 from the lead, 0x82 after the second byte and 0x20AC after the
  // third.
  char32_t value = lead & LeadBits[sequence.length];
  for (std::size_t i = 1; i < sequence.length; ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(text[at + i]) & 0x3F);
  return {value, sequence.length, true};
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Unit unit = DecodeUtf8Unit(text, at);
    out.push_back(unit.codePoint);
    at += unit.length;
  }
  return out;
}

std::size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

bool NeedsJsonEscape(std::string_view text) {
  unsigned special = 0;
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // controls.
    const auto byte = static_cast<unsigned char>(ch);
    special |= static_cast<unsigned>(byte < 0x20) | static_cast<unsigned>(byte == '"') |
               static_cast<unsigned>(byte == '\\');
  }
  return special != 0;
}

void AppendUtf8Encoded(std::string& out, char32_t c) {
  char units[4];
  out.append(units, EncodeUtf8(IsUnicodeScalar(c) ? c : ReplacementCharacter, units));
}

}  // namespace helpforge::text
