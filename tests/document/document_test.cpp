// The index as writers see it: the file's order kept, sections where the letter changes, runs
// of equal keywords shown once.
#include "document/document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace helpforge::document {
namespace {

// Sections as "L:" followed by their groups, each "keyword" or "keyword*count".
std::string Describe(const std::vector<IndexEntry>& entries) {
  Index index;
  index.entries = entries;
  BuildIndex(index);
  std::string out;
  for (const IndexSection& section : index.sections) {
    out += section.letter == 0 ? std::string("#:") : std::string(1, section.letter) + ":";
    for (std::size_t g = section.firstGroup; g < section.firstGroup + section.groupCount; ++g) {
      const IndexGroup& group = index.groups[g];
      out += " " + index.entries[group.first].keyword;
      if (group.IsGroup()) out += "*" + std::to_string(group.count);
    }
    out += ";";
  }
  return out;
}

TEST(DocumentIndex, SectionsAndGroupsInFileOrder) {
  struct Row {
    std::vector<IndexEntry> entries;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {{}, ""},
      {{{10, "Read"}, {20, "Write"}, {30, "Write"}, {40, "Xor"}}, "R: Read;W: Write*2;X: Xor;"},
      // Entries before the first letter stand in a section of their own.
      {{{1, "$I"}, {2, "{x}"}, {3, "abs"}}, "#: $I {x};A: abs;"},
      // Case matters for groups, not for sections.
      {{{1, "apple"}, {2, "Apple"}}, "A: apple Apple;"},
      // The index is not sorted: a letter that comes back starts a section again.
      {{{1, "a"}, {2, "b"}, {3, "a"}}, "A: a;B: b;A: a;"},
      // Empty keywords and accented letters start no section.
      {{{1, "b"},
        {2, ""},
        {3,
         "\x81"
         "ber"}},
       "B: b  \x81"
       "ber;"},
      {{{1, "x"}, {2, "x"}}, "X: x*2;"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Describe(row.entries), row.expected);
  }
}

// Topics whose offsets name one block share one text, numbered in the order of their first
// topic; a topic whose offset is not positive has none, nor does a number past the table.
// A method's keyword is two Pascal identifiers joined by one comma and no blank, the method
// first; a person reads it as Object.Method. Any other keyword stands as it is.
TEST(DocumentIndex, MethodKeywordsReadAsObjectDotMethod) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Paint,TPanel", "TPanel.Paint"},
      {"_Init2,T_Base", "T_Base._Init2"},
      {"Paint, TPanel", "Paint, TPanel"},  // a blank
      {"Paint,TPanel,TPane", "Paint,TPanel,TPane"},
      {"1x,TPanel", "1x,TPanel"},
      {"Paint,", "Paint,"},
      {",TPanel", ",TPanel"},
      {"Paint", "Paint"},
      {"Gr\x94\xE1"
       "e,TPanel",
       "Gr\x94\xE1"
       "e,TPanel"},  // identifiers are ASCII
  };
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(ShownKeyword(stored), shown) << stored;
    EXPECT_EQ(MethodKeyword(stored).Empty(), stored == shown) << stored;
  }
  EXPECT_EQ(MethodKeyword("Paint,TPanel").method, "Paint");
  EXPECT_EQ(MethodKeyword("Paint,TPanel").object, "TPanel");
}

TEST(DocumentTexts, OneNumberPerBlockInTheOrderOfItsFirstTopic) {
  HelpFile file;
  file.offsets = {0, 500, 90, 500, -4, 90, 70};
  file.NumberTexts();
  EXPECT_EQ(file.topics, (std::vector<std::uint16_t>{1, 2, 3, 5, 6}));
  EXPECT_EQ(file.texts, (std::vector<std::uint32_t>{NoText, 0, 1, 0, NoText, 1, 2}));
  EXPECT_EQ(file.textCount, 3U);
  EXPECT_EQ(file.TextNumberOf(7), NoText);
}

}  // namespace
}  // namespace helpforge::document
