// Headings and who links to whom, as writers get them before their first page.
#include "document/facts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "sample_source.h"

namespace helpforge::document {
namespace {

TEST(Heading, FirstLineWithALetterOrDigitWithoutItsFrame) {
  struct Row {
    std::string text;
    std::string heading;
    std::string bytes;  // the heading's line and its underline
    std::string firstLine;
  };
  const std::string contents =
      " \xC9\xCD\xCD\xCD\xCD\xCD\xDD  CONTENTS OF THIS HELP   \xDE\xCD\xCD\xCD\xCD\xBB\r\n";
  const std::vector<Row> rows = {
      {"", "", "", ""},
      {" Ln (Funktion)\r\n \xDF\xDF\xDF\xDF\xDF\xDF\r\nBody", "Ln (Funktion)",
       " Ln (Funktion)\r\n \xDF\xDF\xDF\xDF\xDF\xDF\r\n", "Body"},
      {" \xDDObject hierarchy diagram\r\n", "Object hierarchy diagram",
       " \xDDObject hierarchy diagram\r\n", ""},
      {contents, "CONTENTS OF THIS HELP", contents, ""},
      // Lines without a letter or digit are passed over; an underline needs a line drawn.
      {"\r\n  \xC4\xC4\xC4\r\n  Writeln\r\n  ===  ---\r\n", "Writeln",
       "  Writeln\r\n  ===  ---\r\n", ""},
      {"Title\r\n   \r\n", "Title", "Title\r\n", ""},
      {"Title\r\n--x\r\n", "Title", "Title\r\n", "--x"},
      // Markers are not part of it; the text of a link is.
      {"\x14\x02See\x02\x14 also\t\tthis\r\n", "See also this",
       "\x14\x02See\x02\x14 also\t\tthis\r\n", ""},
      // Code is not a heading.
      {"\x05program X;\x05\r\nAbout X", "About X", "About X", ""},
      {"\xDB\xDB\r\n", "", "", ""},
      // Accented letters count, and come out as UTF-8.
      {"\x9A"
       "bersicht\r\n\xB3 Erste  Zeile \xB3",
       "\xC3\x9C"
       "bersicht",
       "\x9A"
       "bersicht\r\n",
       "Erste Zeile"},
      // A lone CR ends a line, as it does for the blocks.
      {"Title\rNext line\r\n", "Title", "Title\r", "Next line"},
  };
  for (const Row& row : rows) {
    const Topic topic = Parse(row.text);
    const Heading heading = ReadHeading(topic, CodePage::Cp437());
    EXPECT_EQ(heading.text, row.heading) << row.text;
    EXPECT_EQ(std::string(topic.text)
                  .substr(heading.bytes.begin, heading.bytes.end - heading.bytes.begin),
              row.bytes)
        << row.text;
    EXPECT_EQ(heading.firstLine, row.firstLine) << row.text;
  }
}

TEST(Heading, TheBytesOfTheLineAndItsUnderline) {
  const std::string text = "Intro\r\nName\r\n====\r\nBody";
  const Topic topic = Parse(text);
  const Heading heading = ReadHeading(topic, CodePage::Cp437());
  EXPECT_EQ(heading.text, "Intro");
  EXPECT_EQ(text.substr(heading.bytes.begin, heading.bytes.end - heading.bytes.begin), "Intro\r\n");
  EXPECT_EQ(heading.firstLine, "Name");
  const Topic underlined = Parse("\r\nName\r\n====\r\nBody");
  const Heading second = ReadHeading(underlined, CodePage::Cp437());
  EXPECT_EQ(std::string(underlined.text)
                .substr(second.bytes.begin, second.bytes.end - second.bytes.begin),
            "Name\r\n====\r\n");
  EXPECT_EQ(second.firstLine, "Body");
  // A first line as long as a page is cut; the rest of its line is no first line.
  const Heading cut = ReadHeading(Parse(std::string(500, 'x') + "\r\nNext"), CodePage::Cp437());
  EXPECT_EQ(cut.text.size(), HeadingLength);
  EXPECT_EQ(cut.bytes.end, 502U);
  EXPECT_EQ(cut.firstLine, "Next");
  // A long first line is cut on a word.
  const Heading words = ReadHeading(
      Parse("Name\r\n" + std::string(50, 'a') + " " + std::string(20, 'b')), CodePage::Cp437());
  EXPECT_EQ(words.firstLine, std::string(50, 'a') + "\xE2\x80\xA6");
}

TEST(Facts, LinksBothWaysKeptPerBlock) {
  Source source;
  // Topics 0 and 3 share one block that links to 1, to 2 twice, to itself, and to 5 and 9,
  // which have no text.
  source.Add(0, 100,
             "Shared\r\n\x02"
             "a\x02\x02"
             "b\x02\x02"
             "c\x02\x02"
             "d\x02\x02"
             "e\x02\x02"
             "f\x02",
             {1, 2, 2, 0, 5, 9});
  source.Add(1, 200, "One\x02x\x02", {2});
  source.Add(2, 300, "Two");
  source.Share(3, 0);
  source.Add(5, -1, "");
  source.Finish();
  const Facts facts = Facts::Compute(source.file, source);
  EXPECT_EQ(source.reads, 3);  // the shared block once

  EXPECT_EQ(facts.HeadingOf(3).text, "Shared");
  EXPECT_EQ(facts.HeadingOf(5).text, "");
  EXPECT_EQ(std::vector<std::uint16_t>(facts.LinksOf(3).begin(), facts.LinksOf(3).end()),
            (std::vector<std::uint16_t>{1, 2, 0}));
  EXPECT_EQ(facts.LinkedFrom(2, 10), (std::vector<std::uint16_t>{0, 1, 3}));
  EXPECT_EQ(facts.LinkedFrom(2, 2), (std::vector<std::uint16_t>{0, 1}));
  EXPECT_EQ(facts.LinkedFromCount(2), 3U);
  // A page is not linked from itself; its twin in the block does link to it.
  EXPECT_EQ(facts.LinkedFrom(0, 10), std::vector<std::uint16_t>{3});
  EXPECT_EQ(facts.LinkedFromCount(0), 1U);
  EXPECT_TRUE(facts.LinkedFrom(9, 10).empty());
  EXPECT_EQ(std::vector<std::uint16_t>(facts.SameBlock(0).begin(), facts.SameBlock(0).end()),
            (std::vector<std::uint16_t>{0, 3}));
}

// Every list names a topic as its page heads it: by the title the blocks find, so a first cell
// of a row of cells is the name (the plain heading rule reads the whole row), and a watcher of
// the pass gets the blocks it was found in.
TEST(Facts, NameATopicByTheTitleOfItsBlocks) {
  Source source;
  source.Add(1, 100, "\xB3 Name  \xBA 0 \xB3\r\nBody.\r\n");
  source.Add(2, 200, "Plain heading\r\nBody.\r\n");
  source.Finish();
  std::vector<std::string> watched;
  const Facts facts = Facts::Compute(source.file, source, [&](const TextSeen& text) {
    watched.push_back(text.structure.blocks.front().text);
  });
  EXPECT_EQ(facts.HeadingOf(1).text, "Name");
  EXPECT_EQ(facts.HeadingOf(2).text, "Plain heading");
  EXPECT_EQ(watched, (std::vector<std::string>{"Name", "Plain heading"}));
  // A watcher that wants no blocks is shown none, and the same heading.
  std::vector<std::string> headings;
  const Facts unanalysed = Facts::Compute(
      source.file, source,
      [&](const TextSeen& text) {
        EXPECT_TRUE(text.structure.blocks.empty());
        headings.push_back(text.heading.text);
      },
      TopicReading::Outlines, TextBlocks::NotNeeded);
  EXPECT_EQ(unanalysed.HeadingOf(1).text, "Name");
  EXPECT_EQ(headings, (std::vector<std::string>{"Name", "Plain heading"}));
}

// The facts read the heading no further than the line after the title; over random texts it is
// the one the whole analysis finds.
TEST(Facts, TheHeadingIsTheOneOfTheBlocksOverRandomTexts) {
  std::mt19937 random(11);
  const std::string signs = "ab Zx:=\r\n\r\n\r\n\xB3\xBA\xC4\xCD\xDA\xBF\xDC\xDF\xFE\x02\x14";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t length = 5 + random() % 60;
    for (std::size_t k = 0; k < length; ++k)
      text += signs[random() % signs.size()];
    Source source;
    source.Add(1, 100, text);
    source.Finish();
    const Facts facts = Facts::Compute(source.file, source);
    const Structure structure = AnalyseTopic(Parse(text), CodePage::Cp437());
    std::string title;
    for (const Block& block : structure.blocks) {
      if (block.kind == BlockKind::Title) title = block.text;
    }
    const Heading& heading = facts.HeadingOf(1);
    EXPECT_EQ(heading.text, title) << testing::PrintToString(text);
    EXPECT_EQ(structure.heading.text, title) << testing::PrintToString(text);
    EXPECT_EQ(heading.firstLine, structure.heading.firstLine) << testing::PrintToString(text);
    EXPECT_EQ(heading.bytes.begin, structure.heading.bytes.begin) << testing::PrintToString(text);
    EXPECT_EQ(heading.bytes.end, structure.heading.bytes.end) << testing::PrintToString(text);
  }
}

// A placeholder holds one short line after its heading, or none, and no link or code example;
// the pass keeps it for each topic, the twins of a block alike.
TEST(Facts, APlaceholderIsOneShortLineWithoutALink) {
  struct Row {
    std::string text;
    bool placeholder;
  };
  const std::string forty(40, 'x');
  const std::vector<Row> rows = {
      {"", true},
      {"Title\r\n", true},
      {"Title\r\n=====\r\nNot yet written.\r\n", true},
      {"Title\r\n\r\nNot yet written.\r\n   \r\n\r\n", true},
      // The limit is in characters, the blanks at either end of the line not counted.
      {"Title\r\n" + forty + "\r\n", true},
      {"Title\r\n" + forty + "x\r\n", false},
      {"Title\r\n   " + forty + " \t\r\n", true},
      {"Title\r\n" + forty.substr(20) + "  " + forty.substr(22), true},
      {"Title\r\n" + forty.substr(20) + "   " + forty.substr(22), false},
      // Two lines say something, however short; a lone CR ends a line too.
      {"Title\r\nOne.\r\nTwo.\r\n", false},
      {"Title\rOne.\rTwo.", false},
      // Lines without a letter or digit, drawn or not, are no text; italics are no markup that
      // counts.
      {"Title\r\n\xC4\xC4\xC4\xC4\r\nNot \x14yet\x14 written.\r\n\xCD\xCD\r\n...\r\n", true},
      // A link anywhere, the heading's own included, and a code example are something.
      {"Title\r\nSee \x02this\x02.\r\n", false},
      {"\x02Title\x02\r\n", false},
      {"Title\r\n\x05uses Crt;\x05\r\n", false},
      // The heading is the first line with a letter, whatever is drawn above it.
      {"\xDB\xDB\r\nHeading\r\nOne line.\r\n", true},
      {"\xDB\xDB\r\nHeading\r\nOne line.\r\nAnd another.\r\n", false},
  };
  Source source;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Each text links only where it says so: a target for every link marker it holds.
    source.Add(static_cast<std::uint16_t>(r), static_cast<std::int32_t>(100 + r), rows[r].text,
               {0});
  }
  source.Share(static_cast<std::uint16_t>(rows.size()), 2);
  source.Finish();
  const Facts facts = Facts::Compute(source.file, source);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(facts.Placeholder(static_cast<std::uint16_t>(r)), rows[r].placeholder)
        << testing::PrintToString(rows[r].text);
    EXPECT_EQ(
        IsPlaceholder(Parse(rows[r].text, {0}),
                      ReadHeading(Parse(rows[r].text, {0}), CodePage::Cp437()), CodePage::Cp437()),
        rows[r].placeholder)
        << testing::PrintToString(rows[r].text);
  }
  EXPECT_TRUE(facts.Placeholder(static_cast<std::uint16_t>(rows.size())));
  EXPECT_FALSE(facts.Placeholder(static_cast<std::uint16_t>(rows.size() + 1)));  // no text
}

TEST(Facts, ForChosenTopicsReadOnlyTheirBlocks) {
  Source source;
  source.Add(0, 100, "Zero\r\n\x02to one\x02", {1});
  source.Add(1, 200, "One\r\n\x02to zero\x02", {0});
  source.Add(2, 300, "Two\r\n\x02to zero\x02", {0});
  source.Share(3, 1);
  source.Add(4, -1, "");
  source.Finish();
  // Out of order, twice, a twin of the same block and a topic without text: two blocks read.
  const std::vector<std::uint16_t> chosen = {3, 2, 1, 3, 4};
  const Facts facts = Facts::ComputeFor(source.file, source, chosen);
  EXPECT_EQ(source.reads, 2);
  EXPECT_EQ(facts.HeadingOf(1).text, "One");
  EXPECT_EQ(facts.HeadingOf(3).text, "One");
  EXPECT_EQ(facts.HeadingOf(2).text, "Two");
  EXPECT_FALSE(facts.Known(0));
  EXPECT_EQ(facts.HeadingOf(0).text, "");
  EXPECT_FALSE(facts.Known(4));
  EXPECT_EQ(std::vector<std::uint16_t>(facts.LinksOf(3).begin(), facts.LinksOf(3).end()),
            std::vector<std::uint16_t>{0});
  EXPECT_EQ(std::vector<std::uint16_t>(facts.SameBlock(1).begin(), facts.SameBlock(1).end()),
            (std::vector<std::uint16_t>{1, 3}));
  // Who links where, among the chosen topics only.
  EXPECT_EQ(facts.LinkedFrom(0, 10), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_TRUE(facts.LinkedFrom(1, 10).empty());
  EXPECT_TRUE(Facts::ComputeFor(source.file, source, {}).LinkedFrom(0, 10).empty());
  EXPECT_EQ(source.reads, 2);
}

}  // namespace
}  // namespace helpforge::document
