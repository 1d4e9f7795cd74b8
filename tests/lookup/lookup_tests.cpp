// The lookup through whole runs on the in-memory platform: which topic a word finds, what is
// shown, what goes wrong, and where the output goes on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "builder/screen_shapes.h"
#include "codepage/codepage.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "lookup/lookup.h"
#include "lookup_fixture.h"

namespace helpforge {
namespace {

using lookup_test::LookupGuide;
using lookup_test::WithoutOwnStyles;

// The columns a line of UTF-8 takes where every character is one wide.
std::size_t CodePoints(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

struct Finished {
  int code = 0;
  std::string out;
  std::string err;
};

Finished Start(MemoryPlatform& platform, std::vector<std::string> arguments) {
  if (!platform.HasFile("GUIDE.TPH")) platform.AddFile("GUIDE.TPH", LookupGuide());
  arguments.emplace_back("GUIDE.TPH");
  const int code = RunHelpForge(platform, arguments).exitCode;
  return {code, platform.ConsoleText(), platform.ErrorText()};
}

Finished Start(std::vector<std::string> arguments) {
  MemoryPlatform platform;
  return Start(platform, std::move(arguments));
}

const std::string WritePage =
    "Write procedure\n"
    "\n"
    "Writes values to a file; see WriteLn[1], Read[2] and WriteLn[1].\n"
    "Write(F, X);\n"
    "\n"
    "Links:\n"
    "  [1] 0x0001  WriteLn procedure\n"
    "  [2] 0x0002  Read procedure\n";

TEST(Lookup, FindsTheTopicOfAWord) {
  struct Row {
    std::vector<std::string> arguments;
    std::string firstLine;
  };
  const std::vector<Row> rows = {
      {{"--show", "Write"}, "Write procedure"},      // exact, before the keywords it starts
      {{"--show", "wRITEln"}, "WriteLn procedure"},  // case does not count
      {{"--show", "cafe"}, "Café au lait"},          // nor accents
      {{"--show", "CAFÉ"}, "Café au lait"},          // typed with one
      {{"--show", "Re"}, "Read procedure"},          // the only keyword that starts so
      {{"--show", "Wri", "--pick", "2"}, "WriteLn procedure"},  // one of several
      {{"--show", "Wri", "--pick", "3"}, "Write procedure"},
      {{"--topic", "2"}, "Read procedure"},
      {{"--topic", "0x0001"}, "WriteLn procedure"},
      {{"--topic", "0X3"}, "Café au lait"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.begin(), "-q");
    const Finished run = Start(arguments);
    EXPECT_EQ(run.code, 0) << row.arguments[1];
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), row.firstLine) << row.arguments[1];
    EXPECT_EQ(run.err, "") << row.arguments[1];
  }
}

TEST(Lookup, ShowsTheTextWithItsLinksListed) {
  EXPECT_EQ(Start({"--show", "write"}).out, WritePage);
  EXPECT_EQ(Start({"--show", "Rea"}).out, "Read procedure\n\nReads.\n");
  // The input named as an option, before the word: as completion reads the line.
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", LookupGuide());
  EXPECT_EQ(RunHelpForge(platform, std::vector<std::string>{"-i", "GUIDE.TPH", "--show", "Write"})
                .exitCode,
            0);
  EXPECT_EQ(platform.ConsoleText(), WritePage);
}

TEST(Lookup, ThroughTheCodePageGiven) {
  // Code page 866: 0x80 0x81 are the Cyrillic capitals А Б, 0xA0 0xA1 the small а б.
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0)});
  file.Index({{"\x80\x81", 0}});
  file.AddTopic("\x80\x81 \xA0\xA1\r\n");
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", file.Build());
  const Finished run = Start(platform, {"--codepage", "CP866", "--show", "аб"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "АБ аб\n");
}

TEST(Lookup, SeveralCandidatesAreANumberedList) {
  const Finished run = Start({"--show", "wri"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out,
            "'wri' has 3 candidates; choose one with --pick N:\n"
            "  1  Write    Write procedure\n"
            "  2  WriteLn  WriteLn procedure\n"
            "  3  Writing  Write procedure\n");
}

TEST(Lookup, CandidatesAndLinksOfOneHeadingAreToldApart) {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
  file.Index({{"Keys", 1}, {"Keys", 2}, {"Start", 0}});
  file.AddTopic(
      "Start\r\n\r\nSee \x02"
      "these\x02 and \x02those\x02.\r\n",
      {1, 2});
  file.AddTopic("Tastenk\x81rzel\r\n\r\nKeys of the editor.\r\n");
  file.AddTopic("Tastenk\x81rzel\r\n\r\nKeys of the menus.\r\n");
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", file.Build());
  EXPECT_EQ(Start(platform, {"--show", "Keys"}).out,
            "'Keys' has 2 candidates; choose one with --pick N:\n"
            "  1  Keys  Tastenk\xC3\xBCrzel (Keys of the editor.)\n"
            "  2  Keys  Tastenk\xC3\xBCrzel (Keys of the menus.)\n");
  const std::string page = Start(platform, {"--show", "Start"}).out;
  EXPECT_NE(page.find("Links:\n"
                      "  [1] 0x0001  Tastenk\xC3\xBCrzel (Keys of the editor.)\n"
                      "  [2] 0x0002  Tastenk\xC3\xBCrzel (Keys of the menus.)\n"),
            std::string::npos)
      << page;
}

TEST(Lookup, NothingToShowIsItsOwnExitCodeWithTheClosestKeywords) {
  struct Row {
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::vector<Row> rows = {
      {{"--show", "NoText"},
       "helpforge: keyword 'NoText' leads to topic 0x0004, which has no text\n"},
      {{"--show", "Wri", "--pick", "4"},
       "helpforge: no candidate 4: 'Wri' has 3; closest keywords: Write, WriteLn, Writing\n"},
      {{"--topic", "4"},
       "helpforge: topic 0x0004 has no text; nearest keywords: Café (0x0003), Evil←[2J←]0;owned• "
       "(0x0005), Read (0x0002), WriteLn (0x0001), Write (0x0000)\n"},
      {{"--topic", "0x10000"},
       "helpforge: topic 0x10000 is outside the table (the topics run from 0x0000 to 0x0005); "
       "nearest keywords: Evil←[2J←]0;owned• (0x0005), Café (0x0003), Read (0x0002), WriteLn "
       "(0x0001), Write (0x0000)\n"},
      // What was typed is shown with its control characters defused.
      {{"--show", "\x1b[2Jx\xc2\x9b"}, "helpforge: no keyword '\\033[2Jx\\x9b' in the index\n"},
  };
  for (const Row& row : rows) {
    const Finished run = Start(row.arguments);
    EXPECT_EQ(run.code, 16) << row.error;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.error);
  }
}

// A typo of exactly one keyword shows its topic, and standard error says which keyword it took
// unless -q keeps it quiet.
TEST(Lookup, ATypoOfOneKeywordShowsItsTopic) {
  const Finished said = Start({"--show", "Wrote"});
  EXPECT_EQ(said.code, 0);
  EXPECT_EQ(said.out, WritePage);
  EXPECT_EQ(said.err, "helpforge: no keyword 'Wrote' in the index; showing 'Write'\n");
  const Finished quiet = Start({"-q", "--show", "Wrote"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, WritePage);
  EXPECT_EQ(quiet.err, "");
}

// A method's keyword (`Refresh,TPanel`) is found as Object.Method, Object Method, Method Object
// and as stored; its name alone lists every object's, read as Object.Method; `--list` keeps the
// stored form.
TEST(Lookup, MethodKeywordsAreFoundAsObjectAndMethod) {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
  file.Index({{"Refresh,TPanel", 0}, {"Refresh,TSlider", 1}, {"Refresh, TPanel", 2}});
  file.AddTopic("Refresh method of the panel\r\n\r\nDraws it again.\r\n");
  file.AddTopic("Refresh method of the slider\r\n\r\nMoves its knob.\r\n");
  file.AddTopic("Not a method\r\n\r\nA blank after its comma.\r\n");
  const std::string panel = "Refresh method of the panel\n\nDraws it again.\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TPanel.Refresh", panel},
      {"tpanel.refresh", panel},
      {"TPanel Refresh", panel},
      {"Refresh TPanel", panel},
      {"Refresh,TPanel", panel},
      {"TSlider.Refresh", "Refresh method of the slider\n\nMoves its knob.\n"},
      {"TPanel.Ref", panel},
      {"Refresh",
       "'Refresh' has 3 candidates; choose one with --pick N:\n"
       "  1  TPanel.Refresh   Refresh method of the panel\n"
       "  2  TSlider.Refresh  Refresh method of the slider\n"
       "  3  Refresh, TPanel  Not a method\n"},
  };
  for (const auto& [query, page] : cases) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", file.Build());
    const Finished run = Start(platform, {"--show", query});
    EXPECT_EQ(run.code, 0) << query << ": " << run.err;
    EXPECT_EQ(run.out, page) << query;
  }
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", file.Build());
  EXPECT_EQ(Start(platform, {"--list"}).out, "Refresh,TPanel\nRefresh,TSlider\nRefresh, TPanel\n");
}

TEST(Lookup, ListsEveryKeywordOneALine) {
  const Finished run = Start({"--list"});
  EXPECT_EQ(run.code, 0);
  // The hostile keyword's ESC and BEL bytes come as the screen's symbols for them.
  EXPECT_EQ(run.out, "Café\nEvil←[2J←]0;owned•\nNoText\nRead\nWrite\nWriteLn\nWriting\n");
}

TEST(Lookup, UsageErrors) {
  const std::vector<std::vector<std::string>> rows = {
      {"--show", "Write", "--topic", "1"},
      {"--list", "--topic", "1"},
      {"--pick", "1"},
      {"--show", "Wri", "--pick", "0"},
      {"--show", "Wri", "--pick", "two"},
      {"--topic", "0x"},
      {"--topic", "-1"},
      {"--topic", "1x"},
      {"--show", ""},
      {"--show", "Write", "-f", "classic"},
      {"--list", "-o", "out"},
      {"--search", "Write", "--show", "Write"},
      {"--search", "Write", "--topic", "1"},
      {"--search", "Write", "--list"},
      {"--search", ""},
      {"--search", "Write", "--pick", "0"},
      {"--search", "Write", "-f", "json"},
  };
  for (const std::vector<std::string>& row : rows) {
    const Finished run = Start(row);
    EXPECT_EQ(run.code, 64) << row[0] << " " << row[1];
    EXPECT_EQ(run.out, "");
  }
}

// Standard output on a terminal: colour (unless NO_COLOR says otherwise) and the pager.
TEST(Lookup, OnATerminalColourAndThePager) {
  {
    MemoryPlatform platform;
    platform.SetTerminal(Streams::Channel::Output, true);
    const Finished run = Start(platform, {"--show", "Write"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(platform.PagersStarted().size(), 1u);
    EXPECT_EQ(platform.PagersStarted()[0].command, "less");
    EXPECT_FALSE(platform.PagersStarted()[0].throughShell);
    EXPECT_EQ(platform.PagersStarted()[0].less, "FRX");
    EXPECT_EQ(platform.PagerText(),
              "\x1b[1mWrite procedure\x1b[22m\n"
              "\n"
              "Writes \x1b[3mvalues\x1b[23m to a file; see \x1b[1;34mWriteLn\x1b[22;39m[1], "
              "\x1b[1;34mRead\x1b[22;39m[2] and \x1b[1;34mWriteLn\x1b[22;39m[1].\n"
              "\x1b[36mWrite(F, X);\x1b[39m\n"
              "\n"
              "Links:\n"
              "  [1] 0x0001  WriteLn procedure\n"
              "  [2] 0x0002  Read procedure\n");
    EXPECT_EQ(WithoutOwnStyles(platform.PagerText()), WritePage);
  }
  {
    // The user's own pager and LESS, as they set them.
    MemoryPlatform platform;
    platform.SetTerminal(Streams::Channel::Output, true);
    platform.SetEnvironment("PAGER", "more -s");
    platform.SetEnvironment("LESS", "-i");
    platform.SetEnvironment("NO_COLOR", "1");
    Start(platform, {"--show", "Write"});
    ASSERT_EQ(platform.PagersStarted().size(), 1u);
    EXPECT_EQ(platform.PagersStarted()[0].command, "more -s");
    EXPECT_TRUE(platform.PagersStarted()[0].throughShell);
    EXPECT_EQ(platform.PagersStarted()[0].less, "");
    EXPECT_EQ(platform.PagerText(), WritePage);
  }
  {
    // NO_COLOR set but empty asks for nothing; PAGER empty or cat means no pager.
    for (const std::string pager : {"", "cat"}) {
      MemoryPlatform platform;
      platform.SetTerminal(Streams::Channel::Output, true);
      platform.SetEnvironment("PAGER", pager);
      platform.SetEnvironment("NO_COLOR", "");
      const Finished run = Start(platform, {"--show", "Write"});
      EXPECT_TRUE(platform.PagersStarted().empty());
      EXPECT_NE(run.out.find("\x1b[1m"), std::string::npos);
    }
  }
  {
    // No pager to be had: the page goes to the terminal itself.
    MemoryPlatform platform;
    platform.SetTerminal(Streams::Channel::Output, true);
    platform.SetPagerMissing(true);
    const Finished run = Start(platform, {"--show", "Write"});
    EXPECT_EQ(platform.PagersStarted().size(), 1u);
    EXPECT_EQ(WithoutOwnStyles(run.out), WritePage);
  }
  {
    // Through a pipe or into a file: neither, whatever the environment says.
    MemoryPlatform platform;
    platform.SetEnvironment("PAGER", "less");
    platform.SetTerminal(Streams::Channel::Error, true);
    const Finished run = Start(platform, {"--show", "Write"});
    EXPECT_TRUE(platform.PagersStarted().empty());
    EXPECT_EQ(run.out, WritePage);
  }
}

TEST(Lookup, NoHelpFileTextReachesTheTerminalAsAControl) {
  MemoryPlatform platform;
  platform.SetTerminal(Streams::Channel::Output, true);
  platform.SetEnvironment("PAGER", "");
  const Finished run = Start(platform, {"--show", "evil"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(WithoutOwnStyles(run.out), "Evil ←[31mred←[0m\n\nThe bell • and ←[2J a clear.\n");
  // Nor through a search's list, its heading and its line of text.
  MemoryPlatform searched;
  searched.SetTerminal(Streams::Channel::Output, true);
  searched.SetEnvironment("PAGER", "");
  const Finished search = Start(searched, {"--search", "bell"});
  EXPECT_EQ(search.code, 0);
  EXPECT_EQ(WithoutOwnStyles(search.out),
            "'bell' matches 1 topic; choose one with --pick N:\n"
            "  1  0x0005  Evil ←[31mred←[0m\n"
            "             The bell • and ←[2J a clear.\n");
}

TEST(Lookup, ReadsOnlyTheTopicsItShows) {
  // A long topic between the tables and the one shown, that nothing shown links to.
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
  file.Index({{"Long", 0}, {"Short", 1}});
  std::string longText = "Long topic\r\n";
  for (int line = 0; line < 2000; ++line)
    longText += "A line of the long topic, " + std::to_string(line) + ".\r\n";
  file.AddTopic(longText);
  file.AddTopic("Short topic\r\n\r\nSee \x02the third\x02.\r\n", {2});
  file.AddTopic("Third topic\r\n");
  const tph::Bytes bytes = file.Build();
  const auto longTopic = static_cast<std::size_t>(file.TopicOffset(tph::TopicAt(1)) -
                                                  file.TopicOffset(tph::TopicAt(0)));
  ASSERT_GT(longTopic, bytes.size() / 2);

  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", bytes);
  const Finished run = Start(platform, {"--show", "short"});
  EXPECT_EQ(run.out, "Short topic\n\nSee the third[1].\n\nLinks:\n  [1] 0x0002  Third topic\n");
  std::size_t bytesRead = 0;
  for (const Request& request : platform.Requests()) {
    if (request.kind == RequestKind::Read) bytesRead += request.count;
  }
  // Reads ask for whole buffers, a little past a block's end; never for the long topic.
  EXPECT_LT(bytesRead, bytes.size() - longTopic / 2);
}

TEST(Lookup, ATopicWithoutAHeadingGoesByItsTagElseItsNumber) {
  struct Row {
    bool tagged;
    std::string input;
    std::string links;
  };
  const std::vector<Row> rows = {
      // The tag's TAB as its screen symbol; no tag, its number, as the site names it.
      {true, "GUIDE.TPH", "  [1] 0x0001  Tab\u25CBTag\n  [2] 0x0002  Topic 0x0002\n"},
      // The file's name, a control in it, is never a topic's name.
      {false, "G\x1BX.TPH", "  [1] 0x0001  Topic 0x0001\n  [2] 0x0002  Topic 0x0002\n"},
  };
  for (const Row& row : rows) {
    tph::HelpFileBuilder file;
    file.Compression();
    file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
    file.Index({{"Start", 0}});
    if (row.tagged) file.Tags({{0, "Guide\x81 \x81"}, {1, "Tab\tTag"}});
    file.AddTopic("Start\r\n\r\n\x02One\x02 \x02two\x02\r\n", {1, 2});
    file.AddTopic("\xDB\r\n");
    file.AddTopic("\r\n");
    MemoryPlatform platform;
    platform.AddFile(row.input, file.Build());
    const std::vector<std::string> arguments = {"--show", "start", row.input};
    RunHelpForge(platform, arguments);
    EXPECT_EQ(platform.ConsoleText(), "Start\n\nOne[1] two[2]\n\nLinks:\n" + row.links)
        << row.input;
  }
}

// A topic of every shape: a paragraph the screen broke, a section, a list, code and a table.
tph::Bytes Shapes() {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0), tph::TopicAt(1)});
  file.Index({{"Shapes", 0}});
  file.AddTopic(
      "Shapes\r\n"
      "\r\n"
      "The quick brown fox jumps over the lazy dog and runs far away from\r\n"
      "here to the \x02river\x02 where it drinks some \x14"
      "cold water\x14 and sleeps.\r\n"
      "\r\n"
      "Options\r\n"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\r\n"
      "\xFE One item that is long enough to wrap at forty columns\r\n"
      "  \xFE Nested\r\n"
      "\xFE Two\r\n"
      "\r\n"
      "\x05"
      "begin\r\n  X := 1;\r\nend.\x05\r\n"
      "\r\n"
      "\xB3 Name \xB3 Value of the column that goes on past forty \xB3\r\n",
      {1});
  file.AddTopic("River\r\n");
  return file.Build();
}

// Every blank of help text counts as one, a no-break space too: the lines of a paragraph or an
// item lose those at their ends (a paragraph's first line keeps its indentation), and a
// section's heading and a hit's line of text make one space of each run. One inside a line of
// a paragraph stays.
TEST(Lookup, EveryBlankOfHelpTextIsABlank) {
  struct Row {
    std::string text;  // topic 0's, which the keyword "Blanks" leads to
    std::vector<std::string> arguments;
    std::string out;
  };
  const std::string filled = "The quick brown fox jumps over the lazy dog and runs far away\xFF";
  const std::vector<Row> rows = {
      {"Blanks\r\n\r\n\xFFOne\xFF\r\n\r\n\xFE Item\xFF\r\n",
       {"--show", "blanks"},
       "Blanks\n\n\u00A0One\n\n- Item\n"},
      {"Blanks\r\n\r\n" + filled + "\r\n\xFF from\xFFhere.\r\n",
       {"--show", "blanks"},
       "Blanks\n\nThe quick brown fox jumps over the lazy dog and runs far away from\u00A0here.\n"},
      {"Blanks\r\n\r\nFirst\xFFpart\r\n\xCD\xCD\xCD\r\nText\r\n",
       {"--show", "blanks"},
       "Blanks\n\nFirst part\nText\n"},
      {"Blanks\r\n\r\nalpha\xFF\xFF\r\n\xFF"
       "beta\r\n",
       {"--search", "beta"},
       "'beta' matches 1 topic; choose one with --pick N:\n  1  0x0000  Blanks\n"
       "             alpha **beta**\n"},
  };
  for (const Row& row : rows) {
    tph::HelpFileBuilder file;
    file.Compression();
    file.Context({tph::TopicAt(0)});
    file.Index({{"Blanks", 0}});
    file.AddTopic(row.text);
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", file.Build());
    const Finished run = Start(platform, row.arguments);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, row.out) << row.text;
  }
}

// Paragraphs and lists wrapped to the width (COLUMNS, else the terminal's, else 80), bullets
// of a terminal's or a pipe's, layout and code as they stand.
TEST(Lookup, TheTextFitsTheScreen) {
  const std::string links = "\nLinks:\n  [1] 0x0001  River\n";
  const std::string layout =
      "\nbegin\n  X := 1;\nend.\n\n"
      "\xE2\x94\x82 Name \xE2\x94\x82 Value of the column that goes on past forty "
      "\xE2\x94\x82\n";
  struct Row {
    std::string columns;     // COLUMNS; unset where empty
    std::uint32_t terminal;  // the terminal's width; 0: a pipe
    std::string page;
  };
  const std::vector<Row> rows = {
      {"", 0,
       "Shapes\n\nThe quick brown fox jumps over the lazy dog and runs far away from here to the\n"
       "river[1] where it drinks some cold water and sleeps.\n\nOptions\n"
       "- One item that is long enough to wrap at forty columns\n  - Nested\n- Two\n" +
           layout + links},
      {"40", 0,
       "Shapes\n\nThe quick brown fox jumps over the lazy\ndog and runs far away from here to the\n"
       "river[1] where it drinks some cold water\nand sleeps.\n\nOptions\n"
       "- One item that is long enough to wrap\n  at forty columns\n  - Nested\n- Two\n" +
           layout + links},
      {"wide", 0, ""},  // not a number: 80
      {"", 40, ""},     // the terminal's own width
      {"40", 120, ""},  // COLUMNS first
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Shapes());
    if (!row.columns.empty()) platform.SetEnvironment("COLUMNS", row.columns);
    if (row.terminal != 0) {
      platform.SetTerminal(Streams::Channel::Output, true);
      platform.SetOutputColumns(row.terminal);
      platform.SetEnvironment("PAGER", "");
    }
    const Finished run = Start(platform, {"--show", "shapes"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::string page = WithoutOwnStyles(run.out);
    for (std::size_t at = page.find("\u2022"); at != std::string::npos; at = page.find("\u2022"))
      page.replace(at, 3, "-");
    const std::string expected =
        !row.page.empty() ? row.page : rows[row.columns == "wide" ? 0 : 1].page;
    EXPECT_EQ(page, expected) << row.columns << " " << row.terminal;
  }
}

// Each of `shapes` (the topics of `file` in order) as `--topic` shows it at 60 and at 100
// columns.
struct ShapeRow {
  std::string_view shape;
  std::string at60;
  std::string at100;  // where it differs
};
void ExpectShapesAtSixtyAndAHundred(const tph::Bytes& file,
                                    const std::vector<tph::ScreenShape>& shapes,
                                    const std::vector<ShapeRow>& rows) {
  ASSERT_EQ(rows.size(), shapes.size());
  for (std::size_t topic = 0; topic < shapes.size(); ++topic) {
    const ShapeRow& row = rows[topic];
    ASSERT_EQ(row.shape, shapes[topic].name);
    for (const std::string_view columns : {"60", "100"}) {
      MemoryPlatform platform;
      platform.AddFile("GUIDE.TPH", file);
      platform.SetEnvironment("COLUMNS", std::string(columns));
      const Finished run = Start(platform, {"--topic", std::to_string(topic)});
      ASSERT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(run.out, columns == "60" || row.at100.empty() ? row.at60 : row.at100)
          << row.shape << " at " << columns;
    }
  }
}

// Where the columns carry the meaning (a frame, an inheritance diagram, columns that line up)
// a link is only coloured, each line as wide as the author's, and the line after the block
// numbers its links as the list of links does; a paragraph keeps its inline marks.
TEST(Lookup, LinksInLayoutLeaveItsColumnsAlone) {
  struct Row {
    std::string_view shape;
    std::string_view title;              // the topic's first lines, where the text has none
    std::string text;                    // each \x02 pair a link
    std::vector<std::uint16_t> targets;  // of the links in order: topic 1 "One", 2 "Two"
    std::string page;                    // as shown after the title
    std::string_view columns = {};       // COLUMNS; unset where empty
  };
  const std::vector<Row> rows = {
      {"frame that holds the title and more",
       "",
       "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n"
       "\xB3 Marks   \xB3\r\n"
       "\xB3 see \x02One\x02 \xB3\r\n"
       "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n",
       {1},
       "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
       "\u2502 Marks   \u2502\n"
       "\u2502 see One \u2502\n"
       "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n"
       "  [1] One\n\nLinks:\n  [1] 0x0001  One\n"},
      {"frame",
       "Marks\r\n\r\n",
       "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n"
       "\xB3 see \x02One\x02 \xB3\r\n"
       "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n",
       {1},
       "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
       "\u2502 see One \u2502\n"
       "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518\n"
       "  [1] One\n\nLinks:\n  [1] 0x0001  One\n"},
      {"inheritance diagram",
       "Marks\r\n\r\n",
       "\xC3\xC4\x02One\x02\r\n"
       "\xB3 \xC0\xC4\x02Two\x02\r\n"
       "\xC0\xC4\x02One\x02\r\n",
       {1, 2, 1},
       "\u251C\u2500One\n\u2502 \u2514\u2500Two\n\u2514\u2500One\n  [1] One  [2] Two\n"
       "\nLinks:\n  [1] 0x0001  One\n  [2] 0x0002  Two\n"},
      {"columns with bars and no rule",
       "Marks\r\n\r\n",
       "Code \xB3 Meaning\r\n"
       "  2  \xB3 \x02Two\x02 here\r\n"
       "  3  \xB3 \x02One\x02 there\r\n",
       {2, 1},
       "Code \u2502 Meaning\n  2  \u2502 Two here\n  3  \u2502 One there\n  [1] Two  [2] One\n"
       "\nLinks:\n  [1] 0x0002  Two\n  [2] 0x0001  One\n"},
      {"paragraph",
       "Marks\r\n\r\n",
       "See \x02One\x02 and \x02Two\x02.\r\n",
       {1, 2},
       "See One[1] and Two[2].\n\nLinks:\n  [1] 0x0001  One\n  [2] 0x0002  Two\n"},
      {"columns wider than the screen",
       "Marks\r\n\r\n",
       "Code \xB3 Meaning\r\n"
       "  2  \xB3 \x02Two\x02 here\r\n"
       "  3  \xB3 \x02One\x02 there\r\n",
       {2, 1},
       "Code \u2502 Meaning\n  2  \u2502 Two here\n  3  \u2502 One there\n  [1] Two\n  [2] One\n"
       "\nLinks:\n  [1] 0x0002  Two\n  [2] 0x0001  One\n",
       "12"},
  };
  for (const Row& row : rows) {
    tph::HelpFileBuilder file;
    file.Compression();
    file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
    file.Index({{"Marks", 0}});
    file.AddTopic(std::string(row.title) + row.text, row.targets);
    file.AddTopic("One\r\n\r\nFirst.\r\n");
    file.AddTopic("Two\r\n\r\nSecond.\r\n");
    for (const bool terminal : {false, true}) {
      MemoryPlatform platform;
      platform.AddFile("GUIDE.TPH", file.Build());
      platform.SetTerminal(Streams::Channel::Output, terminal);
      platform.SetEnvironment("PAGER", "");
      if (!row.columns.empty()) platform.SetEnvironment("COLUMNS", std::string(row.columns));
      const Finished run = Start(platform, {"--show", "Marks"});
      ASSERT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(WithoutOwnStyles(run.out), "Marks\n\n" + row.page) << row.shape << " " << terminal;
      if (terminal) {
        EXPECT_NE(run.out.find("\x1b[1;34mOne\x1b[22;39m"), std::string::npos) << row.shape;
      }
      // A code page 437 byte is one column, and so is each character shown for it.
      std::string_view source = row.text;
      std::string_view shown = std::string_view(run.out).substr(run.out.find("\n\n") + 2);
      for (std::size_t end = source.find("\r\n");
           row.shape != "paragraph" && end != std::string::npos;
           source.remove_prefix(end + 2), end = source.find("\r\n")) {
        const std::string_view line = source.substr(0, end);
        const std::string out = WithoutOwnStyles(std::string(shown.substr(0, shown.find('\n'))));
        shown.remove_prefix(shown.find('\n') + 1);
        EXPECT_EQ(CodePoints(out), line.size() - std::count(line.begin(), line.end(), '\x02'))
            << row.shape << " " << terminal << ": " << out;
      }
    }
  }
}

// The shapes of real screens that read as text, in one help file, as `--topic` shows them at 60
// and at 100 columns: text reflowed to the width, menu paths inside it, pictures, columns and
// programs as they stand.
TEST(Lookup, ScreenShapesAtSixtyAndAHundredColumns) {
  const std::vector<ShapeRow> rows = {
      {"menu path in a sentence",
       "Menus\n\nChoose Tools\xE2\x94\x82Options to change the colours.\n", ""},
      {"menu path as the title", "Tools\xE2\x94\x82Options\n\nChanges the colours.\n", ""},
      {"menu path as a section", "Menus\n\nFile \xE2\x94\x82 Open\nOpens a file.\n", ""},
      {"bars that line up", "Keys\n\nKey \xE2\x94\x82 Does\nF1  \xE2\x94\x82 Help\n", ""},
      {"blanks doubled", "Leaving\n\nUse the Exit procedure, or Halt.\n", ""},
      {"emphasis padded", "Halting\n\nCall Halt to stop the program.\n", ""},
      {"columns of two blanks", "Keys\n\nF1 \xE2\x94\x82 Help\nF2 \xE2\x94\x82 Save\n", ""},
      {"list box picture",
       "The file "
       "list\n\n\xE2\x94\x8C\xE2\x94\x80Name\xE2\x94\x80\xE2\x94\x80Size\xE2\x94\x80\xE2\x94\x90\n"
       "\xE2\x94\x82          "
       "\xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98\n\nShows the files.\n",
       ""},
      {"dialog picture",
       "The Open dialog\n\n\xE2\x95\x94\xE2\x95\x90 Open \xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91 "
       "[X] Read \xE2\x95\x91\n\xE2\x95\x91 [ OK ]   "
       "\xE2\x95\x91\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D\n\nOpens a file.\n",
       ""},
      {"title box", "Name\n\nBody.\n", ""},
      {"program",
       "DEMO.PAS\n\n{DEMO.PAS}\nuses Crt;\nvar I: Integer;\nbegin\n  for I := 1 to 3 do "
       "WriteLn('Line ', I);\nend.\n",
       ""},
      {"program under a title",
       "Example\n\nprogram Demo;\nuses Crt;\nvar I: Integer;\nbegin\n  for I := 1 to 3 do "
       "WriteLn('Line ', I);\nend.\n",
       ""},
      {"program unfinished", "Example\n\nprogram Demo;\nbegin\n", ""},
      {"first line runs on",
       "The panel lists every open file with its\n\nThe panel lists every open file with its size "
       "and the time\nit was saved. When the panel has the focus[1], the chosen\nfile is drawn in "
       "the selection colour.\n\nLinks:\n  [1] 0x0012  Target\n",
       "The panel lists every open file with its\n\nThe panel lists every open file with its size "
       "and the time it was saved. When the panel has the\nfocus[1], the chosen file is drawn in "
       "the selection colour.\n\nLinks:\n  [1] 0x0012  Target\n"},
      {"title over a small letter",
       "Division durch Null (Laufzeitfehler 200)\n\nwird gemeldet, wenn ein Programm eine Zahl "
       "durch null teilt,\nganz gleich wie.\n",
       "Division durch Null (Laufzeitfehler 200)\n\nwird gemeldet, wenn ein Programm eine Zahl "
       "durch null teilt, ganz gleich wie.\n"},
      {"half-block rule over the title", "Rules\n\nBody text.\n", ""},
      {"label under the title", "Notes\n\nNote:\nRead this first.\n", ""},
      {"narrow paragraph beside a wide one",
       "Panel\n\nA help text wrapped for the full screen fills its lines up\nto the last column, "
       "so that each line but the last runs on\ninto the next one, as here.\n\nDetails:\nThe panel "
       "lists every open file with its size and the time\nit was saved. When the panel has the "
       "focus[1], the chosen\nfile is drawn in the selection colour.\n\nLinks:\n  [1] 0x0012  "
       "Target\n",
       "Panel\n\nA help text wrapped for the full screen fills its lines up to the last column, so "
       "that each line but\nthe last runs on into the next one, as here.\n\nDetails:\nThe panel "
       "lists every open file with its size and the time it was saved. When the panel has "
       "the\nfocus[1], the chosen file is drawn in the selection colour.\n\nLinks:\n  [1] 0x0012  "
       "Target\n"},
  };
  ExpectShapesAtSixtyAndAHundred(tph::ScreenShapesHelpFile(), tph::ScreenShapes(), rows);
}

// Tables and numbered lists as `--topic` shows them at 60 and 100 columns: columns between bars,
// narrowed and wrapped where the screen is too narrow, a rule under the header; numbered items
// with their own numbers.
TEST(Lookup, TablesAndNumberedListsAtSixtyAndAHundredColumns) {
  const std::vector<ShapeRow> rows = {
      {"grid",
       "Keys\n\nKey    \xE2\x94\x82 With the mouse             \xE2\x94\x82 What it "
       "does\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\nCtrl+K \xE2\x94\x82 Click the K button in the  \xE2\x94\x82 Marks "
       "the current line\n       \xE2\x94\x82 frame                      \xE2\x94\x82\nCtrl+U "
       "\xE2\x94\x82 Click U                    \xE2\x94\x82 Undoes the last edit\n  [1] "
       "U\n\nLinks:\n  [1] 0x000A  Target\n",
       "Keys\n\nKey    \xE2\x94\x82 With the mouse                  \xE2\x94\x82 What it "
       "does\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\nCtrl+K "
       "\xE2\x94\x82 Click the K button in the frame \xE2\x94\x82 Marks the current line\nCtrl+U "
       "\xE2\x94\x82 Click U                         \xE2\x94\x82 Undoes the last edit\n  [1] "
       "U\n\nLinks:\n  [1] 0x000A  Target\n"},
      {"grid in a frame",
       "Errors\n\nNo \xE2\x94\x82 "
       "Text\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\n2  \xE2\x94\x82 Gone\n3  \xE2\x94\x82 Bad\n",
       ""},
      {"aligned columns",
       "Strings\n\nTrim \xE2\x94\x82 Function \xE2\x94\x82 Removes the blanks around a "
       "string.\nPad  \xE2\x94\x82 Function \xE2\x94\x82 Fills a string to a length.\n",
       ""},
      {"aligned under an underline",
       "Kinds\n\nName \xE2\x94\x82 "
       "Kind\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\nTrim \xE2\x94\x82 Function\nPad  \xE2\x94\x82 Function\n",
       ""},
      {"wide grid",
       "Codes\n\nCode \xE2\x94\x82 Name of the     \xE2\x94\x82 Where it is      \xE2\x94\x82 What "
       "to do about\n     \xE2\x94\x82 error           \xE2\x94\x82 reported         \xE2\x94\x82 "
       "it\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\n150  \xE2\x94\x82 Disk is         \xE2\x94\x82 When a file is   "
       "\xE2\x94\x82 Remove the write\n     \xE2\x94\x82 write-protected \xE2\x94\x82 written      "
       "    \xE2\x94\x82 protection\n152  \xE2\x94\x82 Drive not ready \xE2\x94\x82 When a drive "
       "is  \xE2\x94\x82 Close the\n     \xE2\x94\x82                 \xE2\x94\x82 read            "
       " \xE2\x94\x82 drive's door\n",
       "Codes\n\nCode \xE2\x94\x82 Name of the error       \xE2\x94\x82 Where it is reported   "
       "\xE2\x94\x82 What to do about "
       "it\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94"
       "\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\n150  \xE2\x94\x82 Disk is "
       "write-protected \xE2\x94\x82 When a file is written \xE2\x94\x82 Remove the write "
       "protection\n152  \xE2\x94\x82 Drive not ready         \xE2\x94\x82 When a drive is read   "
       "\xE2\x94\x82 Close the drive's door\n"},
      {"pipe in a cell",
       "Operators\n\nSign \xE2\x94\x82 Means\na|b  \xE2\x94\x82 either\na&b  \xE2\x94\x82 both\n",
       ""},
      {"code with aligned comments",
       "Example\n\n  X := 1;      { the first }\n  Y := X;      { the second }\n", ""},
      {"grid without a rule",
       "Keys\n\n Key \xE2\x94\x82 Does\n F1  \xE2\x94\x82 Help\n F2  \xE2\x94\x82 Save\n", ""},
      {"numbered list",
       "Steps\n\n1. Open the file.\n2. Save it under a new name:\n  - as text\n  - as code\n3) "
       "Close it.\n",
       ""},
      {"numbers out of sequence", "Steps\n\n1. Open the file.\n3. Close it.\n", ""},
  };
  ExpectShapesAtSixtyAndAHundred(tph::TableShapesHelpFile(), tph::TableShapes(), rows);
}

// On a terminal: sections bold, bullets of their own, and every line of code in its colour
// from its start to its end, as less -R resets the colour at each line end.
TEST(Lookup, OnATerminalEveryLineKeepsItsStyles) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", Shapes());
  platform.SetTerminal(Streams::Channel::Output, true);
  platform.SetOutputColumns(40);
  platform.SetEnvironment("PAGER", "");
  const Finished run = Start(platform, {"--show", "shapes"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("\n\x1b[1mOptions\x1b[22m\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\u2022 One item"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  \u2022 Nested\n"), std::string::npos) << run.out;
  for (const std::string line : {"begin", "  X := 1;", "end."})
    EXPECT_NE(run.out.find("\n\x1b[36m" + line + "\x1b[39m\n"), std::string::npos) << line;
  // Italics in their own sequences; every line closes what it opens.
  EXPECT_NE(run.out.find("\x1b[3mcold water\x1b[23m"), std::string::npos) << run.out;
  for (std::size_t start = 0, end = 0; start < run.out.size(); start = end + 1) {
    end = run.out.find('\n', start);
    const std::string line = run.out.substr(start, end - start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\x1b') % 2, 0) << line;
  }
}

// Whatever the file holds, a lookup ends with an answer, a rejection or "nothing to show",
// writes no file, and lets no control character through but its own styles.
void ExpectContained(const tph::Bytes& file, const std::vector<std::string>& arguments,
                     const std::string& what) {
  MemoryPlatform platform;
  platform.KeepRequests(false);
  platform.SetTerminal(Streams::Channel::Output, true);
  platform.SetEnvironment("PAGER", "");
  platform.AddFile("GUIDE.TPH", file);
  const Finished run = Start(platform, arguments);
  EXPECT_TRUE(run.code == 0 || run.code == 1 || run.code == 16) << what << ": " << run.code;
  EXPECT_EQ(platform.Files().size(), 1u) << what;
  EXPECT_TRUE(platform.Directories().empty()) << what;
  const std::string shown = WithoutOwnStyles(run.out) + run.err;
  for (const char ch : shown) {
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(byte >= 0x20 || ch == '\n' || ch == '\t') << what << ": byte " << int{byte};
  }
}

const std::vector<std::vector<std::string>> LookupLines = {
    {"--show", "Write"}, {"--show", "w"}, {"--show", "Read.procedure"}, {"--topic", "0"},
    {"--topic", "5"},    {"--list"},      {"--search", "writes a"}};

TEST(LookupReliability, EveryPrefixOfTheFile) {
  const tph::Bytes whole = LookupGuide();
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const tph::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    for (const std::vector<std::string>& arguments : LookupLines)
      ExpectContained(cut, arguments, arguments[0] + " at size " + std::to_string(size));
  }
}

TEST(LookupReliability, BitFlipsAfterThePreamble) {
  const tph::Bytes whole = LookupGuide();
  const std::size_t preamble = tph::HelpFileBuilder().Build().size();
  std::mt19937 random(20261223);
  std::uniform_int_distribution<std::size_t> where(preamble, whole.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int round = 0; round < 300; ++round) {
    tph::Bytes flipped = whole;
    for (int n = 0; n < 4; ++n)
      flipped[where(random)] ^= static_cast<std::uint8_t>(1u << bit(random));
    for (const std::vector<std::string>& arguments : LookupLines)
      ExpectContained(flipped, arguments, arguments[0] + " in round " + std::to_string(round));
  }
}

// Each request of a lookup failing in turn: the run ends with the failure's own code and its
// message, or, where the reader takes a failed read for the end of the file, as it would end
// on a shorter file. A search that matches on a second thread ends each run as one thread does.
TEST(LookupReliability, EachRequestFailingInTurn) {
  const std::vector<std::vector<std::string>> requests = {{"--show", "Write"},
                                                          {"-j", "1", "--search", "Write"}};
  for (const std::vector<std::string>& arguments : requests) {
    MemoryPlatform first;
    Start(first, arguments);
    const std::size_t count = first.Requests().size();
    ASSERT_GT(count, 3u);
    for (std::size_t failing = 0; failing < count; ++failing) {
      const auto run = [&](const std::vector<std::string>& given) {
        MemoryPlatform platform;
        platform.AddFile("GUIDE.TPH", LookupGuide());
        platform.SetFailureRule([failing](const Request&, std::size_t number) {
          return number == failing ? Failure(5) : Failure();
        });
        const Finished finished = Start(platform, given);
        EXPECT_TRUE(platform.Directories().empty());
        return finished;
      };
      const Finished one = run(arguments);
      if (one.code != 0) {
        EXPECT_TRUE(one.code == 1 || one.code == 5 || one.code == 16)
            << failing << ": " << one.code;
        EXPECT_EQ(one.err.rfind("helpforge: ", 0), 0u) << failing;
      }
      if (arguments[0] != "-j") continue;
      std::vector<std::string> two = arguments;
      two[1] = "2";
      const Finished behind = run(two);
      EXPECT_EQ(behind.code, one.code) << failing;
      EXPECT_EQ(behind.out, one.out) << failing;
      EXPECT_EQ(behind.err, one.err) << failing;
    }
  }
}

TEST(LookupKeywords, ShownWordDefusesControls) {
  EXPECT_EQ(lookup::ShownWord("Caf\xc3\xa9"), "Café");
  EXPECT_EQ(lookup::ShownWord("a\x1b"
                              "b\x7f"
                              "c\xc2\x9b"
                              "d\xff"
                              "e"),
            "a?b?c?d?e");
  EXPECT_EQ(lookup::ShownWord("\xe0\x80\xaf"), "???");  // an overlong '/'
}

}  // namespace
}  // namespace helpforge
