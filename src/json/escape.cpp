#include "json/escape.h"

#include <array>
#include <cstddef>

#include "text/utf8.h"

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
    const text::Utf8Sequence sequence = text::Utf8SequenceAt(text.substr(at));
    if (!sequence.wellFormed) {
      out.append(text.substr(run, at - run));
      out += Replacement;
      run = at + sequence.length;
    }
    at += sequence.length;
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace helpforge::json
