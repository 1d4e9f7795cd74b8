// The balanced walk and the names and anchors that the new writers share: what they agree on.
#include "writing/shared.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/sample_source.h"

namespace helpforge::writing {

using namespace document;
namespace {

// Writes the events as a line of markup-like text: <a N>, <a index>, <a none N>, <i>, [code].
class Recorder final : public TopicVisitor {
 public:
  explicit Recorder(const Topic& topic) : topic_(topic) {}
  void Text(std::string_view bytes) override { out += bytes; }
  void LinkOpen(LinkKind kind, std::uint16_t target) override {
    switch (kind) {
      case LinkKind::Page:
        out += "<a " + std::to_string(target) + ">";
        break;
      case LinkKind::Index:
        out += "<a index>";
        break;
      case LinkKind::NoPage:
        out += "<a none " + std::to_string(target) + ">";
        break;
    }
  }
  void LinkClose() override { out += "</a>"; }
  void ItalicOpen() override { out += "<i>"; }
  void ItalicClose() override { out += "</i>"; }
  void Code(const CodeExample& example) override {
    out += "[" + std::string(topic_.ExactText(example)) + "]";
  }
  std::string out;

 private:
  const Topic& topic_;
};

TEST(WalkTopic, BalancesWhatTheFileLeavesUnbalanced) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::uint16_t> targets;
    std::string events;
  };
  const std::vector<Row> rows = {
      {"plain", "Heading\r\nbody", {}, "body"},
      {"link and italics", "H\r\n\x02one\x02 \x14two\x14", {2}, "<a 2>one</a> <i>two</i>"},
      {"a link open at the end closes", "H\r\n\x02one", {2}, "<a 2>one</a>"},
      {"italics across a link's edge",
       "H\r\nx\x14y\x02z\x14w\x02v",
       {2},
       "x<i>y</i><a 2><i>z</i>w</a>v"},
      {"beyond the targets, and a topic without text",
       "H\r\n\x02"
       "a\x02\x02"
       "b\x02\x02"
       "c\x02",
       {9, 2},
       "<a none 9>a</a><a 2>b</a><a index>c</a>"},
      {"code closes what is open and the span goes on after it",
       "H\r\n\x14\x02x\x05program P;\x05y\x02",
       {2},
       "<a 2><i>x</i></a>[program P;]<a 2><i>y</i></a>"},
      {"an empty span is never opened", std::string("H\r\n\x02\x02\x14\x14z\x01\0", 10), {2}, "z"},
  };
  Source source;
  source.Add(2, 20, "Two");
  source.Add(9, -5, "");
  source.Finish();
  for (const Row& row : rows) {
    Topic topic = Parse(row.text, row.targets);
    const Heading heading = ReadHeading(topic, CodePage::Cp437());
    Recorder recorder(topic);
    WalkTopic(source.file, topic, heading, recorder);
    EXPECT_EQ(recorder.out, row.events) << row.name;
  }
}

TEST(WalkTopic, LeavesOutTheHeadingAndItsUnderlineOnly) {
  Source source;
  source.Finish();
  const Topic topic = Parse("\r\n\x02Name\x02\r\n====\r\nBody", {0});
  Recorder recorder(topic);
  WalkTopic(source.file, topic, ReadHeading(topic, CodePage::Cp437()), recorder);
  EXPECT_EQ(recorder.out, "\r\nBody");
  Recorder whole(topic);
  WalkTopic(source.file, topic, Heading{}, whole);
  EXPECT_EQ(whole.out, "\r\n<a none 0>Name</a>\r\n====\r\nBody");
}

// Range by range, as a writer renders blocks: each range balanced on its own, a link that runs
// across a break opened again after it, the bytes between ranges giving no text but their
// markers counting (italics opened before a range are open in it), a code example shown in the
// range its marker lies in.
TEST(RangeWalker, BalancesEachRangeAndCarriesSpansAcrossThem) {
  Source source;
  source.Add(2, 20, "Two");
  source.Finish();
  // Bytes: "ab" 0-1, link 2, "cd" 3-4, CR LF, "ef" 7-8, link end 9, "g" 10, CR LF, italics 13,
  // "hi" 14-15, italics 16, CR LF, code 19, "x;" 20-21, code end 22, "z" 23.
  const std::string text =
      std::string("ab\x02") + "cd\r\nef\x02" + "g\r\n\x14" + "hi\x14" + "\r\n\x05" + "x;\x05" + "z";
  const Topic topic = Parse(text, {2});
  Recorder recorder(topic);
  RangeWalker walker(source.file, topic, recorder);
  for (const ByteRange range :
       {ByteRange{0, 5}, ByteRange{7, 11}, ByteRange{15, 16}, ByteRange{19, 24}}) {
    walker.Walk(range);
    recorder.out += "|";
  }
  EXPECT_EQ(recorder.out, "ab<a 2>cd</a>|<a 2>ef</a>g|<i>i</i>|[x;]z|");
}

TEST(TopicName, HeadingThenTagThenTheFallbackAsked) {
  Source source;
  source.Add(1, 10, "Heading\r\n");
  source.Add(2, 20, "\xDB\r\n");  // no heading from here on
  source.Add(3, 30, "\r\n");
  source.Add(4, 40, "\r\n");
  source.Finish();
  HelpFile& file = source.file;
  file.title = "Guide\x81";
  file.titleSource = TitleSource::FirstTag;
  file.tags = {{0, "Guide\x81"}, {1, "HeadingTag"}, {2, "Tag\x9A"}, {3, ""}};
  file.BuildTagNames();
  const Facts facts = Facts::Compute(file, source);
  struct Row {
    std::uint16_t topic;
    std::string name;
  };
  const std::vector<Row> rows = {
      {1, "Heading"},      {2, "Tag\xC3\x9C"},
      {3, "Topic 0x0003"},                       // an empty tag name counts as none
      {4, "Topic 0x0004"}, {0, "Topic 0x0000"},  // no text: the facts know no heading
  };
  for (const Row& row : rows) {
    const Heading& heading = facts.HeadingOf(row.topic);
    EXPECT_EQ(TopicName(file, heading, row.topic), row.name) << row.topic;
  }
}

TEST(Sections, LettersThatComeBackShareTheFirstAnchor) {
  Index index;
  for (const char* keyword : {"1st", "Alpha", "Beta", "apple", "Zed", "beta2"})
    index.entries.push_back({1, keyword});
  BuildIndex(index);
  std::vector<std::string> anchors;
  const std::vector<std::size_t> first = FirstSections(index);
  for (std::size_t i = 0; i < index.sections.size(); ++i)
    anchors.push_back(SectionAnchor(index.sections[first[i]]) + "@" + std::to_string(first[i]));
  EXPECT_EQ(anchors, (std::vector<std::string>{"other@0", "A@1", "B@2", "A@1", "Z@4", "B@2"}));
}

TEST(TitleUtf8, NoControlCharacterAndValidUtf8FromEitherSource) {
  HelpFile file;
  file.codePage = &CodePage::Cp437();
  file.titleSource = TitleSource::FileName;
  file.title = "G\x1B[31m\xC3\xBC\xFF\xC3";
  EXPECT_EQ(TitleUtf8(file), "G\xE2\x86\x90[31m\xC3\xBC\xC2\xA0\xE2\x94\x9C");
  file.titleSource = TitleSource::FirstTag;
  file.title = "\x81\x1B";
  EXPECT_EQ(TitleUtf8(file), "\xC3\xBC\xE2\x86\x90");
}

}  // namespace
}  // namespace helpforge::writing
