// Where a UTF-8 sequence ends and whether it is one: the escaper and the title's cleaning take
// their bytes by it, so a sequence taken too short splits a character and one taken too long
// swallows the byte after it.
#include <gtest/gtest.h>

#include <string_view>

#include "support/utf8.h"

namespace helpforge {
namespace {

TEST(Utf8SequenceAt, TakesWellFormedSequencesWholeAndIllFormedOnesUpToTheirFirstBadByte) {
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
    EXPECT_EQ(sequence.length, c.length) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(sequence.wellFormed, c.wellFormed) << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
}  // namespace helpforge
