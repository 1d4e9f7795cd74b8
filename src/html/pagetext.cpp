#include "html/pagetext.h"

#include <algorithm>
#include <array>

#include "codepage/codepage.h"
#include "document/document.h"
#include "text/utf8.h"

namespace helpforge::html {
namespace {

// The classic format's ASCII stand-ins in topic text, by the character they stand for: the box
// drawing and block characters that help files draw frames with, the bullet and the square. A code
// page that puts a letter where code page 437 has a frame keeps its letter.
struct StandIn {
  char32_t character;
  std::string_view text;
};
constexpr std::array<StandIn, 14> StandIns = {{
    {0x2502, "|"},        // │
    {0x258C, "|"},        // ▌
    {0x2590, "|"},        // ▐
    {0x2510, "+"},        // ┐
    {0x2514, "+"},        // └
    {0x2518, "+"},        // ┘
    {0x250C, "+"},        // ┌
    {0x2500, "-"},        // ─
    {0x2584, "-"},        // ▄
    {0x2580, "-"},        // ▀
    {0x2550, "="},        // ═
    {0x256A, "="},        // ╪
    {0x2219, "x"},        // ∙
    {0x25A0, "&raquo;"},  // ■
}};

PaddedText Padded(std::string_view text) {
  PaddedText padded;
  padded.length = static_cast<std::uint8_t>(std::min(text.size(), padded.chars.size()));
  std::copy_n(text.begin(), padded.length, padded.chars.begin());
  return padded;
}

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

}  // namespace

std::string NumericReference(char32_t codePoint) {
  return "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ";";
}

PageCharacters::PageCharacters(const CodePage& codePage) {
  for (std::size_t b = 0; b < text_.size(); ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::string text;
    // Line structure and TAB go through as they are; NUL stays for the caller that reports it.
    if (byte == 0 || byte == '\t' || byte == '\n' || byte == '\r') {
      text.push_back(static_cast<char>(byte));
    } else {
      AppendCharacter(text, codePage.CodePoint(byte));
    }
    text_[b] = Padded(text);
    topic_[b] = text_[b];
    const char32_t character = codePage.CodePoint(byte);
    for (const StandIn& standIn : StandIns) {
      if (standIn.character == character) topic_[b] = Padded(standIn.text);
    }
  }
  topic_[document::EndMarkByte] = Padded("- eof -");
}

void PageCharacters::Append(std::string& out, std::string_view bytes) const {
  AppendReplacing(out, bytes, IsVerbatimPageByte, [this](std::uint8_t byte) { return Text(byte); });
}

std::string PageCharacters::Of(std::string_view bytes) const {
  std::string out;
  Append(out, bytes);
  return out;
}

// A byte that is not valid UTF-8 is one character of its own, for the cut as for the page; a
// broken sequence thus gives one replacement character per byte.
std::string PageTextFromUtf8(std::string_view utf8, std::size_t maxCharacters) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t count = 0; count < maxCharacters && at < utf8.size(); ++count) {
    const text::Utf8Unit unit = text::DecodeUtf8Unit(utf8, at);
    at += unit.length;
    if (!unit.valid || text::IsControlCharacter(unit.codePoint)) {
      out += NumericReference(text::ReplacementCharacter);
    } else {
      AppendCharacter(out, unit.codePoint);
    }
  }
  return out;
}

}  // namespace helpforge::html
