/*
 * Makes text fit for a terminal in one of two ways: Escaped spells out what could steer or reorder
 * the display, while TerminalText puts one '?' for each unit it does not keep. Both walk the input
 * once, front to back, and step on by the length of the unit just handled. That length is at least
 * one byte, so broken UTF-8 cannot stall the loop.
 */
#include "text/terminal.h"

#include "text/utf8.h"

namespace helpforge::text {
namespace {

constexpr bool IsDirectionFormat(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, std::string_view prefix, std::uint32_t value, int digits) {
  constexpr std::string_view Digits = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += Digits[(value >> shift) & 0xF];
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Unit unit = DecodeUtf8Unit(text, at);
    const char32_t c = unit.codePoint;
    // Tested first, since a broken byte carries U+FFFD as its code point and would otherwise reach
    // the last branch and be copied raw.
    if (!unit.valid) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[at]), 2);
    } else if (c == '\\' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      // Three octal digits even for small values, so that a digit following in the text is not
      // read as part of the escape: 0x1B gives \033.
      out += '\\';
      out += static_cast<char>('0' + ((c >> 6) & 7));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else if (c >= 0x80 && c <= 0x9F) {
      AppendHex(out, "\\x", static_cast<std::uint32_t>(c), 2);
    } else if (IsDirectionFormat(c)) {
      AppendHex(out, "\\u", static_cast<std::uint32_t>(c), 4);
    } else {
      out += text.substr(at, unit.length);
    }
    at += unit.length;
  }
  return out;
}

std::string Quoted(std::string_view text) {
  return "'" + Escaped(text) + "'";
}

std::string TerminalText(std::string_view text, Keep keep) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    switch (keep) {
      case Keep::PrintableAscii:
        shown += byte >= 0x20 && byte <= 0x7E ? text[at] : '?';
        ++at;
        break;
      case Keep::NonControlBytes:
        shown += byte < 0x20 || byte == 0x7F ? '?' : text[at];
        ++at;
        break;
      case Keep::Utf8Characters: {
        // U+FFFD stands for a character lost on the way: it is no more shown than the rest.
        const Utf8Unit unit = DecodeUtf8Unit(text, at);
        const bool hidden =
            IsControlCharacter(unit.codePoint) || unit.codePoint == ReplacementCharacter;
        if (hidden) {
          shown += '?';
        } else {
          shown += text.substr(at, unit.length);
        }
        at += unit.length;
        break;
      }
    }
  }
  return shown;
}

}  // namespace helpforge::text
