#include <gtest/gtest.h>

#include "highlight/charsource.h"

namespace helpforge {
namespace {

const std::uint8_t* Bytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

TEST(CharSource, EmptyTextGivesNulBeforeAndAfterTheFirstNext) {
  PCharSource source;
  source.Init(Bytes(""));
  EXPECT_EQ(source.Current, 0);
  EXPECT_EQ(source.Peek(), 0);
  EXPECT_EQ(source.Next(), 0);
  EXPECT_EQ(source.Peek(), 0);
}

TEST(CharSource, PeekIsNulUntilTheFirstNextEvenOnText) {
  PCharSource source;
  source.Init(Bytes("ab"));
  EXPECT_EQ(source.Peek(), 0);
  EXPECT_EQ(source.Current, 0);
}

TEST(CharSource, StepsThroughTwoCharactersAndStaysOnTheTerminator) {
  const char* text = "ab";
  PCharSource source;
  source.Init(Bytes(text));
  EXPECT_EQ(source.Next(), 'a');
  EXPECT_EQ(source.Peek(), 'b');
  EXPECT_EQ(source.Next(), 'b');
  EXPECT_EQ(source.Peek(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(source.Next(), 0);
    EXPECT_EQ(source.Peek(), 0);
  }
  EXPECT_EQ(source.Cursor, Bytes(text) + 2);
}

TEST(CharSource, PeekAnswersNulWheneverCurrentIsNulWhateverTheCursorShows) {
  PCharSource source;
  source.Init(Bytes("xyz"));
  source.Next();
  source.Current = 0;
  EXPECT_EQ(source.Peek(), 0);
}

TEST(CharSource, TheReaderCallsThroughTheVirtualSlots) {
  PCharSource concrete;
  CharSource& source = concrete;
  concrete.Init(Bytes("q"));
  EXPECT_EQ(source.Next(), 'q');
  EXPECT_EQ(source.Peek(), 0);
}

}  // namespace
}  // namespace helpforge
