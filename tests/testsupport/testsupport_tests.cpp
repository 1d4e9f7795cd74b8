// The shared test helpers themselves, where the tests that use them would not notice a fault:
// a child that never reaches its body, a child ended by a signal, a file that is not there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge {
namespace {

TEST(ChildProcess, HandsBackTheCodeAndBothStreams) {
  const ScratchDirectory scratch;
  const ChildRun run = RunInChild(scratch.Path(), {}, [&] {
    std::fputs("out", stdout);
    std::fputs("err", stderr);
    std::fflush(nullptr);
    return std::filesystem::equivalent(std::filesystem::current_path(), scratch.Path()) ? 42 : 1;
  });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.code, 42);
  EXPECT_EQ(run.console, "out");
  EXPECT_EQ(run.errors, "err");
  // The streams' files lie elsewhere: the directory holds only what the body wrote.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

TEST(ChildProcess, ReportsWhatEndedTheChildBeforeOrInsteadOfItsBody) {
  const ScratchDirectory scratch;
  const std::filesystem::path missing = scratch.Path() / "missing";
  const struct {
    const char* name;
    std::filesystem::path directory;
    std::function<int()> body;
    bool exited;
    int code;
    std::string errors;
  } cases[] = {
      {"no such directory", missing, [] { return 0; }, true, kChildSetupFailed,
       "child process: chdir: No such file or directory\n"},
      {"a throwing body",
       {},
       []() -> int { throw std::runtime_error("x"); },
       true,
       kChildBodyThrew,
       "child process: the body threw: x\n"},
      {"a signal", {}, [] { return std::raise(SIGKILL); }, false, 128 + SIGKILL, ""},
  };
  for (const auto& c : cases) {
    const ChildRun run = RunInChild(c.directory, {}, c.body);
    EXPECT_EQ(run.exited, c.exited) << c.name;
    EXPECT_EQ(run.code, c.code) << c.name;
    EXPECT_EQ(run.errors, c.errors) << c.name;
  }
  const ChildRun run = RunExecutable(missing, {}, {"x"});
  EXPECT_EQ(run.code, kChildExecFailed);
  EXPECT_EQ(run.errors, "child process: execv: No such file or directory\n");
}

TEST(Files, ReadsEveryByteAndRefusesAMissingFile) {
  const ScratchDirectory scratch;
  scratch.Write("bytes", {0, 'a', 0xFF, '\r', '\n'});
  EXPECT_EQ(ReadFile(scratch.Path() / "bytes"), std::string("\0a\xFF\r\n", 5));
  EXPECT_EQ(scratch.Read("bytes"), std::string("\0a\xFF\r\n", 5));
  EXPECT_THROW(ReadFile(scratch.Path() / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace helpforge
