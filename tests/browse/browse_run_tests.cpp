// --browse through whole runs on the platform in memory, with a terminal of the test's own:
// what is refused before anything is read, what the command line opens on, and every way out
// with the terminal given back before a message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/terminal.h"
#include "browse_fixture.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"

namespace helpforge::browse {
namespace {

// What the test's terminal saw: the frames shown and whether it was given back, and how much
// of standard error was written while it was open.
struct Seen {
  std::vector<std::string> frames;
  bool opened = false;
  bool closed = false;
  std::size_t errorWhenClosed = 0;
};

class ScriptedTerminal final : public Terminal {
 public:
  ScriptedTerminal(Seen& seen, MemoryPlatform& platform, std::vector<Event> events)
      : seen_(seen), platform_(platform), events_(std::move(events)) {}
  ~ScriptedTerminal() override {
    seen_.closed = true;
    seen_.errorWhenClosed = platform_.ErrorText().size();
  }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  Size CurrentSize() override { return {60, 12}; }
  void Show(const Frame& frame) override { seen_.frames.push_back(frame.Text()); }
  Event Next() override {
    // A script that runs out quits, so that no test waits for ever.
    if (next_ == events_.size()) return Event::Typed(U'q');
    return events_[next_++];
  }

 private:
  Seen& seen_;
  MemoryPlatform& platform_;
  std::vector<Event> events_;
  std::size_t next_ = 0;
};

class ScriptedOpener final : public TerminalOpener {
 public:
  ScriptedOpener(Seen& seen, MemoryPlatform& platform, std::vector<Event> events,
                 std::string refusal = "")
      : seen_(seen),
        platform_(platform),
        events_(std::move(events)),
        refusal_(std::move(refusal)) {}

  std::string Refusal() override { return refusal_; }
  std::unique_ptr<Terminal> Open() override {
    seen_.opened = true;
    if (failReads_) platform_.FailFrom(RequestKind::Read, 0, Failure(30));
    return std::make_unique<ScriptedTerminal>(seen_, platform_, events_);
  }
  // Every read from the screen's start on fails, as a disk that goes away.
  void FailReadsOnceOpen() { failReads_ = true; }

 private:
  Seen& seen_;
  MemoryPlatform& platform_;
  std::vector<Event> events_;
  std::string refusal_;
  bool failReads_ = false;
};

struct Ran {
  int code = 0;
  std::string err;
};

Ran RunBrowser(MemoryPlatform& platform, ScriptedOpener* opener,
               std::vector<std::string> arguments) {
  platform.AddFile("GUIDE.TPH", browse_test::BrowseGuide());
  arguments.emplace_back("GUIDE.TPH");
  const int code = RunHelpForge(platform, arguments, opener).exitCode;
  EXPECT_EQ(platform.ConsoleText(), "");
  return {code, platform.ErrorText()};
}

TEST(BrowseRun, IsRefusedBeforeAnythingIsRead) {
  struct Row {
    std::vector<std::string> arguments;
    std::string refusal;  // the terminal's
    std::string message;
  };
  const std::vector<Row> rows = {
      {{"--browse", "-f", "site"},
       "",
       "helpforge: the browser writes no files: no --format, --output, --layout or --title "
       "with it\n"},
      {{"--browse", "-o", "OUT"},
       "",
       "helpforge: the browser writes no files: no --format, --output, --layout or --title "
       "with it\n"},
      {{"--browse", "--search", "read"},
       "",
       "helpforge: --browse opens on --show or --topic, not --search or --list\n"},
      {{"--list", "--browse"},
       "",
       "helpforge: --browse opens on --show or --topic, not --search or --list\n"},
      {{"--browse", "OTHER.TPH"},
       "",
       "helpforge: the browser reads one help file, not 'GUIDE.TPH' as well\n"},
      {{"--browse"},
       "--browse draws on a terminal: standard output is none",
       "helpforge: --browse draws on a terminal: standard output is none\n"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    Seen seen;
    ScriptedOpener opener(seen, platform, {}, row.refusal);
    const Ran run = RunBrowser(platform, &opener, row.arguments);
    EXPECT_EQ(run.code, 64) << row.message;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), row.message);
    EXPECT_FALSE(seen.opened) << row.message;
  }
  MemoryPlatform platform;
  EXPECT_EQ(RunBrowser(platform, nullptr, {"--browse"}).err,
            "helpforge: --browse needs a terminal, and this run has none\n");
}

TEST(BrowseRun, OpensOnWhatTheCommandLineNames) {
  struct Row {
    std::vector<std::string> arguments;
    std::string firstLine;
  };
  const std::vector<Row> rows = {
      {{"--browse"}, "Contents"},
      {{"--browse", "--show", "Read"}, "Read procedure"},
      {{"--browse", "--topic", "0x6"}, "Colours"},
      {{"--browse", "--show", "draw"}, "'draw' has 2 candidates"},
      {{"--browse", "--show", "draw", "--pick", "2"}, "TToggle.Init"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    Seen seen;
    ScriptedOpener opener(seen, platform, {});
    const Ran run = RunBrowser(platform, &opener, row.arguments);
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(seen.frames.empty());
    EXPECT_EQ(seen.frames.front().substr(0, row.firstLine.size()), row.firstLine);
    EXPECT_TRUE(seen.closed);
  }
}

TEST(BrowseRun, EndsEveryWayWithTheTerminalGivenBack) {
  struct Row {
    std::vector<std::string> arguments;
    std::vector<Event> events;
    bool failReads;
    int code;
    std::string message;  // on standard error, after the terminal was given back
  };
  const std::vector<Row> rows = {
      {{"--browse"}, {Event::Typed(U'q')}, false, 0, ""},
      {{"--browse"}, {Event::Of(Event::Kind::Interrupt)}, false, 130, ""},
      {{"--browse"}, {Event::EndedBy(1)}, false, 129, ""},
      // A keyword that names nothing is told as the lookup tells it; the screen is not taken.
      {{"--browse", "--show", "Nothing"},
       {},
       false,
       16,
       "helpforge: no keyword 'Nothing' in the index\n"},
      {{"--browse", "--topic", "99"},
       {},
       false,
       16,
       "helpforge: topic 0x0063 is outside the table"},
      // The contents' order reads every topic: the read that fails ends the run. (Opened on the
      // contents topic, the browser has read them before it takes the screen.)
      {{"--browse", "--topic", "1"},
       {Event::Typed(U'n')},
       true,
       1,
       "helpforge: GUIDE.TPH: cannot read"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    Seen seen;
    ScriptedOpener opener(seen, platform, row.events);
    if (row.failReads) opener.FailReadsOnceOpen();
    const Ran run = RunBrowser(platform, &opener, row.arguments);
    EXPECT_EQ(run.code, row.code) << run.err;
    EXPECT_EQ(run.err.substr(0, row.message.size()), row.message);
    EXPECT_EQ(seen.closed, seen.opened);
    EXPECT_EQ(seen.errorWhenClosed, 0u) << "written while the screen was the browser's";
  }
}

}  // namespace
}  // namespace helpforge::browse
