// Broken and crafted help files, each with the outcome it must have: the exit code, the
// console's summary lines, the pages written, and never a file outside the output directory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "helpfile/tables.h"

namespace helpforge::reliability {
namespace {

using tph::Bytes;
using tph::HelpFileBuilder;
using tph::TopicAt;

struct Outcome {
  int code = 0;
  std::string console;
  std::string directory;                     // the one output directory, empty when none
  std::map<std::string, std::string> pages;  // by file name inside it
  std::size_t written = 0;                   // " writing [" progress lines
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// Converts `file` and checks what holds for every file whatever it holds: a normal end or a
// rejection, and every output file directly inside the one output directory.
Outcome Convert(const Bytes& file, bool countOnly = false) {
  MemoryPlatform platform;
  platform.CountOutputOnly(countOnly);
  platform.KeepRequests(false);
  Outcome outcome;
  outcome.code = RunOn(platform, file);
  outcome.console = platform.ConsoleText();
  // From the topic loop's heading on: the title before it may hold any text but a line end.
  const std::size_t loop = outcome.console.find("\r\nContext pages generation\r\n");
  outcome.written =
      loop == std::string::npos ? 0 : Count(outcome.console.substr(loop), " writing [");
  EXPECT_TRUE(outcome.code == 0 || outcome.code == 1) << outcome.code;
  EXPECT_LE(platform.Directories().size(), 1u);
  if (!platform.Directories().empty()) outcome.directory = *platform.Directories().begin();
  for (const auto& [path, bytes] : platform.Files()) {
    if (path == kInput) continue;
    const std::size_t cut = path.find('\\');
    EXPECT_EQ(path.substr(0, cut), outcome.directory) << path;
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    EXPECT_EQ(name.find_first_of("\\/"), std::string::npos) << path;
    outcome.pages[name] = std::string(bytes.begin(), bytes.end());
  }
  if (outcome.code == 0) {
    EXPECT_EQ(outcome.console.substr(outcome.console.size() - 27), "Index generation... done.\r\n");
    // One page for each progress line of the topic loop, and the index page.
    EXPECT_EQ(outcome.pages.size(), outcome.written + 1);
    EXPECT_TRUE(outcome.pages.count("index.html"));
  } else {
    EXPECT_TRUE(outcome.pages.empty());
  }
  return outcome;
}

// A file with topics at known places, so that a prefix of it tells which pages it still holds.
struct Sample {
  Sample() {
    file.Compression();
    file.Context({TopicAt(0), TopicAt(1), -1, TopicAt(2)});
    file.Index({{"Alpha", 0}, {"Beta", 1}, {"Beta", 3}});
    file.Tags({{0, "Sample"}, {3, "Last"}});
    file.AddTopic("First \x02link\x02 page\r\n", {1});
    file.AddTopic(
        "\x05"
        "begin Write('x') end.\x05\r\n");
    file.AddTopic("\x14Third\x14 page with a longer text to decode\r\n", {0});
    bytes = file.Build();
  }
  HelpFileBuilder file;
  Bytes bytes;
};

TEST(Truncated, EveryPrefixOfAValidFile) {
  Sample sample;
  const Outcome whole = Convert(sample.bytes);
  ASSERT_EQ(whole.code, 0);
  ASSERT_EQ(whole.pages.size(), 4u);
  const std::size_t accepted = HelpFileBuilder().Build().size() - 1;  // the version is in
  const std::size_t tablesEnd = static_cast<std::size_t>(sample.file.TopicOffset(TopicAt(0)));
  // Where each topic's KeywordBlock ends; past it, that page is the whole file's page.
  const std::vector<std::pair<std::string, std::size_t>> topicEnds = {
      {"0000.html", static_cast<std::size_t>(sample.file.TopicOffset(TopicAt(1)))},
      {"0001.html", static_cast<std::size_t>(sample.file.TopicOffset(TopicAt(2)))},
      {"0003.html", sample.bytes.size()},
  };
  for (std::size_t size = 0; size <= sample.bytes.size(); ++size) {
    const Outcome cut = Convert(Bytes(sample.bytes.begin(), sample.bytes.begin() + size));
    ASSERT_EQ(cut.code, size < accepted ? 1 : 0) << size;
    if (size >= tablesEnd) {
      EXPECT_EQ(cut.directory, "Sample") << size;
      EXPECT_EQ(cut.pages.size(), 4u) << size;
      EXPECT_EQ(cut.pages.at("index.html"), whole.pages.at("index.html")) << size;
      for (const auto& [name, end] : topicEnds) {
        if (size >= end) {
          EXPECT_EQ(cut.pages.at(name), whole.pages.at(name)) << size << name;
        }
      }
    }
  }
}

TEST(BitFlips, AnyFlipAfterThePreambleStillConverts) {
  Sample sample;
  const std::size_t preamble = HelpFileBuilder().Build().size();
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> where(preamble, sample.bytes.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  std::uniform_int_distribution<int> flips(1, 6);
  for (int round = 0; round < 400; ++round) {
    Bytes flipped = sample.bytes;
    for (int n = flips(random); n > 0; --n)
      flipped[where(random)] ^= static_cast<std::uint8_t>(1 << bit(random));
    EXPECT_EQ(Convert(flipped, true).code, 0) << round;
  }
}

TEST(BitFlips, AFlipInTheSignatureOrVersionRejects) {
  Sample sample;
  const std::size_t preamble = HelpFileBuilder().Build().size();
  // The stamp's end, the 13 signature bytes and the version; the byte after is not examined.
  for (std::size_t at = preamble - 16; at < preamble - 1; ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes flipped = sample.bytes;
      flipped[at] ^= static_cast<std::uint8_t>(1 << bit);
      EXPECT_EQ(Convert(flipped).code, 1) << at << " " << bit;
    }
  }
}

// A topic text block of `body` that the ContextBlock names `topics` times.
Bytes SharedTopic(Bytes body, std::size_t topics, std::optional<std::uint16_t> length = {},
                  Bytes after = {}) {
  HelpFileBuilder file;
  file.Compression(tph::NibbleTable{0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  file.Context(std::vector<tph::ContextEntry>(topics, TopicAt(0)));
  file.AddRawTopic(std::move(body), {}, length);
  file.Raw(std::move(after));
  return file.Build();
}

// Text of the one topic's page: what the page holds between its "<pre>" and "</pre>".
std::string PageText(const Outcome& outcome, const std::string& name = "0000.html") {
  const std::string& page = outcome.pages.at(name);
  const std::size_t from = page.rfind("<pre>\r\n") + 7;
  return page.substr(from, page.rfind("</pre>") - from);
}

TEST(CraftedCounts, CountsFarLargerThanTheBody) {
  const struct {
    const char* name;
    Bytes file;
    std::string summary;
    std::size_t pages;
  } cases[] = {
      // The offsets the file does not hold read as 0: no topic has a page.
      {"65535 topics in 2 bytes", HelpFileBuilder().Block(ContextBlock, {0xFF, 0xFF}).Build(),
       "Context block: 65535 pages found\r\n", 1},
      // The entries are read from what follows: here nothing, so 65535 empty keywords.
      {"65535 index entries in 2 bytes", HelpFileBuilder().Block(IndexBlock, {0xFF, 0xFF}).Build(),
       "Index block:  65535 items ", 1},
      {"index entries read from the blocks after",
       HelpFileBuilder().Block(IndexBlock, {0xFF, 0xFF}).Block(7, Bytes(300, 0x41)).Build(),
       "Index block:  65535 items ", 1},
      // One tag claims 255 name bytes of a body of 4: it is counted and read from beyond.
      {"a tag longer than its block",
       HelpFileBuilder().Block(IndexTagsBlock, {0, 0, 0xFF, 'x'}).Block(7, Bytes(300, 'y')).Build(),
       "IndexTags block [..........] 1 tags found      39 bytes needed\r\n", 1},
      // A KeywordBlock naming 65535 targets in 6 bytes: the file ends, and every target is 0.
      {"65535 cross references",
       [] {
         const auto text = static_cast<std::int32_t>(HelpFileBuilder().Build().size() + 8);
         HelpFileBuilder file;
         file.Context({text});
         file.Block(TextBlock, tph::PackNibbles({15, 2, 0, 15, 1, 6, 15, 2, 0}));
         file.Block(KeywordBlock, {0, 0, 0, 0, 0xFF, 0xFF});
         return file.Build();
       }(),
       "Context block: 1 pages found\r\n", 2},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Convert(c.file);
    EXPECT_EQ(outcome.code, 0) << c.name;
    EXPECT_NE(outcome.console.find(c.summary), std::string::npos) << c.name;
    EXPECT_EQ(outcome.pages.size(), c.pages) << c.name;
  }
  const Outcome links = Convert(cases[4].file);
  EXPECT_EQ(PageText(links), "<a href=\"0000.html\">a</a>");
}

TEST(CraftedCounts, SixtyFiveThousandTopicsShareOneBlock) {
  const Outcome outcome =
      Convert(SharedTopic(tph::PackNibbles({1, 2, 3, 0}), 65535), /*countOnly=*/true);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_NE(outcome.console.find("Context block: 65535 pages found\r\n"), std::string::npos);
  EXPECT_EQ(outcome.pages.size(), 65536u);
  EXPECT_TRUE(outcome.pages.count("FFFE.html"));
}

// 0xFE is a repeat of count 15 whose nested code is the next nibble's: a chain of them.
Bytes RepeatChain(std::size_t links, std::uint8_t last) {
  Bytes body(links, 0xFE);
  body.push_back(last);
  return body;
}

// A chain whose block of 1 byte is the last thing in the file.
Bytes ChainAtTheEnd() {
  HelpFileBuilder file;
  file.Context({TopicAt(0)});
  file.AddRawTopic(RepeatChain(3, 0xFE), {}, 1);
  file.Build();
  file.TruncateAt(static_cast<std::size_t>(file.TopicOffset(TopicAt(0))) + 3 + 4);
  return file.Build();
}

TEST(CraftedText, RepeatChainsAndLongText) {
  const struct {
    const char* name;
    Bytes file;
    std::string text;  // the page text, when short enough to say
    bool cut;
    std::size_t length;  // the page text's size
  } cases[] = {
      {"one link", SharedTopic(RepeatChain(1, 0x01), 1), std::string(17, 'a'), false, 17},
      // Each link adds 16 copies: 65535 bytes of links would give a million, kept to 32767.
      {"a chain as long as a block", SharedTopic(RepeatChain(65534, 0x01), 1), "", true, 32767},
      // A chain begun in a block of 1 byte takes its links from the bytes after it.
      {"a chain ending past its block", SharedTopic(RepeatChain(3, 0x01), 1, 1),
       std::string(49, 'a'), false, 49},
      // Past 16 bytes beyond its block it gets the code 0 (no copies, a line end) and reads no
      // further: the 'a' at its end is never reached.
      {"a chain running past the bound", SharedTopic(RepeatChain(40, 0x01), 1, 1), "\r\n", false,
       2},
      {"a chain running past the file's end", ChainAtTheEnd(), "\r\n", false, 2},
      // Every 0 byte is two line ends.
      {"line ends far above the limit", SharedTopic(Bytes(30000, 0x00), 1), "", true, 32767},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Convert(c.file);
    ASSERT_EQ(outcome.code, 0) << c.name;
    ASSERT_EQ(outcome.pages.size(), 2u) << c.name;
    EXPECT_EQ(outcome.console.find("topic text cut to 32767 bytes") != std::string::npos, c.cut)
        << c.name;
    const std::string text = PageText(outcome);
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text) << c.name;
    }
    // Plain letters and line ends pass the page unchanged, so the page shows the decoded size.
    EXPECT_EQ(text.size(), c.length) << c.name;
  }
}

TEST(CraftedText, TokensLongerThanTheTokenBuffer) {
  const std::string identifier(5000, 'q');
  const std::string comment = "{" + std::string(9000, 'c') + "}";
  const std::string digits(6000, '7');
  const struct {
    const char* name;
    std::string code;
    std::string html;  // a piece the code block must hold
  } cases[] = {
      {"identifier", identifier, identifier},
      {"comment", comment, comment},
      {"string", "'" + std::string(4500, 's') + "'", std::string(4500, 's')},
      {"asm", "asm " + identifier + " end", identifier},
      // A digit run keeps its first 255 digits.
      {"number", digits, std::string(255, '7') + "<"},
  };
  for (const auto& c : cases) {
    HelpFileBuilder file;
    file.Compression();
    file.Context({TopicAt(0)});
    file.AddTopic("\x05" + c.code + "\x05\r\n");
    const Outcome outcome = Convert(file.Build());
    ASSERT_EQ(outcome.code, 0) << c.name;
    EXPECT_NE(outcome.pages.at("0000.html").find(c.html), std::string::npos) << c.name;
  }
}

TEST(HostileNames, EveryFileStaysInsideOneOutputDirectory) {
  const struct {
    std::string tag;
    std::string directory;
  } cases[] = {
      {"..", "GUIDE"},   {".", "GUIDE"},
      {"", "GUIDE"},     {"../../x", ".._.._x"},
      {"a/b", "a_b"},    {"\\\\server\\x", "__server_x"},
      {"C:\\x", "C:_x"}, {"a\x01\x1b[2Jb\x7f", "a__[2Jb_"},
      {"\r\n", "__"},    {"/", "_"},
  };
  for (const auto& c : cases) {
    HelpFileBuilder file;
    file.Compression();
    file.Context({TopicAt(0)});
    file.Tags({{0, c.tag}});
    file.AddTopic("page\r\n");
    const Outcome outcome = Convert(file.Build());
    EXPECT_EQ(outcome.code, 0) << c.tag;
    EXPECT_EQ(outcome.directory, c.directory) << c.tag;
    EXPECT_EQ(outcome.pages.size(), 2u) << c.tag;
  }
}

// No directory can take the name of a file that is there: the first page then has nowhere to
// go, and the directory's creation says why.
TEST(HostileNames, ATitleNamingTheHelpFileItselfStopsAtTheFirstPage) {
  HelpFileBuilder file;
  file.Context({TopicAt(0)});
  file.Tags({{0, kInput}});
  file.AddTopic("page\r\n");
  MemoryPlatform platform;
  EXPECT_EQ(RunOn(platform, file.Build()), 5);
  EXPECT_NE(platform.ConsoleText().find("Runtime error 5 at create directory " + kInput + "\\."),
            std::string::npos);
  EXPECT_TRUE(platform.Directories().empty());
  EXPECT_TRUE(OutputFiles(platform).empty());
}

}  // namespace
}  // namespace helpforge::reliability
