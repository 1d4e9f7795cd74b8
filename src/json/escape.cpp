#include "json/escape.h"

#include <array>
#include <cstddef>

namespace helpforge::json {
namespace {

constexpr char Unicode = 'u';

// What a byte below 0x80 becomes: 0 stands as it is, `Unicode` takes `\u00xx`, any other letter
// follows a backslash.
constexpr std::array<char, 0x80> Escapes = [] {
  std::array<char, 0x80> table{};
  for (std::size_t ch = 0; ch < 0x20; ++ch)
    table[ch] = Unicode;
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The bytes the sequence led by `text[0]` (at least 0x80) takes, and whether they are one
// well-formed sequence. An ill-formed one ends before the first byte that cannot continue it,
// so that byte is looked at afresh; a byte that can lead nothing is one on its own.
std::size_t SequenceAt(std::string_view text, bool& wellFormed) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  // The second byte's range narrows where a wider one would allow overlong forms, surrogates or
  // code points past U+10FFFF; the bytes after it take the full continuation range.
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
    wellFormed = false;
    return 1;
  }
  std::size_t got = 1;
  while (got < length && got < text.size()) {
    const auto next = static_cast<unsigned char>(text[got]);
    if (next < low || next > high) break;
    ++got;
    low = 0x80;
    high = 0xBF;
  }
  wellFormed = got == length;
  return got;
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  // Bytes that stand as they are go over in runs: most text needs no escape at all.
  std::size_t run = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto ch = static_cast<unsigned char>(text[at]);
    if (ch < 0x80) {
      const char escape = Escapes[ch];
      if (escape == 0) {
        ++at;
        continue;
      }
      out.append(text.substr(run, at - run));
      out += '\\';
      out += escape;
      if (escape == Unicode) {
        out += "00";
        out += HexDigits[ch >> 4];
        out += HexDigits[ch & 0xF];
      }
      run = ++at;
      continue;
    }
    bool wellFormed = true;
    const std::size_t length = SequenceAt(text.substr(at), wellFormed);
    if (!wellFormed) {
      out.append(text.substr(run, at - run));
      out += Replacement;
      run = at + length;
    }
    at += length;
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace helpforge::json
