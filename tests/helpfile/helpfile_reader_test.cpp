// The reader as a writer uses it: validate, read the tables into the document, then ask for
// topics one at a time.
#include "helpfile/helpfile_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "codepage/codepage.h"
#include "fileio/memory_platform.h"

namespace helpforge {
namespace {

using tph::HelpFileBuilder;
using tph::TopicAt;

// What the reader tells while reading, as words.
struct Recorder final : ReadObserver {
  void ContextBlockFound(std::uint16_t count) override {
    said.push_back("context " + std::to_string(count));
  }
  void UnknownBlock(std::uint8_t type) override {
    said.push_back("unknown " + std::to_string(type));
  }
  void TextCut(std::uint16_t topic) override { said.push_back("cut " + std::to_string(topic)); }
  std::vector<std::string> said;
};

struct Opened {
  explicit Opened(const tph::Bytes& bytes, const std::string& name = "GUIDE.TPH") {
    platform.AddFile(name, bytes);
    reader.Open(name);
  }
  // Validates and reads the tables; the document is what a writer gets.
  document::HelpFile Read() {
    EXPECT_TRUE(reader.SignatureMatches());
    EXPECT_EQ(reader.ReadVersion(), 52);
    reader.ReadTables();
    return reader.MakeDocument(CodePage::Cp437());
  }
  MemoryPlatform platform;
  FileLayer files{platform.GetFiles()};
  Recorder recorder;
  HelpFileReader reader{files, recorder};
};

TEST(Reader, TablesBecomeTheDocument) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), -1, 0, TopicAt(1), TopicAt(0)});
  builder.Block(7, {1, 2, 3});
  builder.Index({{"Read", 0}, {"Write", 3}, {"Write", 4}, {"Xor", 3}});
  builder.Tags({{0, "Guide"}, {3, "Writing"}});
  builder.AddTopic("See \x02this\x02.\r\n", {3});
  builder.AddTopic("Second page");
  Opened opened(builder.Build());
  const document::HelpFile file = opened.Read();

  EXPECT_EQ(file.title, "Guide");
  EXPECT_EQ(file.titleSource, document::TitleSource::FirstTag);
  EXPECT_EQ(file.ContextCount(), 5);
  EXPECT_EQ(file.topics, (std::vector<std::uint16_t>{0, 3, 4}));
  EXPECT_EQ(file.index.groups.size(), 3U);
  EXPECT_TRUE(file.index.groups[1].IsGroup());
  ASSERT_EQ(file.index.sections.size(), 3U);
  EXPECT_EQ(file.index.sections[1].letter, 'W');
  EXPECT_EQ(file.TagName(3), "Writing");
  EXPECT_EQ(file.TagName(4), "Guide");
  ASSERT_EQ(file.diagnostics.size(), 1U);
  EXPECT_EQ(file.diagnostics[0].kind, document::DiagnosticKind::UnknownBlock);
  EXPECT_EQ(file.diagnostics[0].value, 7U);
  EXPECT_EQ(opened.recorder.said, (std::vector<std::string>{"context 5", "unknown 7"}));
}

TEST(Reader, TopicsComeOneAtATimeAndSharedBlocksShareEverything) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), TopicAt(1), TopicAt(0)});
  builder.AddTopic("See \x02this\x02 and \x14that\x14.", {1});
  builder.AddTopic("Second");
  Opened opened(builder.Build());
  const document::HelpFile file = opened.Read();

  const document::Topic& first = opened.reader.ReadTopic(0);
  EXPECT_EQ(first.number, 0);
  EXPECT_EQ(first.text, "See \x02this\x02 and \x14that\x14.");
  EXPECT_EQ(first.targets, std::vector<std::uint16_t>{1});
  ASSERT_GE(first.pieces.size(), 2U);
  EXPECT_EQ(first.pieces[1].kind, document::PieceKind::LinkStart);
  EXPECT_EQ(first.pieces[1].value, 1U);
  const std::int32_t offset = first.offset;

  EXPECT_EQ(opened.reader.ReadTopic(1).text, "Second");
  const document::Topic& again = opened.reader.ReadTopic(2);
  EXPECT_EQ(again.number, 2);
  EXPECT_EQ(again.offset, offset);
  EXPECT_EQ(again.text, "See \x02this\x02 and \x14that\x14.");

  opened.reader.EndOfTopics();
  EXPECT_EQ(opened.platform.OpenFileCount(), 0U);
}

TEST(Reader, ATextCutShort) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0)});
  builder.AddTopic(std::string(TextLimit + 10, 'a'));
  Opened opened(builder.Build());
  opened.Read();
  const document::Topic& topic = opened.reader.ReadTopic(0);
  EXPECT_TRUE(topic.cut);
  EXPECT_EQ(topic.text.size(), TextLimit);
  ASSERT_EQ(topic.diagnostics.size(), 1U);
  EXPECT_EQ(topic.diagnostics[0].kind, document::DiagnosticKind::TextCut);
  EXPECT_EQ(opened.recorder.said.back(), "cut 0");
}

TEST(Reader, TitleFromTheFileNameWithoutTags) {
  struct Row {
    std::string name;
    std::string title;
  };
  const std::vector<Row> rows = {
      {"GUIDE.TPH", "GUIDE"}, {"my.help.tph", "my.help"}, {"..\\GUIDE", "GUIDE"},
      {"dir/sub/x.tph", "x"}, {".tph", ".tph"},
  };
  for (const Row& row : rows) {
    Opened opened(HelpFileBuilder().Build(), row.name);
    const document::HelpFile file = opened.Read();
    EXPECT_EQ(file.title, row.title) << row.name;
    EXPECT_EQ(file.titleSource, document::TitleSource::FileName);
  }
}

// Reading each TextBlock with one request gives the topics that reading it a byte at a time
// gives, wherever the file ends: inside a block, inside the bytes a runaway code takes from
// beyond its block, or inside the KeywordBlock after it.
TEST(Reader, BlocksReadWholeGiveTheSameTopics) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), TopicAt(1), TopicAt(2)});
  builder.AddTopic("See \x02this\x02 and \x05program P;\x05\r\n", {1});
  // A repeat code in the block's last byte takes its nibbles from the bytes after the block.
  builder.AddRawTopic({0xEE, 0xEE, 0xEE, 0x1E}, {0});
  builder.AddTopic(std::string(300, 'x') + "\r\nend");
  const tph::Bytes whole = builder.Build();
  std::size_t compared = 0;
  for (std::size_t size = whole.size(); size > 0; --size) {
    const tph::Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    Opened byByte(bytes);
    Opened atOnce(bytes);
    // Shorter files end before the tables: nothing left to compare.
    if (!byByte.reader.SignatureMatches() || !atOnce.reader.SignatureMatches()) break;
    byByte.reader.ReadVersion();
    atOnce.reader.ReadVersion();
    byByte.reader.ReadTables();
    atOnce.reader.ReadTables();
    const document::HelpFile file = byByte.reader.MakeDocument(CodePage::Cp437());
    atOnce.reader.MakeDocument(CodePage::Cp437());
    atOnce.reader.ReadBlocksWhole();
    for (const std::uint16_t number : file.topics) {
      const document::Topic& one = byByte.reader.ReadTopic(number);
      const std::string text = one.text;
      const std::vector<std::uint16_t> targets = one.targets;
      const bool cut = one.cut;
      const document::Topic& other = atOnce.reader.ReadTopic(number);
      EXPECT_EQ(other.text, text) << size << " " << number;
      EXPECT_EQ(other.targets, targets) << size << " " << number;
      EXPECT_EQ(other.cut, cut) << size << " " << number;
      ++compared;
    }
  }
  EXPECT_GT(compared, whole.size());  // most lengths still hold topics to compare
}

// Read whole-block, a topic whose block was read lately is taken from the reader's own copy,
// without a request; it is the topic a reading of the block gives, under its own number, its
// cut told again. Outlines and whole topics are kept apart.
TEST(Reader, SharedBlocksReadWholeAreReadOnce) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), TopicAt(1), TopicAt(0), TopicAt(0)});
  builder.AddTopic("\x05program P;\x05" + std::string(TextLimit + 10, 'a'), {1});
  builder.AddTopic("Second");
  Opened opened(builder.Build());
  opened.Read();
  opened.reader.ReadBlocksWhole();
  const document::Topic first = opened.reader.ReadTopic(0);
  opened.reader.ReadTopic(1);
  opened.platform.ClearRequests();
  const document::Topic& again = opened.reader.ReadTopic(2);
  EXPECT_TRUE(opened.platform.Requests().empty());
  EXPECT_EQ(again.number, 2);
  EXPECT_EQ(again.text, first.text);
  EXPECT_EQ(again.targets, first.targets);
  ASSERT_EQ(again.code.size(), 1U);
  EXPECT_EQ(again.code[0].tokens.size(), first.code[0].tokens.size());
  ASSERT_EQ(again.diagnostics.size(), 1U);
  EXPECT_EQ(again.diagnostics[0].topic, 2);
  EXPECT_EQ(opened.recorder.said.back(), "cut 2");
  // An outline is no whole topic: its block is read for it.
  EXPECT_TRUE(opened.reader.ReadTopicOutline(3).code[0].tokens.empty());
  EXPECT_FALSE(opened.platform.Requests().empty());
}

// Read a byte at a time, a shared block is read again for every topic, with the same requests
// each time; its text decoded before is used only where the bytes came back as they were, so a
// read that fails on the way shows in that topic's text as it would without the earlier one.
TEST(Reader, SharedBlocksReadByteByByteAreReadForEveryTopic) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), TopicAt(0), TopicAt(0)});
  std::string text = "Shared \x02text\x02 with a NUL ";
  text += '\0';
  builder.AddTopic(text + "\r\nread three times.", {0});
  Opened opened(builder.Build());
  opened.Read();
  opened.platform.ClearRequests();
  const document::Topic firstTopic = opened.reader.ReadTopic(0);
  const std::string first = firstTopic.text;
  const std::size_t requests = opened.platform.Requests().size();
  opened.platform.ClearRequests();
  const document::Topic& second = opened.reader.ReadTopic(1);
  EXPECT_EQ(opened.platform.Requests().size(), requests);
  EXPECT_EQ(second.text, first);
  EXPECT_EQ(second.number, 1);
  EXPECT_EQ(second.pieces.size(), firstTopic.pieces.size());
  ASSERT_EQ(second.diagnostics.size(), 1U);
  EXPECT_EQ(second.diagnostics[0].topic, 1);
  opened.platform.ClearRequests();
  // The sixth read of the third topic is its block's fifth byte (the block head is one read).
  opened.platform.FailAt(RequestKind::Read, 5, Failure{5});
  const std::string failed = opened.reader.ReadTopic(2).text;
  EXPECT_NE(failed, first);
  EXPECT_EQ(opened.reader.FirstFailure().error, 5);
}

// The outline of a topic is the topic with no tokens in its code examples: the same text,
// pieces and examples' places, for a pass that looks at headings and links only.
TEST(Reader, AnOutlineIsTheTopicWithoutTokens) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0)});
  builder.AddTopic("Code:\x05program P; { a \x05 b }\x05 after \x02link\x02", {0});
  Opened opened(builder.Build());
  opened.Read();
  const document::Topic whole = opened.reader.ReadTopic(0);
  const document::Topic& outline = opened.reader.ReadTopicOutline(0);
  EXPECT_EQ(outline.text, whole.text);
  ASSERT_EQ(outline.pieces.size(), whole.pieces.size());
  ASSERT_EQ(outline.code.size(), whole.code.size());
  for (std::size_t i = 0; i < whole.code.size(); ++i) {
    EXPECT_EQ(outline.ExactText(outline.code[i]), whole.ExactText(whole.code[i]));
    EXPECT_TRUE(outline.code[i].tokens.empty());
    EXPECT_FALSE(whole.code[i].tokens.empty());
  }
}

}  // namespace
}  // namespace helpforge
