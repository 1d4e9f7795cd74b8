// Text as it goes into a classic page. The pages declare no character set and stay pure
// ASCII: markup characters become entities, so a help file cannot put markup of its own into a
// page, and every character outside printable ASCII becomes the numeric reference of the
// character its code page gives the byte. Topic text has the classic format's ASCII stand-ins
// for the line and block characters that help files draw frames with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace helpforge {
class CodePage;
}

namespace helpforge::html {

// "&#" + the code point in decimal + ";".
std::string NumericReference(char32_t codePoint);

// The bytes whose page text is the byte itself in every code page: printable ASCII but the
// markup characters, and TAB, LF, CR and NUL. Runs of them are copied whole.
constexpr bool IsVerbatimPageByte(std::uint8_t byte) {
  return (byte >= 0x20 && byte <= 0x7E && byte != '<' && byte != '>' && byte != '&') || byte == 0 ||
         byte == '\t' || byte == '\n' || byte == '\r';
}

// A byte's text of fixed size, so the page walk copies it without looking at its length.
struct PaddedText {
  std::array<char, 8> chars{};
  std::uint8_t length = 0;
  std::string_view View() const { return {chars.data(), length}; }
};

// The page text of every byte of one code page, worked out once for the run.
class PageCharacters {
 public:
  explicit PageCharacters(const CodePage& codePage);

  // Outside topic text: code, titles, keywords, tag names.
  std::string_view Text(std::uint8_t byte) const { return text_[byte].View(); }
  void Append(std::string& out, std::string_view bytes) const;
  std::string Of(std::string_view bytes) const;

  // Topic text outside code: the classic stand-ins, then as `Text`. Byte 1, the end
  // mark, is "- eof -".
  const PaddedText& TopicText(std::uint8_t byte) const { return topic_[byte]; }

 private:
  std::array<PaddedText, 256> text_{};
  std::array<PaddedText, 256> topic_{};
};

// Text from the command line, which is UTF-8 here, as page text: cut first to at most
// `maxCharacters` characters (an invalid byte counts as one), then markup as above, printable
// ASCII unchanged, every other character its numeric reference, and a control character or a
// byte that is not valid UTF-8 "&#65533;".
std::string PageTextFromUtf8(std::string_view utf8, std::size_t maxCharacters);

}  // namespace helpforge::html
