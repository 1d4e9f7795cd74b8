/*
 * Checks how a single-byte code page, looked up by name, turns bytes into Unicode, one byte at a
 * time and over whole strings. Pages that should exist are fetched through Open, which reports a
 * failed lookup as a test failure, while the refusal test calls CodePage::Named itself because
 * there the error text is the result. Expected values come from tables in the tests, from the
 * built-in CP437, or from the C library's table for the same page.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/codepage.h"
#include "text/utf8.h"

namespace helpforge {
namespace {

// EXPECT_TRUE doesn't stop the test, so a failed lookup still needs a page to return. CP437 stands
// in for it, and later checks may then fail too or, if they hold for CP437, pass.
CodePage Open(std::string_view name) {
  std::string error;
  std::optional<CodePage> codePage = CodePage::Named(name, error);
  EXPECT_TRUE(codePage.has_value()) << name << ": " << error;
  return codePage ? *codePage : CodePage::Cp437();
}

std::string Utf8Of(char32_t c) {
  std::string out;
  text::AppendUtf8(out, c);
  return out;
}

TEST(CodePage, MapsBytesToCharacters) {
  struct Row {
    std::string_view codePage;
    std::uint8_t byte;
    char32_t expected;
  };
  // U+FFFD stands for bytes without a usable character: 0x00 in CP437 and CP1252, the unassigned
  // 0x81 in CP1252, and 0x85 in ISO-8859-1, which would otherwise be the control character U+0085.
  // Low bytes give the CP437 signs in the other pages too, so 0x10 is U+25BA in CP1252 as well.
  const Row rows[] = {
      {"CP437", 0x81, 0x00FC},      {"CP437", 0xB3, 0x2502},      {"CP437", 0xDF, 0x2580},
      {"CP437", 0x10, 0x25BA},      {"CP437", 0x14, 0x00B6},      {"CP437", 0x1A, 0x2192},
      {"CP437", 0x1B, 0x2190},      {"CP437", 0x01, 0x263A},      {"CP437", 0x7F, 0x2302},
      {"CP437", '\t', '\t'},        {"CP437", '\n', '\n'},        {"CP437", '\r', '\r'},
      {"CP437", 0x00, 0xFFFD},      {"CP437", 'A', 'A'},          {"CP850", 0x81, 0x00FC},
      {"CP850", 0xB5, 0x00C1},      {"CP866", 0x80, 0x0410},      {"CP1252", 0x80, 0x20AC},
      {"CP1252", 0x81, 0xFFFD},     {"CP1252", 0x00, 0xFFFD},     {"CP1252", 0x01, 0x263A},
      {"CP1252", 0x10, 0x25BA},     {"CP1252", 0x1A, 0x2192},     {"CP1252", 0x7F, 0x2302},
      {"CP1252", '\t', '\t'},       {"ISO-8859-1", 0xE9, 0x00E9}, {"ISO-8859-1", 0x85, 0xFFFD},
      {"ISO-8859-1", 0xA0, 0x00A0}, {"KOI8-R", 0xC1, 0x0430},     {"KOI8-R", 0xE1, 0x0410},
      {"KOI8-R", 0x80, 0x2500},     {"KOI8-R", 0x1B, 0x2190},     {"CP852", 0xA5, 0x0105},
  };
  for (const Row& row : rows) {
    const CodePage codePage = Open(row.codePage);
    SCOPED_TRACE(std::string(row.codePage) + " byte " + std::to_string(row.byte));
    EXPECT_EQ(codePage.CodePoint(row.byte), row.expected);
    EXPECT_EQ(codePage.Utf8(row.byte), Utf8Of(row.expected));
  }
}

// Whatever the code page, the bytes below the space and 127 are what the DOS screen showed, so
// no byte of any help file gives a control character but TAB, LF and CR.
TEST(CodePage, NoByteGivesAControlCharacter) {
  const CodePage& cp437 = CodePage::Cp437();
  for (const std::string_view name :
       {"CP437", "CP850", "CP866", "CP1252", "ISO-8859-1", "KOI8-R"}) {
    const CodePage codePage = Open(name);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      SCOPED_TRACE(std::string(name) + " byte " + std::to_string(b));
      const char32_t c = codePage.CodePoint(byte);
      const bool layout = byte == '\t' || byte == '\n' || byte == '\r';
      // Covers U+0000 to U+001F, DEL and U+0080 to U+009F. U+FFFD lies outside these ranges, so a
      // byte without a character passes.
      const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
      // Equality tests both directions: TAB, LF and CR must stay control characters, and no other
      // byte may become one.
      EXPECT_EQ(control, layout);
      if (b < 0x20 || b == 0x7F) {
        EXPECT_EQ(c, cp437.CodePoint(byte));
      } else if (b < 0x7F) {
        EXPECT_EQ(c, static_cast<char32_t>(b));
      }
      EXPECT_EQ(codePage.Utf8(byte), Utf8Of(c));
    }
  }
}

// "CSPC8CODEPAGE437" is the C library's own name for code page 437 and not one the built-in
// table answers to, so it reads the library's table: the two must agree on every byte.
TEST(CodePage, BuiltInCp437AgreesWithTheCLibrary) {
  const CodePage fromLibrary = Open("CSPC8CODEPAGE437");
  // Has to be an ASSERT: if Open fell back to CP437, the loop would compare the built-in table
  // with itself and pass.
  ASSERT_EQ(fromLibrary.Name(), "CSPC8CODEPAGE437");
  const CodePage& builtIn = CodePage::Cp437();
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(builtIn.CodePoint(byte), fromLibrary.CodePoint(byte)) << "byte " << b;
  }
}

TEST(CodePage, NamesAreCaseInsensitive) {
  struct Row {
    std::string_view name;
    std::string_view canonical;
  };
  const Row rows[] = {
      {"CP437", "CP437"},   {"cp437", "CP437"},           {"437", "CP437"},     {"Ibm437", "CP437"},
      {"cp1252", "CP1252"}, {"iso-8859-1", "ISO-8859-1"}, {"koi8-r", "KOI8-R"}, {"Cp850", "CP850"},
  };
  for (const Row& row : rows) {
    const CodePage codePage = Open(row.name);
    EXPECT_EQ(codePage.Name(), row.canonical) << row.name;
  }
  EXPECT_EQ(CodePage::Cp437().Name(), "CP437");
  // The table must follow the name: 0xB5 is U+00C1 in CP850 but a box-drawing character in CP437,
  // so the fallback in Open can't satisfy this.
  EXPECT_EQ(Open("cp850").CodePoint(0xB5), 0x00C1u);
}

TEST(CodePage, RefusesWhatIsNotASingleByteAsciiCodePage) {
  struct Row {
    std::string_view name;
    std::string_view error;
  };
  // Messages quote the name as it was given, so "utf-16" stays in lower case, but a control
  // character is escaped in octal: ESC, 0x1B, becomes \033. IBM037 is single-byte yet refused,
  // since EBCDIC puts the letters elsewhere ('A' is 0xC1).
  const Row rows[] = {
      {"UTF-8", "code page 'UTF-8' is not a single-byte code page"},
      {"utf-16", "code page 'utf-16' is not a single-byte code page"},
      {"UTF-32", "code page 'UTF-32' is not a single-byte code page"},
      {"CP932", "code page 'CP932' is not a single-byte code page"},
      {"ISO-2022-JP", "code page 'ISO-2022-JP' is not a single-byte code page"},
      {"IBM037", "code page 'IBM037' does not keep the ASCII bytes as they are"},
      {"NO-SUCH-CODE-PAGE", "unknown code page 'NO-SUCH-CODE-PAGE'"},
      {"", "unknown code page ''"},
      {"CP1252//TRANSLIT", "unknown code page 'CP1252//TRANSLIT'"},
      {"CP 1252", "unknown code page 'CP 1252'"},
      {"X\x1b[2J", "unknown code page 'X\\033[2J'"},
  };
  for (const Row& row : rows) {
    // Declared inside the loop so that a message left from the row before can't satisfy this one.
    std::string error;
    EXPECT_FALSE(CodePage::Named(row.name, error).has_value()) << row.name;
    EXPECT_EQ(error, row.error);
  }
}

TEST(CodePage, ConvertsTextToUtf8) {
  struct Row {
    std::string_view codePage;
    std::string_view bytes;
    std::string_view utf8;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of the literal. Without it the third row would end at its \0,
  // and neither the U+FFFD for that byte nor the "z" after it would be tested.
  const Row rows[] = {
      {"CP437", ""sv, ""sv},
      {"CP437", "plain text"sv, "plain text"sv},
      {"CP437", "A\tB\x81\xB3\x01\r\n\0z"sv,
       "A\tB\xC3\xBC\xE2\x94\x82\xE2\x98\xBA\r\n\xEF\xBF\xBDz"sv},
      {"CP437", "\xDA\xC4\xBF"sv, "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"sv},
      {"CP1252", "\x80 5\x81\x10"sv, "\xE2\x82\xAC 5\xEF\xBF\xBD\xE2\x96\xBA"sv},
      {"CP866", "\x80\x81 <&>"sv, "\xD0\x90\xD0\x91 <&>"sv},
  };
  for (const Row& row : rows) {
    const CodePage codePage = Open(row.codePage);
    EXPECT_EQ(codePage.ToUtf8(row.bytes), row.utf8) << row.codePage;
    // Starts with text already in place to show that AppendUtf8 adds to the string instead of
    // replacing it.
    std::string appended = "head:";
    codePage.AppendUtf8(appended, row.bytes);
    EXPECT_EQ(appended, "head:" + std::string(row.utf8));
  }
}

}  // namespace
}  // namespace helpforge
