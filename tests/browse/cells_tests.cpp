// The lookup's styled text as cells: styles, links and the targets they carry, and what a
// terminal without UTF-8 is shown instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/cells.h"

namespace helpforge::browse {
namespace {

TEST(Cells, ReadsStylesAndLinks) {
  const StyledText text = ReadStyled(
      "\x1b[1mTitle\x1b[22m\n"
      "See \x1b[1;34m\x1b[=2mtwo words\x1b[22;39m[2] and \x1b[3mthis\x1b[23m\n"
      "\x1b[1;34m\x1b[=1mbroken\x1b[22;39m\n"
      "\x1b[1;34mlink\x1b[22;39m after\n");
  ASSERT_EQ(text.lines.size(), 4u);
  EXPECT_EQ(CharactersOf(text.lines[1]), U"See two words[2] and this");
  EXPECT_EQ(text.lines[0][0].style, Heading);
  EXPECT_EQ(text.lines[1][4].style, Link);
  EXPECT_EQ(text.lines[1][21].style, Italic);
  // The link the line end broke stays one link, its target the first line's.
  ASSERT_EQ(text.links.size(), 2u);
  EXPECT_EQ(text.links[0].target, 2u);
  EXPECT_EQ(text.links[1].target, 1u);
  EXPECT_EQ(text.links[1].line, 2u);
  EXPECT_EQ(text.lines[3][0].link, 1u);
  EXPECT_EQ(text.lines[3][5].link, NoLink);
}

TEST(Cells, AStyleOfAnotherKindIsLeftOut) {
  const StyledText text = ReadStyled("a\x1b[31mb\x1b[0mc");
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(CharactersOf(text.lines[0]), U"abc");
}

TEST(Cells, CodeTakesItsTokensClasses) {
  StyledText text = ReadStyled(
      "Plain begin\n"
      "\x1b[36mbegin { a\n"
      "note } x := 'a\xC3\xA9'; 12\x1b[39m\n");
  HighlightCode(text);
  const auto styles = [&](std::size_t line) {
    std::string out;
    for (const Cell& cell : text.lines[line])
      out += (cell.style & Reserved)  ? 'r'
             : (cell.style & Comment) ? 'c'
             : (cell.style & String)  ? 's'
             : (cell.style & Number)  ? 'n'
             : (cell.style & Code)    ? '-'
                                      : '.';
    return out;
  };
  EXPECT_EQ(styles(0), "...........");  // no code: a reserved word stays plain text
  EXPECT_EQ(styles(1), "rrrrr-ccc");    // the comment goes on over the line end
  EXPECT_EQ(styles(2), "cccccc------ssss--nn");
}

TEST(Cells, StandsInForWhatIsNotAscii) {
  const std::u32string shown = U"┌─┬─┐│ •x…é█";
  std::u32string stood;
  for (const char32_t c : shown)
    stood += AsciiStandIn(c);
  EXPECT_EQ(stood, U"+-+-+| *x.?#");
}

}  // namespace
}  // namespace helpforge::browse
