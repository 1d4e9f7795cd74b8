/*
 * Steps a PCharSource through an empty and a two-character text and checks Next, Current and Peek
 * before the first step, on a character and at the terminator.
 */
#include <gtest/gtest.h>

#include "highlight/charsource.h"

namespace helpforge {
namespace {

const std::uint8_t* Bytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

TEST(CharSource, EmptyTextGivesNulBeforeAndAfterTheFirstNext) {
  PCharSource source(Bytes(""));
  EXPECT_EQ(source.Current(), 0);
  EXPECT_EQ(source.Peek(), 0);
  EXPECT_EQ(source.Next(), 0);
  EXPECT_EQ(source.Peek(), 0);
}

// Before the first Next the source stands ahead of the text, so 'a' is reached by Next alone.
TEST(CharSource, PeekIsNulUntilTheFirstNextEvenOnText) {
  PCharSource source(Bytes("ab"));
  EXPECT_EQ(source.Peek(), 0);
  EXPECT_EQ(source.Current(), 0);
}

TEST(CharSource, StepsThroughTwoCharactersAndStaysOnTheTerminator) {
  // The byte after the terminator would be read by a source that moved past it.
  const char text[] = {'a', 'b', '\0', 'X', '\0'};
  PCharSource source(Bytes(text));
  EXPECT_EQ(source.Next(), 'a');
  EXPECT_EQ(source.Peek(), 'b');
  EXPECT_EQ(source.Next(), 'b');
  EXPECT_EQ(source.Peek(), 0);
  // The first Next steps onto the terminator, the other two must stay there.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(source.Next(), 0);
    EXPECT_EQ(source.Current(), 0);
    EXPECT_EQ(source.Peek(), 0);
  }
}

}  // namespace
}  // namespace helpforge
