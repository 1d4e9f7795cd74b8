#include <gtest/gtest.h>

#include "support/memory.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge {
namespace {

TEST(HexWord, FourUpperCaseDigitsWithLeadingZeros) {
  const struct {
    std::uint16_t value;
    const char* text;
  } cases[] = {{0, "0000"}, {255, "00FF"}, {4096, "1000"}, {0x2A, "002A"}, {0xFFFF, "FFFF"}};
  for (const auto& c : cases)
    EXPECT_EQ(HexWord(c.value), c.text) << c.value;
}

// The names a directory format takes for its own: a file of the user's beside them that only
// looks like one must not count.
TEST(TopicFileName, MadeAndToldApart) {
  EXPECT_EQ(TopicFileName(0x2A, ".html"), "002A.html");
  EXPECT_EQ(TopicFileName(0xFFFF, ".md"), "FFFF.md");
  const struct {
    const char* name;
    bool topic;
  } cases[] = {{"002A.html", true}, {"FFFF.html", true},      {"002a.html", false},
               {"02A.html", false}, {"0002A.html", false},    {"002A.htm", false},
               {"002A.md", false},  {"002A.html.bak", false}, {"GUIDE.html", false},
               {".html", false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsTopicFileName(c.name, ".html"), c.topic) << c.name;
}

TEST(IndexAfterLast, JustPastTheLastOccurrenceOrZero) {
  EXPECT_EQ(IndexAfterLast("C:\\HELP\\GUIDE.TPH", '\\'), 8u);
  EXPECT_EQ(IndexAfterLast("GUIDE.TPH", '\\'), 0u);
  EXPECT_EQ(IndexAfterLast("", '.'), 0u);
  EXPECT_EQ(IndexAfterLast("my.help.tph", '.'), 8u);
}

TEST(FillAndCut, CountedTextRules) {
  EXPECT_EQ(FillString(0, '.'), "");
  EXPECT_EQ(FillString(3, '.'), "...");
  EXPECT_EQ(CutText("abcdef", 4), "abcd");
  EXPECT_EQ(CutText("ab", 4), "ab");
  EXPECT_EQ(RightAligned(1000, 6), "  1000");
  EXPECT_EQ(RightAligned(2555865, 7), "2555865");
  // The width is a minimum: eight digits in a width of 7 are kept whole, unlike CutText, which
  // shortens.
  EXPECT_EQ(RightAligned(12345678, 7), "12345678");
}

TEST(BarFill, TruncatesTheDoubleComputedInOrder) {
  EXPECT_EQ(BarFill(0, 200, 50), 0);
  EXPECT_EQ(BarFill(9, 200, 50), 2);
  EXPECT_EQ(BarFill(199, 200, 50), 49);
  // 116 / 200 is not exact in binary: the product lands just below 29.
  EXPECT_EQ(BarFill(116, 200, 50), 28);
  // 9 / 10 is inexact too, but here the product rounds to exactly 9, so truncation loses nothing.
  EXPECT_EQ(BarFill(9, 10, 10), 9);
}

TEST(RunStop, MessageNamesCodeAndPlace) {
  const RunStop stop(3, "open GUIDE\\0000.html");
  EXPECT_EQ(RunStopMessage(stop), "Runtime error 3 at open GUIDE\\0000.html.\r\n");
  EXPECT_EQ(stop.Code(), 3);
}

TEST(MemorySeam, ARefusedRequestIsAStop203) {
  // Requests are numbered from 0, so this refuses the second one.
  MemoryRefusal refusal([](std::size_t request, std::size_t) { return request == 1; });
  EXPECT_EQ(ObtainVector<int>(4, "first").size(), 4u);
  try {
    ObtainVector<int>(4, "table");
    FAIL() << "the second request should have been refused";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), OutOfMemoryCode);
    EXPECT_EQ(stop.Where(), "obtain table");
  }
  // The refused request is counted as well.
  EXPECT_EQ(refusal.Requests(), 2u);
}

}  // namespace
}  // namespace helpforge
