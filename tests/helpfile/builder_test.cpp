#include <gtest/gtest.h>

#include <stdexcept>

#include "builder/helpfile_builder.h"
#include "helpfile/block_readers.h"
#include "helpfile/session.h"

namespace helpforge {
namespace {

using tph::Bytes;
using tph::HelpFileBuilder;
using tph::TopicAt;

TEST(HelpFileBuilder, LaysOutPreambleAndBlocksByteForByte) {
  HelpFileBuilder builder;
  builder.Stamp({'h', 'i', 0x1A}).Version(52, 0xEE);
  // The explicit 0x0302 replaces the real body length of 1 and is stored low byte first. Raw bytes
  // get no head.
  builder.Block(7, {0xAB}, 0x0302).Raw({0x01, 0x02}).Block(0, {});
  const Bytes expected = {'h', 'i',  0x1A, '$',  '*',  '$',  '*',  ' ',  '&',
                          '&', '&',  '&',  '$',  '*',  '$',  0x00, 52,   0xEE,
                          7,   0x02, 0x03, 0xAB, 0x01, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(builder.Build(), expected);
  EXPECT_EQ(builder.TruncateAt(5).Build(), Bytes(expected.begin(), expected.begin() + 5));
}

TEST(HelpFileBuilder, ResolvesTopicReferencesIncludingSharedBlocks) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(1), -1, TopicAt(0), TopicAt(1)});
  builder.AddTopic("First\r\n", {2});
  builder.AddTopic("Second", {0, 3});
  const Bytes bytes = builder.Build();

  Session file(bytes, builder.TopicOffset(TopicAt(0)) - 2 - 4 * 3);
  ReadContextBlock(file.in, file.progress, file.tables);
  EXPECT_EQ(file.tables.ContextTable,
            (std::vector<std::int32_t>{builder.TopicOffset(TopicAt(1)), -1,
                                       builder.TopicOffset(TopicAt(0)),
                                       builder.TopicOffset(TopicAt(1))}));
  // Each offset names a TextBlock head with its KeywordBlock right behind the body.
  for (std::size_t ordinal : {0U, 1U}) {
    const std::int32_t at = builder.TopicOffset(TopicAt(ordinal));
    file.files.FileSeek(file.handle, SeekMethod::FromStart, at);
    BlockHead head;
    ASSERT_TRUE(ReadBlockHead(file.in, head));
    EXPECT_EQ(head.type, TextBlock);
    EXPECT_EQ(head.length, builder.TopicBody(TopicAt(ordinal)).size());
    file.files.FileSeek(file.handle, SeekMethod::FromCurrent, head.length);
    ASSERT_TRUE(ReadBlockHead(file.in, head));
    EXPECT_EQ(head.type, KeywordBlock);
    ObtainCrossRefList(file.refs);
    ReadKeywordBlock(file.in, file.refs);
    EXPECT_EQ(file.refs.CrossRefCount, ordinal == 0 ? 1 : 2);
  }
}

// A missing topic shows only in Build(), while the other two calls throw at once. The keyword is
// one character beyond the 31 that a five-bit length can hold.
TEST(HelpFileBuilder, RejectsWhatItCannotWrite) {
  HelpFileBuilder dangling;
  dangling.Context({TopicAt(0)});
  EXPECT_THROW(dangling.Build(), std::logic_error);
  EXPECT_THROW(HelpFileBuilder().AddTopic(std::string_view("\0x", 2)), std::invalid_argument);
  EXPECT_THROW(HelpFileBuilder().Index({{std::string(32, 'k'), 1}}), std::invalid_argument);
}

}  // namespace
}  // namespace helpforge
