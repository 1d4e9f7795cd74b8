/*
 * Checks UTF-8 decoding and encoding against tables of bytes, with one round trip from code point
 * to bytes and back. Broken input is measured in two ways that must not be mixed up:
 * DecodeUtf8Unit takes a single byte as an invalid unit, while Utf8SequenceAt takes the whole
 * stretch before the first bad byte. For F0 9F 98 at the end of a text the first gives length 1,
 * the second length 3.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace helpforge::text {
namespace {

// A byte that begins no character is one unit: U+FFFD, one byte, not valid.
constexpr Utf8Unit Invalid{ReplacementCharacter, 1, false};

// The rows stand at the edges of each sequence length and of the surrogate range, where a wrong
// comparison would show.
TEST(Utf8, DecodesTheUnitAtTheStart) {
  struct Row {
    std::string_view what;
    std::string_view bytes;
    Utf8Unit unit;
  };
  // E2 82 AC carries the bits 0x2, 0x02 and 0x2C: 0x2000 + 0x80 + 0x2C = 0x20AC. E0 9F BF would
  // come to 0x7FF, which fits in two bytes, so it is overlong. ED A0 80 would be 0xD800, a
  // surrogate, and F4 90 80 80 would be 0x110000, past the last code point.
  const Row rows[] = {
      {"ASCII", "A", {'A', 1, true}},
      {"NUL", std::string_view("\0", 1), {0, 1, true}},
      {"two bytes, smallest", "\xC2\x80", {0x80, 2, true}},
      {"two bytes", "\xC3\xBC", {0xFC, 2, true}},
      {"two bytes, largest", "\xDF\xBF", {0x7FF, 2, true}},
      {"three bytes, smallest", "\xE0\xA0\x80", {0x800, 3, true}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC, 3, true}},
      {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF, 3, true}},
      {"first after the surrogates", "\xEE\x80\x80", {0xE000, 3, true}},
      {"U+FFFD itself", "\xEF\xBF\xBD", {0xFFFD, 3, true}},
      {"four bytes, smallest", "\xF0\x90\x80\x80", {0x10000, 4, true}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600, 4, true}},
      {"four bytes, largest", "\xF4\x8F\xBF\xBF", {0x10FFFF, 4, true}},
      {"only the first unit", "ab", {'a', 1, true}},
      {"overlong NUL", "\xC0\x80", Invalid},
      {"overlong '/' in two", "\xC1\xAF", Invalid},
      {"overlong '/' in three", "\xE0\x80\xAF", Invalid},
      {"overlong U+07FF in three", "\xE0\x9F\xBF", Invalid},
      {"overlong in four", "\xF0\x8F\xBF\xBF", Invalid},
      {"first surrogate", "\xED\xA0\x80", Invalid},
      {"last surrogate", "\xED\xBF\xBF", Invalid},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Invalid},
      {"lead F5", "\xF5\x80\x80\x80", Invalid},
      {"truncated two", "\xC3", Invalid},
      {"truncated three", "\xE2\x82", Invalid},
      {"truncated four", "\xF0\x9F\x98", Invalid},
      {"no continuation", "\xE2(\xA1", Invalid},
      {"continuation missing at the end", "\xF0\x9F\x98(", Invalid},
      {"stray continuation", "\x80", Invalid},
      {"lead F8", "\xF8\x88\x80\x80\x80", Invalid},
      {"lead FE", "\xFE", Invalid},
      {"lead FF", "\xFF", Invalid},
  };
  for (const Row& row : rows) {
    const Utf8Unit unit = DecodeUtf8Unit(row.bytes, 0);
    // Failures name the row by its label, since the bytes of a broken sequence do not print
    // readably.
    EXPECT_EQ(unit.codePoint, row.unit.codePoint) << row.what;
    EXPECT_EQ(unit.length, row.unit.length) << row.what;
    EXPECT_EQ(unit.valid, row.unit.valid) << row.what;
  }
}

TEST(Utf8, DecodesAtAPlaceInsideTheText) {
  // The place is counted in bytes: 1 is the lead byte E2. The first three bytes of this text end
  // after E2 82, one byte short of the character.
  const std::string_view text = "a\xE2\x82\xAC";
  const Utf8Unit unit = DecodeUtf8Unit(text, 1);
  EXPECT_EQ(unit.codePoint, 0x20ACu);
  EXPECT_EQ(unit.length, 3u);
  // A sequence cut short by the end of the text, not by its start.
  EXPECT_FALSE(DecodeUtf8Unit(text.substr(0, 3), 1).valid);
}

TEST(Utf8, DecodesAWholeTextWithEachBrokenByteReplaced) {
  struct Row {
    std::string_view bytes;
    std::u32string expected;
  };
  // After a broken byte, decoding goes on at the very next one. In ED A0 80 the lead is refused,
  // then A0 and 80 are each refused as stray continuations, which makes three replacements.
  const Row rows[] = {
      {"", U""},
      {"Caf\xC3\xA9", U"Caf\u00E9"},
      {"\xE2\x82", U"\uFFFD\uFFFD"},  // each byte of a cut sequence
      {"\xE2\x82"
       "A",
       U"\uFFFD\uFFFDA"},  // and what follows is read again
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DecodeUtf8(row.bytes), row.expected) << row.bytes;
}

TEST(Utf8, AppendsCodePoints) {
  struct Row {
    char32_t codePoint;
    std::string_view utf8;
  };
  // The last three rows are no scalar values: two surrogates and one past the end. They are
  // written as U+FFFD, so the output stays valid UTF-8.
  const Row rows[] = {
      {'A', "A"},
      {0x00FC, "\xC3\xBC"},
      {0x07FF, "\xDF\xBF"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Row& row : rows) {
    // The string is not empty at the start, which shows that the call appends and keeps what was
    // there.
    std::string out = "x";
    AppendUtf8(out, row.codePoint);
    EXPECT_EQ(out, "x" + std::string(row.utf8)) << static_cast<std::uint32_t>(row.codePoint);
  }
}

TEST(Utf8, EncodingAndDecodingAgree) {
  // Every value up to 0x900 is tried, which covers the changes of length at 0x80 and 0x800. From
  // there the step is 0x101, not a round number, so that the low bits keep changing while the loop
  // stays short.
  for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x900 ? 1 : 0x101) {
    // A surrogate is encoded as U+FFFD and could not come back as itself.
    if (!IsUnicodeScalar(c)) continue;
    std::string out;
    AppendUtf8(out, c);
    const Utf8Unit unit = DecodeUtf8Unit(out, 0);
    ASSERT_TRUE(unit.valid) << static_cast<std::uint32_t>(c);
    ASSERT_EQ(unit.codePoint, c);
    ASSERT_EQ(unit.length, out.size());
  }
}

TEST(Utf8, ControlCharacters) {
  struct Row {
    char32_t c;
    bool control;
  };
  // Neighbours on both sides of each edge: 0x1F and 0x20, 0x7E and 0x7F, 0x9F and 0xA0. U+2028
  // separates lines but is no control character.
  const Row rows[] = {
      {0x00, true},  {0x09, true},    {0x1B, true},    {0x1F, true},  // C0
      {0x20, false}, {0x7E, false},                                   // printable ASCII
      {0x7F, true},                                                   // DEL
      {0x80, true},  {0x9B, true},    {0x9F, true},                   // C1
      {0xA0, false}, {0xFFFD, false}, {0x2028, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IsControlCharacter(row.c), row.control) << static_cast<std::uint32_t>(row.c);
}

TEST(Utf8, ScalarValuesAndContinuationBytes) {
  // The surrogates D800 to DFFF are the only gap below the upper end 10FFFF.
  EXPECT_TRUE(IsUnicodeScalar(0xD7FF));
  EXPECT_FALSE(IsUnicodeScalar(0xD800));
  EXPECT_FALSE(IsUnicodeScalar(0xDFFF));
  EXPECT_TRUE(IsUnicodeScalar(0x10FFFF));
  EXPECT_FALSE(IsUnicodeScalar(0x110000));
  // Continuation bytes have the top bits 10, which makes them 0x80 to 0xBF; 0x7F and 0xC0 lie just
  // outside.
  EXPECT_FALSE(IsContinuationByte('\x7F'));
  EXPECT_TRUE(IsContinuationByte('\x80'));
  EXPECT_TRUE(IsContinuationByte('\xBF'));
  EXPECT_FALSE(IsContinuationByte('\xC0'));
}

TEST(Utf8SequenceAt, TakesWellFormedSequencesWholeAndIllFormedOnesUpToTheirFirstBadByte) {
  // A trailing "x" shows that the length stops before the next character. Some leads narrow their
  // second byte: E0 needs A0 or more, ED at most 9F, F0 at least 90 and F4 at most 8F. So in E0 9F
  // 80 the second byte is already the bad one and the length is 1, while F1 80 80 C0 goes wrong
  // only at the fourth and gives 3.
  const struct {
    std::string_view bytes;
    std::size_t length;
    bool wellFormed;
  } cases[] = {
      {"A", 1, true},
      {std::string_view("\0", 1), 1, true},
      {"\x7F", 1, true},
      {"\xC3\xA9x", 2, true},
      {"\xE2\x94\x80x", 3, true},
      {"\xF0\x9F\x98\x80x", 4, true},
      {"\xF4\x8F\xBF\xBF", 4, true},
      {"\xEF\xBF\xBF", 3, true},
      {"\xED\x9F\xBF", 3, true},  // the last code point before the surrogates
      {"\x80", 1, false},         // a continuation byte leads nothing
      {"\xBF\xBF", 1, false},
      {"\xC0\xAF", 1, false},  // overlong, whatever follows
      {"\xC1\xBF", 1, false},
      {"\xF5\x80\x80\x80", 1, false},
      {"\xFF", 1, false},
      {"\xC3", 1, false},  // the text ends inside the sequence
      {"\xE2\x94", 2, false},
      {"\xF0\x9F\x98", 3, false},
      {"\xC3x", 1, false},  // the byte after it is looked at afresh
      {"\xE2\x94x", 2, false},
      {"\xE2\xC3\xA9", 1, false},
      {"\xE0\x9F\x80", 1, false},  // overlong three bytes
      {"\xE0\xA0\x80", 3, true},
      {"\xED\xA0\x80", 1, false},      // a surrogate
      {"\xF0\x8F\xBF\xBF", 1, false},  // overlong four bytes
      {"\xF0\x90\x80\x80", 4, true},
      {"\xF4\x90\x80\x80", 1, false},  // beyond U+10FFFF
      {"\xF1\x80\x80\xC0", 3, false},
  };
  for (const auto& c : cases) {
    const Utf8Sequence sequence = Utf8SequenceAt(c.bytes);
    // PrintToString escapes the bytes, so that a failing ill-formed row can be read in the output.
    EXPECT_EQ(sequence.length, c.length) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(sequence.wellFormed, c.wellFormed) << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
}  // namespace helpforge::text
