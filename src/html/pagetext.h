// Outside text as it goes into a page: the one function through which code text, titles,
// file names, keywords and tag names reach HTML. Markup characters become entities, so a help
// file cannot put markup of its own into a page, and characters outside printable ASCII become
// numeric references, so pages that declare no character set still show the right letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace helpforge {

// The Unicode code point that the IBM PC shows for a byte of code page 437, with the graphic
// symbols for 1 to 31 and 127 (0 gives 0).
char32_t Cp437CodePoint(std::uint8_t byte);

// "&#" + the code point in decimal + ";".
std::string NumericReference(char32_t codePoint);

// The bytes whose page text is the byte itself: printable ASCII but the markup characters,
// and TAB, LF, CR and NUL. Text made of them needs no mapping, so runs of them are copied whole.
constexpr bool IsVerbatimPageByte(std::uint8_t byte) {
  return (byte >= 0x20 && byte <= 0x7E && byte != '<' && byte != '>' && byte != '&') || byte == 0 ||
         byte == '\t' || byte == '\n' || byte == '\r';
}

// The page text of one code page 437 byte, as `AppendPageText` writes it.
std::string_view Cp437PageText(std::uint8_t byte);

// Appends code page 437 bytes as page text: '<', '>' and '&' as "&lt;", "&gt;" and "&amp;";
// printable ASCII, TAB, LF, CR and NUL unchanged; every other byte its numeric reference.
void AppendPageText(std::string& out, std::string_view cp437);
std::string PageText(std::string_view cp437);

// Text from the command line, which is UTF-8 here, as page text: cut first to at most
// `maxCharacters` characters (an invalid byte counts as one), then markup as above, printable
// ASCII unchanged, every other character its numeric reference, and a control character or a
// byte that is not valid UTF-8 "&#65533;".
std::string PageTextFromUtf8(std::string_view utf8, std::size_t maxCharacters);

}  // namespace helpforge
