#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "html/pagetext.h"

namespace helpforge::html {
namespace {

const PageCharacters& Cp437() {
  static const PageCharacters characters(CodePage::Cp437());
  return characters;
}

// What iconv's CP437 makes of the bytes 0x80 to 0xFF, as code points; empty when iconv cannot
// be run here.
std::vector<char32_t> IconvUpperHalf() {
  if (std::system("command -v iconv >/dev/null 2>&1") != 0) return {};
  const std::filesystem::path input =
      std::filesystem::temp_directory_path() /
      ("pagetext-cp437-" + std::to_string(std::random_device{}()) + ".bin");
  {
    std::ofstream file(input, std::ios::binary);
    for (int b = 0x80; b <= 0xFF; ++b)
      file.put(static_cast<char>(b));
  }
  const std::string command = "iconv -f CP437 -t UTF-32LE '" + input.string() + "'";
  std::vector<char32_t> points;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    unsigned char unit[4];
    while (std::fread(unit, 1, 4, pipe) == 4) {
      points.push_back(static_cast<char32_t>(unit[0] | unit[1] << 8 | unit[2] << 16 |
                                             static_cast<std::uint32_t>(unit[3]) << 24));
    }
    if (pclose(pipe) != 0) points.clear();
  }
  std::filesystem::remove(input);
  return points;
}

TEST(Cp437, UpperHalfMatchesIconv) {
  const std::vector<char32_t> expected = IconvUpperHalf();
  if (expected.empty()) GTEST_SKIP() << "iconv with CP437 is not available";
  ASSERT_EQ(expected.size(), 128u);
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(CodePage::Cp437().CodePoint(static_cast<std::uint8_t>(b)), expected[b - 0x80])
        << "byte " << b;
  }
}

TEST(Cp437, LowerHalfIsTheScreenSymbolsAndAscii) {
  const char32_t symbols[32] = {
      0xFFFD, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  // TAB, LF and CR are layout, not symbols.
  for (int b = 0; b < 32; ++b) {
    const bool layout = b == '\t' || b == '\n' || b == '\r';
    EXPECT_EQ(CodePage::Cp437().CodePoint(static_cast<std::uint8_t>(b)),
              layout ? static_cast<char32_t>(b) : symbols[b])
        << "byte " << b;
  }
  for (int b = 0x20; b < 0x7F; ++b) {
    EXPECT_EQ(CodePage::Cp437().CodePoint(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
  }
  EXPECT_EQ(CodePage::Cp437().CodePoint(0x7F), 0x2302u);
}

TEST(PageText, MarkupAndCharacters) {
  struct Row {
    std::string cp437;
    std::string page;
  };
  const Row rows[] = {
      {"if a<b then x:=a>b & c", "if a&lt;b then x:=a&gt;b &amp; c"},
      {"&lt;", "&amp;lt;"},
      {" ~AZaz09'\"#;", " ~AZaz09'\"#;"},
      {"\t\r\n", "\t\r\n"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x81", "&#252;"},
      {"Gr\x81\xE1"
       "e",
       "Gr&#252;&#223;e"},
      {"\x84\xC3\xFF", "&#228;&#9500;&#160;"},
      {"\x10", "&#9658;"},
      {"\x01\x05\x0B\x1F\x7F", "&#9786;&#9827;&#9794;&#9660;&#8962;"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Cp437().Of(row.cp437), row.page) << row.cp437;
  }
  std::string out = "<kept>";
  Cp437().Append(out, "<");
  EXPECT_EQ(out, "<kept>&lt;");
  EXPECT_EQ(NumericReference(0x10FFFF), "&#1114111;");
}

// The references follow the code page, and the stand-ins the characters they stand for: a
// letter of code page 850 where code page 437 has a frame stays a letter.
TEST(PageText, OtherCodePages) {
  std::string error;
  const std::optional<CodePage> cp850 = CodePage::Named("CP850", error);
  ASSERT_TRUE(cp850) << error;
  const PageCharacters characters(*cp850);
  struct Row {
    std::uint8_t byte;
    std::string_view text;
    std::string_view topic;
  };
  const std::vector<Row> rows = {
      {0xC4, "&#9472;", "-"},        // ─ in both
      {0xB3, "&#9474;", "|"},        // │ in both
      {0xD8, "&#207;", "&#207;"},    // Ï, where code page 437 has ╪
      {0xDD, "&#166;", "&#166;"},    // ¦, where code page 437 has ▌
      {0x9B, "&#248;", "&#248;"},    // ø, where code page 437 has ¢
      {0x01, "&#9786;", "- eof -"},  // the screen symbol; in topic text the end mark
      {'<', "&lt;", "&lt;"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(characters.Text(row.byte), row.text) << int{row.byte};
    EXPECT_EQ(characters.TopicText(row.byte).View(), row.topic) << int{row.byte};
  }
}

TEST(PageText, FromUtf8) {
  struct Row {
    std::string utf8;
    std::size_t max;
    std::string page;
  };
  const Row rows[] = {
      {"\xC3\x9C"
       "bersicht.tph",
       32, "&#220;bersicht.tph"},
      {"a<b>&c.tph", 32, "a&lt;b&gt;&amp;c.tph"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", 32, "&#8364; &#128512;"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 32, "&#65535;&#1114111;"},
      // Control characters, C1 included.
      {"a\tb\x7F\xC2\x80\xC2\x9F\xC2\xA0", 32, "a&#65533;b&#65533;&#65533;&#65533;&#160;"},
      // Invalid: a stray continuation, overlong forms, a surrogate, beyond U+10FFFF, bad leads.
      {"\x80", 32, "&#65533;"},
      {"\xC0\xAF", 32, "&#65533;&#65533;"},
      {"\xE0\x80\xAF", 32, "&#65533;&#65533;&#65533;"},
      {"\xED\xA0\x80", 32, "&#65533;&#65533;&#65533;"},
      {"\xF4\x90\x80\x80", 32, "&#65533;&#65533;&#65533;&#65533;"},
      {"\xFF\xFEx", 32, "&#65533;&#65533;x"},
      // Truncated sequences, at the end and before another character.
      {"ab\xE2\x82", 32, "ab&#65533;&#65533;"},
      {"\xC3x", 32, "&#65533;x"},
      // The cut counts characters, an invalid byte as one, before the escaping.
      {"\xC3\xBC\xC3\xBC\xC3\xBC", 2, "&#252;&#252;"},
      {"&&&&", 3, "&amp;&amp;&amp;"},
      {"\xFF\xFF\xFFz", 3, "&#65533;&#65533;&#65533;"},
      {"ab\xE2\x82\xAC", 3, "ab&#8364;"},
      {"abc", 0, ""},
      {"", 32, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PageTextFromUtf8(row.utf8, row.max), row.page) << row.utf8 << " / " << row.max;
  }
}

}  // namespace
}  // namespace helpforge::html
