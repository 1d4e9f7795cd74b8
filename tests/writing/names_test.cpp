// The groups headings form and the names that tell topics apart in a list.
#include "writing/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/sample_source.h"

namespace helpforge::writing {

using namespace document;
namespace {

TEST(GroupKey, ObjectMethodMenuAndNumberedWordsButNoSentences) {
  struct Row {
    std::string heading;
    std::string key;
  };
  const std::vector<Row> rows = {
      {"TToggle.HandleInput", "TToggle"},
      {"File\xE2\x94\x82Open", "File"},
      {"Datei \xE2\x94\x82 \xC3\x96"
       "ffnen",
       "Datei"},  // blanks around the bar
      {"Error 200", "Error"},
      {"Fehler 4: Division durch Null", "Fehler"},
      {"Kapitel 3.2 Grundlagen", "Kapitel"},  // the number ends at the dot
      {"System.Write\xE2\x94\x82"
       "Text",
       "System"},  // the first separator counts
      {"Options\xE2\x94\x82Linker.Map", "Options"},
      {"See the manual. Then", ""},  // a sentence's full stop
      {"Wait...", ""},
      {"Introduction.", ""},
      {".Hidden", ""},
      {"\xE2\x94\x82Open", ""},
      {"Error200", ""},
      {"Error 200x", ""},
      {"200 Errors", ""},
      {"Error: 200", ""},
      {"Write", ""},
      {"", ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GroupKey(row.heading), row.key) << row.heading;
}

// A help file of the shapes names collide in: one heading on several topics, told apart by
// group, by tag, by the first line or by the number alone.
class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1-4: the TToggle group, with the object's own topic; 5-6: two of TSheet, no group.
    source.Add(1, 10, "TToggle\r\nThe button object.\r\n");
    source.Add(2, 20, "TToggle.Draw\r\nDraws the button.\r\n");
    source.Add(3, 30, "TToggle.Press\r\n");
    source.Add(4, 40, "TToggle.Init\r\n");
    source.Add(5, 50, "TSheet.Draw\r\n");
    source.Add(6, 60, "TSheet.Init\r\n");
    // 7: no heading, its tag reads as a grouped topic's heading.
    source.Add(7, 70, "\xDB\xDB\r\n");
    // 8-10: one heading, told apart by tag.
    source.Add(8, 80, "Tastenk\x81rzel\r\nAlt+X ends.\r\n");
    source.Add(9, 90, "Tastenk\x81rzel\r\nAlt+X ends.\r\n");
    source.Add(10, 100, "Tastenk\x81rzel\r\nAlt+X ends.\r\n");
    // 11-13: one heading, told apart by the first line of text; 12's runs on and is cut.
    source.Add(11, 110, "Division durch Null\r\n=====\r\n\r\nLaufzeitfehler 200\r\n");
    source.Add(12, 120,
               "Division durch Null\r\n"
               "Compilerfehler 4 tritt auf, wenn ein konstanter Ausdruck durch Null teilt und "
               "mehr\r\n");
    source.Add(13, 130, "Division durch Null\r\n\xC4\xC4\r\n   \xB3 Compilerfehler 5 \xB3\r\n");
    // 14-16: nothing but the number; 16 shares 15's text.
    source.Add(14, 140, "Same\r\nBody.\r\n");
    source.Add(15, 150, "Same\r\nBody.\r\n");
    source.Share(16, 15);
    // 17-19: the Error group; 20-22: a menu.
    source.Add(17, 170, "Error 1\r\n");
    source.Add(18, 180, "Error 2: Out of memory\r\n");
    source.Add(19, 190, "Error 3\r\n");
    source.Add(20, 200, "File\xB3Open\r\n");
    source.Add(21, 210, "File\xB3Save\r\n");
    source.Add(22, 220,
               "File\xB3"
               "Exit\r\n");
    source.Finish();
    HelpFile& file = source.file;
    file.title = "Guide";
    file.titleSource = TitleSource::FirstTag;
    file.tags = {{0, "Guide"},        {7, "TToggle.Draw"}, {8, "Editor keys"}, {9, "Menu keys"},
                 {10, "Dialog keys"}, {14, "Twin"},        {15, "Twin"},       {16, "Twin"}};
    file.BuildTagNames();
  }

  Source source;
};

TEST_F(Names, GroupsFormFromThreeTopicsAndTheObjectHeadsItsGroup) {
  const Facts facts = Facts::Compute(source.file, source);
  const TopicNames names(source.file, facts);
  std::vector<std::string> groups;
  for (const TopicGroup& group : names.Groups()) {
    std::string members;
    for (const std::uint16_t topic : group.topics)
      members += " " + std::to_string(topic);
    groups.push_back(group.name + ":" + members);
  }
  EXPECT_EQ(groups,
            (std::vector<std::string>{"TToggle: 1 2 3 4", "Error: 17 18 19", "File: 20 21 22"}));
  EXPECT_EQ(names.GroupOf(5), nullptr);  // two topics of a prefix are no group
  EXPECT_EQ(names.GroupOf(7), nullptr);  // a tag forms none
  EXPECT_EQ(names.GroupOf(0), nullptr);
}

TEST_F(Names, EachCollisionToldApartByTheFirstWayThatTellsIt) {
  const Facts facts = Facts::Compute(source.file, source);
  const TopicNames names(source.file, facts);
  struct Row {
    const char* what;
    std::vector<std::uint16_t> topics;
    std::vector<std::string> names;
  };
  const std::vector<Row> rows = {
      {"no collision", {2, 5, 1}, {"TToggle.Draw", "TSheet.Draw", "TToggle"}},
      {"by group, then the number",
       {2, 7},
       {"TToggle.Draw (TToggle)", "TToggle.Draw (topic 0x0007)"}},
      {"by tag",
       {8, 9, 10},
       {"Tastenk\xC3\xBCrzel (Editor keys)", "Tastenk\xC3\xBCrzel (Menu keys)",
        "Tastenk\xC3\xBCrzel (Dialog keys)"}},
      {"by the first line, cut on a word",
       {11, 12, 13},
       {"Division durch Null (Laufzeitfehler 200)",
        "Division durch Null (Compilerfehler 4 tritt auf, wenn ein konstanter "
        "Ausdruck\xE2\x80\xA6)",
        "Division durch Null (Compilerfehler 5)"}},
      {"by the number: the tags and texts are the same",
       {14, 15, 16},
       {"Same (topic 0x000E)", "Same (topic 0x000F)", "Same (topic 0x0010)"}},
      {"a topic listed twice is no collision",
       {8, 8},
       {"Tastenk\xC3\xBCrzel", "Tastenk\xC3\xBCrzel"}},
      {"what one way tells apart stays, the rest go on",
       {8, 9, 14, 8},
       {"Tastenk\xC3\xBCrzel (Editor keys)", "Tastenk\xC3\xBCrzel (Menu keys)", "Same",
        "Tastenk\xC3\xBCrzel (Editor keys)"}},
      {"no text: the tag or the number names it", {7, 0}, {"TToggle.Draw", "Topic 0x0000"}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(names.Names(row.topics), row.names) << row.what;
  // The distinction alone, for a writer that shows it apart.
  EXPECT_EQ(names.Distinctions(std::vector<std::uint16_t>{8, 5, 9}),
            (std::vector<std::string>{"Editor keys", "", "Menu keys"}));
}

TEST_F(Names, IndexGroupMembersAreToldApartAmongThemselves) {
  HelpFile& file = source.file;
  for (const std::uint16_t topic : {8, 9, 1, 8, 10})
    file.index.entries.push_back({topic, "Keys"});
  BuildIndex(file.index);
  ASSERT_EQ(file.index.groups.size(), 1U);
  const Facts facts = Facts::Compute(file, source);
  EXPECT_EQ(GroupNames(TopicNames(file, facts), file, file.index.groups[0]),
            (std::vector<std::string>{
                "Tastenk\xC3\xBCrzel (Editor keys)", "Tastenk\xC3\xBCrzel (Menu keys)", "TToggle",
                "Tastenk\xC3\xBCrzel (Editor keys)", "Tastenk\xC3\xBCrzel (Dialog keys)"}));
}

// Facts worked out for a few topics know only their headings: the groups are those the few
// form among themselves, as the terminal's lists of candidates see them.
TEST_F(Names, FactsOfAFewTopicsFormGroupsAmongThem) {
  const std::vector<std::uint16_t> few = {2, 3, 5};
  const Facts facts = Facts::ComputeFor(source.file, source, few);
  const TopicNames names(source.file, facts);
  EXPECT_TRUE(names.Groups().empty());
}

}  // namespace
}  // namespace helpforge::writing
