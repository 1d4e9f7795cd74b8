// The bounded cache of what is worked out from each text, as writers that read topics one by one
// use it.
#include "document/text_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "helpfile/opened_document.h"

namespace helpforge::document {
namespace {

struct Analysed {
  Topic topic;
  Structure structure;
};

// Topic 0 of a file of that one topic, and its structure worked out directly.
Analysed Analyse(const std::string& text) {
  tph::HelpFileBuilder builder;
  builder.Compression();
  builder.Context({tph::TopicAt(0)});
  builder.AddTopic(text);
  OpenedDocument opened(builder.Build());
  EXPECT_TRUE(opened.opened);
  Analysed analysed;
  analysed.topic = opened.reader.ReadTopic(0);
  analysed.structure = AnalyseTopic(analysed.topic, CodePage::Cp437());
  return analysed;
}

// The topic under the text number `text`, as the reader would give it for a topic of that text.
Topic Numbered(const Topic& topic, std::uint32_t text) {
  Topic numbered = topic;
  numbered.textNumber = text;
  return numbered;
}

// A writer that reads topics one by one takes a shared text's structure from the cache: the same
// one for the same text, each text's own for others, and never a kept one for a text without a
// number, however many texts pass through.
TEST(TextCache, KeepsEachTextsOwnStructure) {
  const Analysed one = Analyse("One\r\n\r\nFirst text.\r\n");
  const Analysed two = Analyse("Two\r\n\r\n\xFE item\r\n\xFE item\r\n");
  const auto kinds = [](const Structure& s) {
    std::vector<BlockKind> out;
    for (const Block& block : s.blocks)
      out.push_back(block.kind);
    return out;
  };
  constexpr std::size_t Most = TextCache<Structure>::Most;
  StructureCache cache;
  const Structure* first = &cache.Of(Numbered(one.topic, 7), CodePage::Cp437());
  EXPECT_EQ(kinds(*first), kinds(one.structure));
  for (std::uint32_t text = 100; text < 100 + Most - 1; ++text)
    EXPECT_EQ(kinds(cache.Of(Numbered(two.topic, text), CodePage::Cp437())), kinds(two.structure));
  // Still kept after Most - 1 others: the same object, not analysed again.
  EXPECT_EQ(&cache.Of(Numbered(two.topic, 7), CodePage::Cp437()), first);
  EXPECT_EQ(kinds(cache.Of(Numbered(two.topic, NoText), CodePage::Cp437())), kinds(two.structure));
  EXPECT_EQ(kinds(cache.Of(Numbered(one.topic, NoText), CodePage::Cp437())), kinds(one.structure));
  // A full turn later it has given way, and the text is analysed anew from what is asked.
  for (std::uint32_t text = 200; text < 200 + Most; ++text)
    cache.Of(Numbered(one.topic, text), CodePage::Cp437());
  EXPECT_EQ(kinds(cache.Of(Numbered(two.topic, 7), CodePage::Cp437())), kinds(two.structure));
}

// The bytes kept stay within the bound: a value over the bound of one is not taken, and one that
// would pass the bound of all makes way by dropping the oldest, as many as it needs.
TEST(TextCache, KeepsWithinItsBytes) {
  using Cache = TextCache<int>;
  constexpr std::size_t Quarter = Cache::MostBytes / 4;
  Cache cache;
  EXPECT_FALSE(cache.Takes(1, Quarter + 1));
  EXPECT_FALSE(cache.Takes(NoText, 1));
  const auto any = [](int) { return true; };
  for (std::uint32_t text = 0; text < 4; ++text)
    cache.Keep(text, Quarter) = static_cast<int>(text);
  for (std::uint32_t text = 0; text < 4; ++text)
    EXPECT_NE(cache.Find(text, any), nullptr) << text;
  cache.Keep(4, 2) = 4;
  EXPECT_EQ(cache.Find(0, any), nullptr);  // the oldest alone makes the room
  for (std::uint32_t text = 1; text < 5; ++text)
    EXPECT_EQ(*cache.Find(text, any), static_cast<int>(text)) << text;
  // A text may be kept in more than one form: the one asked for is found.
  cache.Keep(3, 1) = 30;
  EXPECT_EQ(*cache.Find(3, [](int value) { return value > 10; }), 30);
  cache.Clear();
  EXPECT_EQ(cache.Find(4, any), nullptr);
}

}  // namespace
}  // namespace helpforge::document
