#include "helpfile/block_readers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "helpfile/session.h"
#include "support/memory.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

using tph::Bytes;
using tph::HelpFileBuilder;

// Where the body of the first block lies in a file with the builder's default preamble.
std::int32_t FirstBody() {
  // A builder without blocks yields the preamble alone; the 3 skips the block's type byte and its
  // two length bytes.
  return static_cast<std::int32_t>(HelpFileBuilder().Build().size() + 3);
}

// A file with the default preamble and `body` as one block, opened at that body.
Session AtBody(std::uint8_t type, Bytes body) {
  // FirstBody() holds here only because nothing but the default preamble precedes the block. A
  // test that sets its own stamp would need another position.
  return Session(HelpFileBuilder().Block(type, std::move(body)).Build(), FirstBody());
}

// The progress bar as the table readers draw it, 49 columns wide and ending in a bare CR so that
// the next bar overwrites it. The expected dots are 50 x done / total rounded down: entry 1 of 4
// gives 12, entry 3 gives 37. `dots` must not exceed 49, or the unsigned subtraction wraps.
std::string Bar(std::size_t dots) {
  return " reading [" + std::string(dots, '.') + std::string(49 - dots, ' ') + "]\r";
}

TEST(TypedReads, MissingBytesAreZero) {
  Session file({0x34, 0x12, 0x56});
  EXPECT_EQ(ReadWord(file.in), 0x1234);
  EXPECT_EQ(ReadWord(file.in), 0x0056);
  EXPECT_EQ(ReadByte(file.in), 0);
  EXPECT_EQ(ReadOffset24(file.in), 0);
  EXPECT_EQ(file.ReadCounts(), (std::vector<std::uint32_t>{2, 2, 1, 3}));

  // A failed read reports its error code where the count goes; it must not become data.
  Session closed({0xAA, 0xBB});
  closed.files.FileClose(closed.handle);
  EXPECT_EQ(ReadWord(closed.in), 0);
}

// The reader looks at its failures only once a topic, so the cursor must keep the first read
// or seek that failed whatever follows it; a number with 0 in its low byte reaches no caller
// and is none. Asked to, it stops the run at the failed read itself, a byte-wise read after its
// last byte, so that no request follows.
TEST(ReadCursor, KeepsTheFirstFailureAndStopsAtTheFailedReadWhenAsked) {
  Session file({1, 2, 3, 4, 5, 6});
  file.platform.FailAt(RequestKind::Read, 1, Failure{0x100});
  file.platform.FailAt(RequestKind::Seek, 0, Failure{25});
  file.platform.FailAt(RequestKind::Read, 2, Failure{5});
  EXPECT_EQ(ReadByte(file.in), 1);
  ReadByte(file.in);
  EXPECT_EQ(file.in.FirstFailure().error, 0);
  file.in.Seek(SeekMethod::FromStart, 0);
  ReadByte(file.in);
  ReadByte(file.in);
  EXPECT_EQ(file.in.FirstFailure().error, 25);
  EXPECT_FALSE(file.in.LastFailed());

  const struct {
    std::uint16_t bytewise;  // 0: one read of a word
    std::size_t requests;    // made when the stop comes
  } cases[] = {{0, 2}, {3, 4}};
  for (const auto& c : cases) {
    Session stopping({1, 2, 3, 4, 5, 6});
    stopping.in.StopAtFailedRead("read TEST.TPH");
    stopping.platform.FailAt(RequestKind::Read, 1, Failure{30});
    ReadByte(stopping.in);
    try {
      std::array<std::uint8_t, 3> bytes{};
      if (c.bytewise == 0)
        ReadWord(stopping.in);
      else
        stopping.in.ReadBytewise(bytes.data(), c.bytewise);
      ADD_FAILURE() << "no stop at the failed read";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.Code(), 30);
      EXPECT_EQ(stop.Where(), "read TEST.TPH");
    }
    EXPECT_EQ(stopping.platform.Requests().size(), c.requests) << c.bytewise;
    EXPECT_EQ(stopping.in.FirstFailure().error, 30);
  }
}

TEST(TypedReads, BlockHeadAtTheEndOfTheFile) {
  struct Case {
    Bytes file;
    bool read;
    std::uint8_t type;
    std::uint16_t length;
  };
  const std::vector<Case> cases = {
      {{0x04, 0x10, 0x02}, true, 4, 0x0210},
      {{0x06, 0x05}, true, 6, 5},  // cut short: its missing byte is 0
      {{0x01}, true, 1, 0},
      {{}, false, 0, 0},
  };
  for (const Case& c : cases) {
    Session file(c.file);
    BlockHead head;
    EXPECT_EQ(ReadBlockHead(file.in, head), c.read) << c.file.size();
    EXPECT_EQ(head.type, c.type);
    EXPECT_EQ(head.length, c.length);
  }
  Session closed({0x01, 0x02, 0x03});
  closed.files.FileClose(closed.handle);
  BlockHead head;
  EXPECT_FALSE(ReadBlockHead(closed.in, head));
}

TEST(ContextBlockReader, SignExtendsOffsetsAndWritesItsBar) {
  Session file = AtBody(ContextBlock, {0x05, 0x00,          // count
                                       0xFF, 0xFF, 0xFF,    // -1
                                       0x00, 0x00, 0x00,    // 0
                                       0x05, 0x01, 0x00,    // 261
                                       0x00, 0x00, 0x80,    // bit 23 alone
                                       0xFF, 0xFF, 0x7F});  // largest positive
  ReadContextBlock(file.in, file.progress, file.tables);
  EXPECT_EQ(file.tables.ContextTable, (std::vector<std::int32_t>{-1, 0, 261, -8388608, 8388607}));
  EXPECT_EQ(file.ConsoleText(), "Context block: 5 pages found\r\n" + Bar(0) + Bar(10) + Bar(20) +
                                    Bar(30) + Bar(40) + "\r\n");
}

TEST(ContextBlockReader, CountZeroGivesAnEmptyLine) {
  Session file = AtBody(ContextBlock, {0x00, 0x00});
  ReadContextBlock(file.in, file.progress, file.tables);
  EXPECT_EQ(file.tables.ContextCount(), 0);
  EXPECT_EQ(file.ConsoleText(), "Context block: 0 pages found\r\n\r\n");
}

TEST(IndexBlockReader, PrefixCompression) {
  const std::string thirtyOne(31, 'x');
  Session file(HelpFileBuilder()
                   .IndexRaw({
                       {3, "Ab", 7, {}},  // K beyond the empty first keyword
                       {7, "c", 8, {}},   // K beyond "Ab": all of it
                       {0, "WriteLn", 9, {}},
                       {2, "ite", 10, {}},  // the entry byte 0x43
                       {0, "", 11, {}},     // L = 0, K = 0: empty
                       {0, "ABCDEFG", 12, {}},
                       {7, thirtyOne, 13, {}},  // K + L = 38
                       {5, "!", 14, {}},
                   })
                   .Build(),
               FirstBody());
  ReadIndexBlock(file.in, file.progress, file.tables);
  const std::vector<std::pair<std::uint16_t, std::string>> expected = {
      {7, "Ab"},
      {8, "Abc"},
      {9, "WriteLn"},
      {10, "Write"},
      {11, ""},
      {12, "ABCDEFG"},
      {13, ("ABCDEFG" + thirtyOne).substr(0, 34)},
      {14, "ABCDE!"},
  };
  ASSERT_EQ(file.tables.IndexCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(file.tables.IndexEntries[i].topic, expected[i].first) << i;
    EXPECT_EQ(file.tables.IndexEntries[i].keyword, expected[i].second) << i;
  }
}

TEST(IndexBlockReader, Transcript) {
  Session file(HelpFileBuilder().Index({{"Write", 1}, {"WriteLn", 2}}).Build(), FirstBody());
  ReadIndexBlock(file.in, file.progress, file.tables);
  EXPECT_EQ(file.ConsoleText(),
            "Index block:      2 items      78 bytes needed\r\n" + Bar(0) + Bar(25) + "\r\n");
}

TEST(IndexBlockReader, SummaryPaddingAndTrueProduct) {
  // The entries are missing from the file: each reads as an empty keyword of topic 0.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0x00, 0x00}, "Index block:      0 items       0 bytes needed\r\n"},
      {{0xE8, 0x03}, "Index block:   1000 items   39000 bytes needed\r\n"},
      {{0xFF, 0xFF}, "Index block:  65535 items 2555865 bytes needed\r\n"},
  };
  for (const auto& [body, summary] : cases) {
    Session file = AtBody(IndexBlock, body);
    ReadIndexBlock(file.in, file.progress, file.tables);
    EXPECT_EQ(file.ConsoleText().substr(0, summary.size()), summary);
    EXPECT_EQ(file.tables.IndexCount(), body[0] | body[1] << 8);
  }
}

TEST(IndexTagsBlockReader, TwoPassesWithTheirBars) {
  const std::string longName(40, 'n');
  Session file(
      HelpFileBuilder().Tags({{0x0102, "Guide", 0x55}, {7, "A"}, {8, ""}, {9, longName}}).Build(),
      FirstBody());
  ReadIndexTagsBlock(file.in, 9 + 5 + 4 + 44, file.progress, file.tables);
  // Counting bar: done 0, 9, 14, 18 of 62 bytes, on a bar 9 wide.
  auto counting = [](std::size_t dots) {
    return "IndexTags block [" + std::string(dots, '.') + std::string(9 - dots, ' ') + "]\r";
  };
  EXPECT_EQ(file.ConsoleText(), counting(0) + counting(1) + counting(2) + counting(2) +
                                    "IndexTags block [..........] 4 tags found     156 bytes "
                                    "needed\r\n" +
                                    Bar(0) + Bar(12) + Bar(25) + Bar(37) + "\r\n");
  ASSERT_EQ(file.tables.TagCount(), 4);
  EXPECT_EQ(file.tables.TagEntries[0].topic, 0x0102);
  EXPECT_EQ(file.tables.TagEntries[0].name, "Guide");
  EXPECT_EQ(file.tables.TagEntries[1].name, "A");
  EXPECT_EQ(file.tables.TagEntries[2].topic, 8);
  EXPECT_EQ(file.tables.TagEntries[2].name, "");
  EXPECT_EQ(file.tables.TagEntries[3].name, longName.substr(0, 34));
  // The reading pass starts again where the counting pass did.
  EXPECT_EQ(file.Position(), FirstBody() + 62);
}

TEST(IndexTagsBlockReader, EntryRunningPastTheBodyIsCountedAndReadFromWhatFollows) {
  // The body is declared 10 bytes long: the second entry starts inside it and ends behind it.
  Bytes body = {0x01, 0x00, 5, 'G', 'u', 'i', 'd', 'e', 0x00,  // 9 bytes
                0x02, 0x00, 3, 'T', 'w', 'o', 0x00};
  Session file(HelpFileBuilder().Block(IndexTagsBlock, body, 10).Build(), FirstBody());
  ReadIndexTagsBlock(file.in, 10, file.progress, file.tables);
  ASSERT_EQ(file.tables.TagCount(), 2);
  EXPECT_EQ(file.tables.TagEntries[1].topic, 2);
  EXPECT_EQ(file.tables.TagEntries[1].name, "Two");
}

TEST(IndexTagsBlockReader, EmptyBody) {
  Session file = AtBody(IndexTagsBlock, {});
  ReadIndexTagsBlock(file.in, 0, file.progress, file.tables);
  EXPECT_EQ(file.tables.TagCount(), 0);
  EXPECT_EQ(file.ConsoleText(),
            "IndexTags block [..........] 0 tags found       0 bytes needed\r\n\r\n");
}

TEST(TableBlocks, ALaterBlockReplacesTheTable) {
  HelpFileBuilder builder;
  builder.Context({10, 20, 30}).Index({{"One", 1}, {"Two", 2}}).Tags({{1, "A"}, {2, "B"}});
  builder.Context({40}).Index({{"Three", 3}}).Tags({{3, "C"}});
  Session file(builder.Build(), FirstBody() - 3);
  BlockHead head;
  while (ReadBlockHead(file.in, head)) {
    const std::int32_t next = file.Position() + head.length;
    if (head.type == ContextBlock) {
      ReadContextBlock(file.in, file.progress, file.tables);
    } else if (head.type == IndexBlock) {
      ReadIndexBlock(file.in, file.progress, file.tables);
    } else {
      ReadIndexTagsBlock(file.in, head.length, file.progress, file.tables);
    }
    file.files.FileSeek(file.handle, SeekMethod::FromStart, next);
  }
  EXPECT_EQ(file.tables.ContextTable, std::vector<std::int32_t>{40});
  ASSERT_EQ(file.tables.IndexCount(), 1);
  EXPECT_EQ(file.tables.IndexEntries[0].keyword, "Three");
  ASSERT_EQ(file.tables.TagCount(), 1);
  EXPECT_EQ(file.tables.TagEntries[0].name, "C");
}

TEST(CompressionBlockReader, ReadsFifteenBytesWhateverTheLength) {
  tph::NibbleTable table{};
  for (std::size_t n = 0; n < table.size(); ++n)
    table[n] = static_cast<std::uint8_t>('a' + n);
  Session file(HelpFileBuilder().Compression(table, 0x99).Raw({0x42}).Build(), FirstBody());
  ReadCompressionBlock(file.in, file.tables);
  EXPECT_EQ(file.tables.CompressionRecord[0], 0x99);
  for (std::size_t n = 0; n < table.size(); ++n)
    EXPECT_EQ(file.tables.Nibble(n), table[n]);
  EXPECT_EQ(file.ReadCounts(), std::vector<std::uint32_t>{15});
  EXPECT_EQ(file.ConsoleText(), "");
}

TEST(KeywordBlockReader, ReadsCountThenTargets) {
  // The reader ignores the block's length and takes 6 + 2 x count bytes.
  Session file = AtBody(KeywordBlock, {9, 9, 9, 9, 0x02, 0x00, 0x34, 0x12, 0xFF, 0xFF, 0x77});
  ObtainCrossRefList(file.refs);
  ReadKeywordBlock(file.in, file.refs);
  EXPECT_EQ(file.refs.CrossRefCount, 2);
  EXPECT_EQ(file.refs.CrossRefList[0], 0x1234);
  EXPECT_EQ(file.refs.CrossRefList[1], 0xFFFF);
  EXPECT_EQ(file.Position(), FirstBody() + 10);
  EXPECT_EQ(file.ConsoleText(), "");

  Session empty = AtBody(KeywordBlock, {1, 2, 3, 4, 0x00, 0x00, 0x05, 0x00});
  empty.refs.CrossRefCount = 7;
  ReadKeywordBlock(empty.in, empty.refs);
  EXPECT_EQ(empty.refs.CrossRefCount, 0);
  EXPECT_EQ(empty.ReadCounts(), std::vector<std::uint32_t>{6});
  EXPECT_EQ(empty.Position(), FirstBody() + 6);
}

// The search starts at entry 1, and the lowest matching index wins: topic 2 at entries 1 and 3
// gives "One". A topic found only in entry 0, or nowhere, gets the file's title.
TEST(TagNameLookup, FirstMatchFromEntryOneElseTheTitle) {
  struct Case {
    std::vector<std::pair<std::uint16_t, std::string>> tags;
    std::uint16_t topic;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{}, 0, "Title"},
      {{{5, "Only"}}, 5, "Title"},  // entry 0 is never searched
      {{{5, "Zero"}, {5, "One"}, {5, "Two"}}, 5, "One"},
      {{{1, "Zero"}, {2, "One"}, {3, "Two"}, {2, "Three"}}, 2, "One"},
      {{{1, "Zero"}, {2, "One"}, {3, "Two"}, {2, "Three"}}, 3, "Two"},
      {{{1, "Zero"}, {2, "One"}}, 4, "Title"},
      {{{1, "Zero"}, {0xFFFF, "Last"}}, 0xFFFF, "Last"},
  };
  for (const Case& c : cases) {
    document::HelpFile file;
    file.title = "Title";
    for (const auto& [topic, name] : c.tags)
      file.tags.push_back({topic, name});
    // The tags were filled in directly, so the lookup has to be built from them before TagName is
    // asked.
    file.BuildTagNames();
    EXPECT_EQ(file.TagName(c.topic), c.expected) << c.expected;
  }
  document::HelpFile unbuilt;
  unbuilt.title = "Title";
  EXPECT_EQ(unbuilt.TagName(3), "Title");
}

TEST(TableMemory, ARefusedTableIsARunStop203) {
  const std::vector<std::pair<std::uint8_t, Bytes>> blocks = {
      {ContextBlock, {0x01, 0x00, 0x05, 0x00, 0x00}},
      {IndexBlock, {0x01, 0x00, 0x01, 'A', 0x00, 0x00}},
      {IndexTagsBlock, {0x01, 0x00, 0x01, 'A', 0x00}},
  };
  for (const auto& [type, body] : blocks) {
    Session file = AtBody(type, body);
    MemoryRefusal refuseAll([](std::size_t, std::size_t) { return true; });
    try {
      if (type == ContextBlock) ReadContextBlock(file.in, file.progress, file.tables);
      if (type == IndexBlock) ReadIndexBlock(file.in, file.progress, file.tables);
      if (type == IndexTagsBlock) {
        ReadIndexTagsBlock(file.in, 5, file.progress, file.tables);
      }
      ADD_FAILURE() << "no stop for block type " << int{type};
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.Code(), 203);
    }
  }
  MemoryRefusal refuseAll([](std::size_t, std::size_t) { return true; });
  CrossRefs refs;
  EXPECT_THROW(ObtainCrossRefList(refs), RunStop);
}

}  // namespace
}  // namespace helpforge
