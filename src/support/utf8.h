// Where UTF-8 is well formed, for the writers that pass text on as UTF-8 and must not pass on
// what is not: the bytes of each well-formed sequence are taken as they stand, the rest is up
// to the caller.
#pragma once

#include <cstddef>
#include <string_view>

namespace helpforge {

struct Utf8Sequence {
  std::size_t length = 0;  // at least 1
  bool wellFormed = false;
};

// The sequence that starts `bytes` (not empty). An ill-formed one ends before the first byte
// that cannot continue it, so that byte can be looked at afresh; a byte that can lead nothing
// is one on its own. The second byte's range narrows where a wider one would allow overlong
// forms, surrogates or code points beyond U+10FFFF.
inline Utf8Sequence Utf8SequenceAt(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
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
    low = 0x80;
    high = 0xBF;
  }
  return {got, got == length};
}

}  // namespace helpforge
