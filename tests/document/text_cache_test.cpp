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
  StructureCache cache;
  const Structure* first = &cache.Of(one.topic, 7, CodePage::Cp437());
  EXPECT_EQ(kinds(*first), kinds(one.structure));
  for (std::uint32_t text = 100; text < 100 + StructureCache::Most - 1; ++text)
    EXPECT_EQ(kinds(cache.Of(two.topic, text, CodePage::Cp437())), kinds(two.structure));
  // Still kept after Most - 1 others: the same object, not analysed again.
  EXPECT_EQ(&cache.Of(two.topic, 7, CodePage::Cp437()), first);
  EXPECT_EQ(kinds(cache.Of(two.topic, StructureCache::NoText, CodePage::Cp437())),
            kinds(two.structure));
  EXPECT_EQ(kinds(cache.Of(one.topic, StructureCache::NoText, CodePage::Cp437())),
            kinds(one.structure));
  // A full turn later it has given way, and the text is analysed anew from what is asked.
  for (std::uint32_t text = 200; text < 200 + StructureCache::Most; ++text)
    cache.Of(one.topic, text, CodePage::Cp437());
  EXPECT_EQ(kinds(cache.Of(two.topic, 7, CodePage::Cp437())), kinds(two.structure));
}

}  // namespace
}  // namespace helpforge::document
