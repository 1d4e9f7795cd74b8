#include "html/pagetext.h"

#include <array>

namespace helpforge {
namespace {

// What the PC screen shows for the bytes below the space: the graphic symbols, not control
// functions (0 shows nothing and stays 0).
constexpr std::array<char32_t, 32> ControlSymbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t HouseSymbol = 0x2302;  // byte 127

constexpr std::array<char32_t, 128> UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr std::array<char32_t, 256> MakeCp437Table() {
  std::array<char32_t, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    if (b < 0x20) {
      table[b] = ControlSymbols[b];
    } else if (b < 0x7F) {
      table[b] = static_cast<char32_t>(b);
    } else if (b == 0x7F) {
      table[b] = HouseSymbol;
    } else {
      table[b] = UpperHalf[b - 0x80];
    }
  }
  return table;
}

constexpr std::array<char32_t, 256> Cp437Table = MakeCp437Table();

// The page text of every byte, worked out once at compile time: a byte's text depends on the
// byte alone, and most text is made of bytes that stand for themselves.
struct ByteTexts {
  std::array<std::array<char, 12>, 256> chars{};
  std::array<std::uint8_t, 256> lengths{};
};

constexpr ByteTexts MakeByteTexts() {
  ByteTexts texts{};
  for (std::size_t b = 0; b < 256; ++b) {
    std::array<char, 12>& out = texts.chars[b];
    std::size_t length = 0;
    const char32_t c = Cp437Table[b];
    // Line structure and TAB go through as they are; NUL stays for the caller that reports it.
    if (b == 0 || b == '\t' || b == '\n' || b == '\r') {
      out[length++] = static_cast<char>(b);
    } else if (c == '<' || c == '>' || c == '&') {
      const std::string_view entity = c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;";
      for (const char ch : entity)
        out[length++] = ch;
    } else if (c >= 0x20 && c <= 0x7E) {
      out[length++] = static_cast<char>(c);
    } else {
      std::array<char, 10> digits{};
      std::size_t count = 0;
      for (std::uint32_t v = c; v != 0; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
      out[length++] = '&';
      out[length++] = '#';
      while (count > 0)
        out[length++] = digits[--count];
      out[length++] = ';';
    }
    texts.lengths[b] = static_cast<std::uint8_t>(length);
  }
  return texts;
}

constexpr ByteTexts PageTexts = MakeByteTexts();

constexpr bool VerbatimBytesAgree() {
  for (std::size_t b = 0; b < 256; ++b) {
    const bool itself = PageTexts.lengths[b] == 1 && PageTexts.chars[b][0] == static_cast<char>(b);
    if (itself != IsVerbatimPageByte(static_cast<std::uint8_t>(b))) return false;
  }
  return true;
}
static_assert(VerbatimBytesAgree());

constexpr char32_t ReplacementCharacter = 0xFFFD;

constexpr bool IsPrintableAscii(char32_t c) {
  return c >= 0x20 && c <= 0x7E;
}

// The entity of a markup character, or empty.
constexpr std::string_view MarkupEntity(char32_t c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    default:
      return {};
  }
}

void AppendCharacter(std::string& out, char32_t c) {
  if (const std::string_view entity = MarkupEntity(c); !entity.empty()) {
    out += entity;
  } else if (IsPrintableAscii(c)) {
    out.push_back(static_cast<char>(c));
  } else {
    out += NumericReference(c);
  }
}

// One character of UTF-8 text, or one byte that begins no valid character.
struct Utf8Unit {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

Utf8Unit DecodeUtf8(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const Utf8Unit invalid{ReplacementCharacter, 1, false};
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return invalid;
  }
  if (s.size() - at < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return invalid;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  const bool overlong = value < smallest;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return invalid;
  return {value, length, true};
}

// C0 controls, DEL and the C1 controls: nothing a browser would show.
constexpr bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

char32_t Cp437CodePoint(std::uint8_t byte) {
  return Cp437Table[byte];
}

std::string NumericReference(char32_t codePoint) {
  return "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ";";
}

std::string_view Cp437PageText(std::uint8_t byte) {
  return std::string_view(PageTexts.chars[byte].data(), PageTexts.lengths[byte]);
}

void AppendPageText(std::string& out, std::string_view cp437) {
  std::size_t at = 0;
  while (at < cp437.size()) {
    std::size_t end = at;
    while (end < cp437.size() && IsVerbatimPageByte(static_cast<std::uint8_t>(cp437[end])))
      ++end;
    out.append(cp437.substr(at, end - at));
    if (end == cp437.size()) break;
    out += Cp437PageText(static_cast<std::uint8_t>(cp437[end]));
    at = end + 1;
  }
}

std::string PageText(std::string_view cp437) {
  std::string out;
  AppendPageText(out, cp437);
  return out;
}

// A byte that is not valid UTF-8 is one character of its own, for the cut as for the page; a
// broken sequence thus gives one replacement character per byte.
std::string PageTextFromUtf8(std::string_view utf8, std::size_t maxCharacters) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t count = 0; count < maxCharacters && at < utf8.size(); ++count) {
    const Utf8Unit unit = DecodeUtf8(utf8, at);
    at += unit.length;
    if (!unit.valid || IsControlCharacter(unit.codePoint)) {
      out += NumericReference(ReplacementCharacter);
    } else {
      AppendCharacter(out, unit.codePoint);
    }
  }
  return out;
}

}  // namespace helpforge
