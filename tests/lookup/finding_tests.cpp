// Finding topics from what was typed, through whole runs on the in-memory platform: the tiers
// of a search in order, typos and transliterations, Object.Method in its orders, a heading
// after a keyword misses, and the suggestions after a miss.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "lookup_fixture.h"

namespace helpforge {
namespace {

struct Finished {
  int code = 0;
  std::string out;
  std::string err;
};

Finished Look(std::vector<std::string> arguments, MemoryPlatform& platform) {
  platform.AddFile("GUIDE.TPH", lookup_test::FindingGuide());
  arguments.emplace_back("GUIDE.TPH");
  const int code = RunHelpForge(platform, arguments).exitCode;
  return {code, platform.ConsoleText(), platform.ErrorText()};
}

Finished Look(std::vector<std::string> arguments) {
  MemoryPlatform platform;
  return Look(std::move(arguments), platform);
}

// The topic numbers a list names, in its order.
std::vector<std::string> Listed(const std::string& out) {
  static const std::regex row(R"(^ +\d+  (0x[0-9A-F]{4})  )");
  std::vector<std::string> topics;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    std::smatch match;
    const std::string line = out.substr(start, end - start);
    if (std::regex_search(line, match, row)) topics.push_back(match[1]);
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return topics;
}

TEST(Finding, SearchRanksTheTopicsItFinds) {
  struct Row {
    std::string words;
    std::vector<std::string> topics;
  };
  const std::vector<Row> rows = {
      // Exact keyword, exact heading, a whole word and a prefix of the names, a typo, the text.
      {"Window", {"0x000A", "0x000B", "0x000E", "0x000D", "0x000C", "0x000F"}},
      {"WritLn", {"0x0001"}},  // one letter left out of seven
      {"Wrote", {"0x0000"}},   // Write, not White or Brown: two edits away
      // Two swapped letters, seven letters: two edits; the object before its method, whose
      // heading is longer.
      {"TPromtp", {"0x0007", "0x0004"}},
      // The transliteration both ways; the exact keyword equal before it first.
      {"Aufzaehlungstyp", {"0x0008", "0x0002"}},
      {"Aufzählungstyp", {"0x0002", "0x0008"}},
      {"AUFZAHLUNGSTYP", {"0x0002", "0x0008"}},
      {"Grosse", {"0x0009"}},  // in the text, "Große"
      // Object.Method in three orders: the heading first where it is the query itself.
      {"TToggle.HandleInput", {"0x0003"}},
      {"TToggle HandleInput", {"0x0003"}},
      {"HandleInput TToggle", {"0x0003"}},
      {"handleinput", {"0x0003", "0x0004", "0x0007"}},
      // Every word, wherever it is found.
      {"event dialog", {"0x0004"}},
      {"benannten", {"0x0002"}},
      {"Wri", {"0x0000", "0x0001"}},  // short: a prefix, never a typo
  };
  for (const Row& row : rows) {
    const Finished run = Look({"--search", row.words});
    EXPECT_EQ(run.code, 0) << row.words << ": " << run.err;
    EXPECT_EQ(Listed(run.out), row.topics) << row.words << "\n" << run.out;
  }
}

TEST(Finding, SearchShowsEachHitWithItsTextMarked) {
  EXPECT_EQ(Look({"--search", "benannten"}).out,
            "'benannten' matches 1 topic; choose one with --pick N:\n"
            "  1  0x0002  Aufzählungstyp\n"
            "             Ein Typ mit **benannten** Werten.\n");
  // A long text from a little before its first mark, within the width.
  MemoryPlatform narrow;
  narrow.SetEnvironment("COLUMNS", "50");
  EXPECT_EQ(Look({"--search", "code page"}, narrow).out,
            "'code page' matches 1 topic; choose one with --pick N:\n"
            "  1  0x000F  Frames\n"
            "             …of the **code** **page**, line by…\n");
  // Two topics of one heading are told apart as every list tells them apart.
  EXPECT_EQ(Look({"--search", "Division"}).out,
            "'Division' matches 2 topics; choose one with --pick N:\n"
            "  1  0x0005  Division durch Null (Laufzeitfehler 200.)\n"
            "             Laufzeitfehler 200.\n"
            "  2  0x0006  Division durch Null (Compilerfehler 15.)\n"
            "             Compilerfehler 15.\n");
  // Bold on a colour terminal.
  MemoryPlatform terminal;
  terminal.SetTerminal(Streams::Channel::Output, true);
  terminal.SetEnvironment("PAGER", "");
  EXPECT_EQ(Look({"--search", "benannten"}, terminal).out,
            "'benannten' matches 1 topic; choose one with --pick N:\n"
            "  1  0x0002  Aufzählungstyp\n"
            "             Ein Typ mit \x1b[1mbenannten\x1b[22m Werten.\n");
}

TEST(Finding, SearchPicksAHitOrFindsNothing) {
  struct Row {
    std::vector<std::string> arguments;
    int code;
    std::string out;  // its first line
    std::string err;
  };
  const std::vector<Row> rows = {
      {{"--search", "Window", "--pick", "2"}, 0, "Window", ""},
      {{"--search", "Window", "--pick", "6"}, 0, "Frames", ""},
      {{"--search", "Window", "--pick", "7"},
       16,
       "",
       "helpforge: no candidate 7: 'Window' has 6\n"},
      {{"--search", "zzzz"}, 16, "", "helpforge: no topic matches 'zzzz'\n"},
      {{"--search", "wrt"}, 16, "", "helpforge: no topic matches 'wrt'\n"},  // short: exact
      {{"--search", "..."}, 16, "", "helpforge: no topic matches '...'\n"},
  };
  for (const Row& row : rows) {
    const Finished run = Look(row.arguments);
    EXPECT_EQ(run.code, row.code) << row.arguments[1];
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), row.out) << row.arguments[1];
    EXPECT_EQ(run.err, row.err) << row.arguments[1];
  }
}

TEST(Finding, ShowFindsHeadingsAndMethodsAfterAKeywordMisses) {
  struct Row {
    std::vector<std::string> arguments;
    std::string out;  // the whole answer, or its first line where it is a page
  };
  const std::vector<Row> rows = {
      {{"--show", "TToggle.HandleInput"}, "TToggle.HandleInput"},
      {{"--show", "TToggle HandleInput"}, "TToggle.HandleInput"},
      {{"--show", "HandleInput TToggle"}, "TToggle.HandleInput"},
      {{"--show", "tprompt.handleinput"}, "TPrompt.HandleInput"},
      // A keyword still finds its own topics, and the heading is not looked at.
      {{"--show", "HandleInput"},
       "'HandleInput' has 2 candidates; choose one with --pick N:\n"
       "  1  HandleInput  TToggle.HandleInput\n"
       "  2  HandleInput  TPrompt.HandleInput\n"},
      {{"--show", "Window"}, "Window object"},
      // A heading that no keyword names, twice.
      {{"--show", "division DURCH null"},
       "'division DURCH null' has 2 candidates; choose one with --pick N:\n"
       "  1  0x0005  Division durch Null\n"
       "  2  0x0006  Division durch Null\n"},
      {{"--show", "Division durch Null", "--pick", "2"}, "Division durch Null"},
      {{"--show", "Widow"}, "Widow"},
      // The exact keyword equal before transliteration first.
      {{"--show", "Aufzaehlungstyp"},
       "'Aufzaehlungstyp' has 2 candidates; choose one with --pick N:\n"
       "  1  Aufzaehlungstyp  Aufzaehlungstyp (ASCII)\n"
       "  2  Aufzählungstyp   Aufzählungstyp\n"},
  };
  for (const Row& row : rows) {
    const Finished run = Look(row.arguments);
    EXPECT_EQ(run.code, 0) << row.arguments[1] << ": " << run.err;
    const std::string out =
        row.out.find('\n') == std::string::npos ? run.out.substr(0, run.out.find('\n')) : run.out;
    EXPECT_EQ(out, row.out) << row.arguments[1];
  }
  const Finished pageOfHeading = Look({"--show", "Division durch Null", "--pick", "2"});
  EXPECT_NE(pageOfHeading.out.find("Compilerfehler 15."), std::string::npos) << pageOfHeading.out;
}

// A miss names the keywords within the tolerance, nearest first; where exactly one keyword of
// one topic is within it, that topic is shown (exit 0) and standard error says which keyword.
TEST(Finding, SuggestionsAreWithinTheToleranceNearestFirst) {
  struct Row {
    std::string word;
    int code;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"Wrote", 0, "no keyword 'Wrote' in the index; showing 'Write'"},
      {"Brwn", 0, "no keyword 'Brwn' in the index; showing 'Brown'"},
      // As near: the one that adds fewer letters first.
      {"Windos", 16, "no keyword 'Windos' in the index; closest keywords: Window, Windows"},
      // One keyword of several topics stays a list to choose from.
      {"HandleInpt", 16, "no keyword 'HandleInpt' in the index; closest keywords: HandleInput"},
      {"Wndw", 16, "no keyword 'Wndw' in the index"},
      // Every word, in one keyword.
      {"HandleInpt TPrompt", 16, "no keyword 'HandleInpt TPrompt' in the index"},
  };
  for (const Row& row : rows) {
    const Finished run = Look({"--show", row.word});
    EXPECT_EQ(run.code, row.code) << row.word;
    EXPECT_EQ(run.err, "helpforge: " + row.error + "\n");
    EXPECT_EQ(run.out.empty(), row.code != 0) << row.word;
  }
}

}  // namespace
}  // namespace helpforge
