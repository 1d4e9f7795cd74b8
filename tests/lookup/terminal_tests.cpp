// The real executable on a pseudo-terminal and through a pipe: colour and the pager for a
// person at a terminal only, and no help-file byte that the terminal would take as a command.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lookup_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge {
namespace {

using lookup_test::LookupGuide;
using lookup_test::WithoutOwnStyles;

// Variables for the child: a value sets one, none removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

struct TerminalRun {
  int code = -1;
  std::string screen;  // what reached the terminal, its CR LF as LF
};

// Runs the program with its standard streams on a new pseudo-terminal of `columns` x 24.
TerminalRun RunOnTerminal(const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments, const Environment& variables,
                          unsigned short columns = 80) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(kChildSetupFailed);
    for (const auto& [name, value] : variables) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::vector<char*> argv;
    std::string program = HELPFORGE_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(kChildExecFailed);
  }
  TerminalRun run;
  char buffer[4096];
  for (;;) {
    // A pager that waits for a key would wait for ever: after 20 s of silence the run ends.
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20000) == 0) {
      kill(child, SIGKILL);
      ADD_FAILURE() << "no end on the terminal after 20 s of silence";
      break;
    }
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.screen.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child and the pager have closed the terminal
    }
  }
  close(master);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (std::size_t at = run.screen.find("\r\n"); at != std::string::npos;
       at = run.screen.find("\r\n", at))
    run.screen.erase(at, 1);
  return run;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.Write("GUIDE.TPH", LookupGuide()); }
  const std::filesystem::path& Path() const { return scratch_.Path(); }

  ScratchDirectory scratch_;
};

const std::vector<std::string> ShowWrite = {"--show", "Write", "GUIDE.TPH"};

TEST_F(Terminal, ColourOnATerminalUnlessNoColourIsSet) {
  const TerminalRun coloured = RunOnTerminal(Path(), ShowWrite, {{"PAGER", ""}, {"NO_COLOR", {}}});
  EXPECT_EQ(coloured.code, 0);
  EXPECT_EQ(coloured.screen.substr(0, 25), "\x1b[1mWrite procedure\x1b[22m\n");
  EXPECT_NE(coloured.screen.find("\x1b[1;34mWriteLn\x1b[22;39m[1]"), std::string::npos);
  EXPECT_NE(coloured.screen.find("\x1b[36mWrite(F, X);\x1b[39m"), std::string::npos);

  const TerminalRun plain = RunOnTerminal(Path(), ShowWrite, {{"PAGER", ""}, {"NO_COLOR", "1"}});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.screen, WithoutOwnStyles(coloured.screen));
  EXPECT_EQ(plain.screen.find('\x1b'), std::string::npos);
}

// The terminal's own width, as the system reports it, unless COLUMNS says otherwise.
TEST_F(Terminal, TheTextIsWrappedToTheTerminal) {
  const struct {
    unsigned short columns;
    std::optional<std::string> variable;
    std::string line;
  } rows[] = {
      {40, {}, "Writes values to a file; see WriteLn[1],\nRead[2] and WriteLn[1].\n"},
      {40, "80", "Writes values to a file; see WriteLn[1], Read[2] and WriteLn[1].\n"},
      {80, {}, "Writes values to a file; see WriteLn[1], Read[2] and WriteLn[1].\n"},
  };
  for (const auto& row : rows) {
    const TerminalRun run =
        RunOnTerminal(Path(), ShowWrite,
                      {{"PAGER", ""}, {"NO_COLOR", "1"}, {"COLUMNS", row.variable}}, row.columns);
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.screen.find("\n\n" + row.line), std::string::npos) << row.columns << "\n"
                                                                     << run.screen;
  }
}

TEST_F(Terminal, AHostileTopicReachesTheTerminalAsGlyphs) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--show", "evil", "GUIDE.TPH"},
        std::vector<std::string>{"--list", "GUIDE.TPH"}}) {
    const TerminalRun run = RunOnTerminal(Path(), arguments, {{"PAGER", ""}});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(WithoutOwnStyles(run.screen).find_first_of("\x1b\x07"), std::string::npos);
    EXPECT_NE(run.screen.find("\u2190[2J"), std::string::npos);
  }
}

TEST_F(Terminal, ThePagerOnlyOnATerminal) {
  // A pager that keeps what it is given, and the LESS it was started with.
  const std::string pager = "printf %s \"$LESS\" >less.txt; cat >paged.txt";
  const TerminalRun run = RunOnTerminal(Path(), ShowWrite, {{"PAGER", pager}, {"LESS", {}}});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.screen, "");
  EXPECT_EQ(ReadFile(Path() / "less.txt"), "FRX");
  const std::string paged = ReadFile(Path() / "paged.txt");
  EXPECT_EQ(paged.substr(0, 25), "\x1b[1mWrite procedure\x1b[22m\n");

  // LESS as the user set it.
  RunOnTerminal(Path(), ShowWrite, {{"PAGER", pager}, {"LESS", "-i"}});
  EXPECT_EQ(ReadFile(Path() / "less.txt"), "-i");

  // Through a pipe: the page itself, plain, and no pager.
  std::filesystem::remove(Path() / "paged.txt");
  setenv("PAGER", pager.c_str(), 1);
  const ChildRun piped = RunExecutable(HELPFORGE_EXECUTABLE, Path(), ShowWrite);
  unsetenv("PAGER");
  EXPECT_EQ(piped.code, 0);
  EXPECT_EQ(piped.console, WithoutOwnStyles(paged));
  EXPECT_EQ(piped.console.find('\x1b'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path() / "paged.txt"));
}

TEST_F(Terminal, LessShowsAShortPageAndEnds) {
  if (!std::filesystem::exists("/usr/bin/less")) GTEST_SKIP() << "no less installed";
  const TerminalRun run = RunOnTerminal(
      Path(), ShowWrite, {{"PAGER", {}}, {"LESS", {}}, {"TERM", "xterm"}, {"NO_COLOR", {}}});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.screen.find("Write procedure"), std::string::npos);
  EXPECT_NE(run.screen.find("[2] 0x0002  Read procedure"), std::string::npos);
}

}  // namespace
}  // namespace helpforge
