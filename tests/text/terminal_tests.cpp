/*
 * Puts each text through TerminalText under three Keep rules, so that a row shows side by side
 * what each rule lets through and what becomes a question mark.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "text/terminal.h"

namespace helpforge::text {
namespace {

TEST(TerminalText, EachRuleKeepsWhatItSays) {
  struct Row {
    std::string_view text;
    std::string_view ascii;       // Keep::PrintableAscii
    std::string_view bytes;       // Keep::NonControlBytes
    std::string_view characters;  // Keep::Utf8Characters
  };
  const Row rows[] = {
      {"GUIDE.TPH", "GUIDE.TPH", "GUIDE.TPH", "GUIDE.TPH"},
      {"", "", "", ""},
      {"a\x1b[2Jb", "a?[2Jb", "a?[2Jb", "a?[2Jb"},  // C0
      {"\t\n\r", "???", "???", "???"},
      {"x\x7Fy", "x?y", "x?y", "x?y"},                         // DEL
      {"Caf\xC3\xA9", "Caf??", "Caf\xC3\xA9", "Caf\xC3\xA9"},  // a character in UTF-8
      {"c\xC2\x9B"
       "d",
       "c??d",
       "c\xC2\x9B"
       "d",
       "c?d"},  // C1 (CSI) in UTF-8
      {"d\xFF"
       "e",
       "d?e",
       "d\xFF"
       "e",
       "d?e"},                                         // invalid lead
      {"\xE0\x80\xAF", "???", "\xE0\x80\xAF", "???"},  // overlong '/'
      {"\xE2\x82", "??", "\xE2\x82", "??"},            // cut short
      {"\xED\xA0\x80", "???", "\xED\xA0\x80", "???"},  // surrogate
      {"\xEF\xBF\xBD", "???", "\xEF\xBF\xBD", "?"},    // U+FFFD itself
      {"\xF0\x9F\x98\x80", "????", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TerminalText(row.text, Keep::PrintableAscii), row.ascii) << row.text;
    EXPECT_EQ(TerminalText(row.text, Keep::NonControlBytes), row.bytes) << row.text;
    EXPECT_EQ(TerminalText(row.text, Keep::Utf8Characters), row.characters) << row.text;
  }
}

}  // namespace
}  // namespace helpforge::text
