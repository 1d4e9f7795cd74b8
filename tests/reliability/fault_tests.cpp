// Failures of the system during whole runs: a request of the platform that fails (alone, or with
// every later one of its kind), memory that cannot be obtained, a console that cannot be
// written. Each run is held against a clean run of the same file, whose requests up to the
// failure are the same ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fileio/posix_platform.h"
#include "fixtures.h"
#include "support/memory.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge::reliability {
namespace {

using tph::HelpFileBuilder;
using tph::TopicAt;

// The classic run, with the one request whose failure rejects the file: the help file's open,
// after which every read fails and no signature is found.
struct ClassicRun : CleanRun {
  explicit ClassicRun(const tph::Bytes& file) : CleanRun(file, {}) {}

  bool Rejects(std::size_t number) const {
    const Request& r = Requests()[number];
    return r.kind == RequestKind::OpenExistingForReading && r.path == kInput;
  }
};

// Runs the clean run's file again with request `number` failing, alone or with every later
// request of its kind (a lasting failure), and checks the outcome.
void CheckFailureAt(const ClassicRun& clean, std::size_t number, Failing failing = Failing::Once) {
  const Request& first = clean.Requests()[number];
  MemoryPlatform platform;
  FailRequest(platform, clean.Requests(), number, failing, kError);
  // Of the clean run's requests that fail here, whether one is checked at once (output) and
  // whether one rejects the file. A lasting failure of seeks changes what the run reads
  // afterwards, and so its later requests, but not these two answers: no seek is on the output
  // side. Of the closes, the help file's changes nothing that follows it.
  const bool lookedAt = ReachesOutput(clean, number, failing);
  const std::vector<std::size_t> failed = FailingRequests(clean, number, failing);
  const bool rejects =
      std::any_of(failed.begin(), failed.end(), [&](std::size_t n) { return clean.Rejects(n); });
  const int code = clean.RunAgain(platform);
  const std::map<std::string, std::string> pages = OutputFiles(platform);
  const std::string where = FailureName(clean, number, failing);

  // Every page completed before the failure is the clean run's page.
  ExpectClosedFilesWhole(clean, pages, number, where);

  if (first.kind == RequestKind::CreateDirectory) {
    // Told where the first page has no directory to go to, with the creation's own error.
    EXPECT_EQ(code, kError) << where;
    EXPECT_NE(platform.ConsoleText().find("Runtime error " + std::to_string(kError) +
                                          " at create directory "),
              std::string::npos)
        << where;
    EXPECT_TRUE(pages.empty()) << where;
  } else if (lookedAt) {
    EXPECT_EQ(code, kError) << where;
    const std::string message = "Runtime error " + std::to_string(kError) + " at ";
    const std::string& channel =
        first.kind == RequestKind::WriteConsole ? platform.ErrorText() : platform.ConsoleText();
    EXPECT_NE(channel.find(message), std::string::npos) << where;
    EXPECT_EQ(channel.substr(channel.size() - 3), ".\r\n") << where;
    // The file being written stays incomplete: what it holds is the start of the clean page.
    ExpectStartsOfCleanFiles(clean, pages, where);
  } else if (first.kind == RequestKind::Read) {
    // A read of the help file that fails stops the run there with its own number, as a write
    // does: the console is the clean run's up to the stop's message, and nothing follows but
    // the rest of the byte reads of its block and that message.
    EXPECT_EQ(code, kError) << where;
    const std::string message =
        "Runtime error " + std::to_string(kError) + " at read " + kInput + ".\r\n";
    const std::string& console = platform.ConsoleText();
    ASSERT_TRUE(console.ends_with(message)) << where << "\n" << console;
    const std::size_t before = console.size() - message.size();
    EXPECT_EQ(console.compare(0, before, clean.platform.ConsoleText(), 0, before), 0) << where;
    EXPECT_EQ(platform.ErrorText(), "") << where;
    for (std::size_t n = number + 1; n < platform.Requests().size(); ++n) {
      const Request& r = platform.Requests()[n];
      EXPECT_TRUE(r.kind == RequestKind::WriteConsole ||
                  (r.kind == RequestKind::Read && r.handle == first.handle))
          << where << ": request " << n << " of kind " << static_cast<int>(r.kind);
    }
    ExpectStartsOfCleanFiles(clean, pages, where);
  } else {
    // The rest of the input side is not looked at: a help file that cannot be opened has no
    // signature, a failed seek leaves the reads where the file stands, and the help file is
    // closed after its last read.
    EXPECT_EQ(code, rejects ? 1 : 0) << where;
    EXPECT_EQ(platform.ConsoleText().find("Runtime error"), std::string::npos) << where;
    EXPECT_EQ(platform.ErrorText(), "") << where;
    // A table lost to a failed seek changes the pages and perhaps the directory (without the
    // tags it is named after the file), but the run still ends with its index page.
    if (code == 0) {
      ASSERT_EQ(platform.Directories().size(), 1u) << where;
      EXPECT_TRUE(pages.count(*platform.Directories().begin() + "\\index.html")) << where;
    }
    // Closing the help file comes after its last read: failing it changes no page.
    if (first.kind == RequestKind::Close) {
      EXPECT_EQ(pages, clean.files) << where;
    }
  }
}

TEST(FailedRequest, EachRequestOfATinyRunInTurn) {
  const ClassicRun clean(TinyFile());
  ASSERT_EQ(clean.code, 0);
  ASSERT_EQ(clean.files.size(), 2u);
  for (std::size_t n = 0; n < clean.Requests().size(); ++n) {
    CheckFailureAt(clean, n);
  }
}

// Each kind, on either side, at its first, a middle and its last occurrence: alone, and as a
// disk that stays full or a help file that cannot be read past some point, every request of
// the kind failing from there on.
TEST(FailedRequest, EachKindAtItsFirstMiddleAndLastOccurrenceOnceAndFromThereOn) {
  const ClassicRun clean(LargerFile());
  ASSERT_EQ(clean.code, 0);
  ASSERT_EQ(clean.files.size(), 10u);
  for (const RequestKind kind :
       {RequestKind::CreateDirectory, RequestKind::OpenExistingForReading,
        RequestKind::OpenForReplacing, RequestKind::Read, RequestKind::Write, RequestKind::Seek,
        RequestKind::Close, RequestKind::WriteConsole}) {
    ASSERT_TRUE(std::any_of(clean.Requests().begin(), clean.Requests().end(),
                            [kind](const Request& r) { return r.kind == kind; }))
        << static_cast<int>(kind);
  }
  for (const Failing failing : {Failing::Once, Failing::FromThereOn}) {
    for (const std::size_t n : FirstMiddleAndLastOfEachKind(clean))
      CheckFailureAt(clean, n, failing);
  }
}

TEST(FailedConsole, ClosedAtTheStartStopsBeforeAnything) {
  MemoryPlatform platform;
  platform.SetConsoleClosed(true);
  EXPECT_EQ(RunOn(platform, TinyFile()), 6);
  EXPECT_EQ(platform.ConsoleText(), "");
  EXPECT_EQ(platform.ErrorText().rfind("Runtime error 6 at ", 0), 0u);
  EXPECT_TRUE(platform.Directories().empty());
  EXPECT_TRUE(OutputFiles(platform).empty());
}

// A full device, a closed pipe: every console write of a run fails in turn with its own number.
TEST(FailedConsole, EachConsoleWriteEndsWithItsCodeOnTheErrorChannel) {
  const CleanRun clean(LargerFile(), {});
  std::size_t writes = 0;
  for (std::size_t n = 0; n < clean.Requests().size(); ++n) {
    if (clean.Requests()[n].kind != RequestKind::WriteConsole) continue;
    ++writes;
    for (const std::uint16_t error : {std::uint16_t{28}, std::uint16_t{109}}) {
      MemoryPlatform platform;
      platform.SetFailureRule([n, error](const Request&, std::size_t at) -> std::uint16_t {
        return at == n ? error : 0;
      });
      EXPECT_EQ(RunOn(platform, clean.bytes), error) << n;
      EXPECT_EQ(platform.ErrorText().rfind("Runtime error " + std::to_string(error) + " at ", 0),
                0u)
          << n;
      EXPECT_EQ(platform.ConsoleText().find("Runtime error"), std::string::npos) << n;
    }
  }
  EXPECT_GT(writes, 3u);
}

// The console failing on the stop's own message does not change the stop: the first code wins,
// and the message goes to the error channel instead.
TEST(FailedConsole, AConsoleFailingOnTheStopMessageKeepsTheFirstCode) {
  MemoryPlatform platform;
  bool pageFailed = false;
  platform.SetFailureRule([&](const Request& r, std::size_t) -> std::uint16_t {
    if (r.kind == RequestKind::Write && !pageFailed) {
      pageFailed = true;
      return kError;
    }
    return pageFailed && r.kind == RequestKind::WriteConsole ? 28 : 0;
  });
  EXPECT_EQ(RunOn(platform, TinyFile()), kError);
  EXPECT_EQ(platform.ErrorText().rfind("Runtime error 29 at ", 0), 0u);
  EXPECT_EQ(platform.ConsoleText().find("Runtime error"), std::string::npos);
}

// Memory refused at each request in turn: a stop 203, with every page finished before it whole.
TEST(RefusedMemory, EachRequestInTurnEndsWith203) {
  for (const tph::Bytes& file : {TinyFile(), LargerFile()}) {
    const CleanRun clean(file, {});
    const auto run = [&file](MemoryPlatform& platform) { return RunOn(platform, file); };
    const std::vector<std::size_t> at = MemoryRequestPlaces(run);
    ASSERT_GT(at.size(), 3u);
    for (std::size_t refused = 0; refused < at.size(); ++refused) {
      MemoryPlatform platform;
      const int code = RunRefusingMemory(platform, refused, run);
      EXPECT_EQ(code, 203) << refused;
      EXPECT_NE(platform.ConsoleText().find("Runtime error 203 at "), std::string::npos) << refused;
      ExpectClosedFilesWhole(clean, OutputFiles(platform), at[refused],
                             "memory request " + std::to_string(refused));
    }
  }
}

// What main does with the argument kInput, in the current directory of a child process.
int ConvertAsMainDoes() {
  IgnoreWriteSignals();
  PosixPlatform platform;
  const std::vector<std::string> arguments{kInput};
  return RunHelpForge(platform, arguments).exitCode;
}

// The real platform in a child process whose files may not grow past a limit: the page over it
// stops the run with 39 (disk full), and the pages before it are whole on the disk.
TEST(FullDisk, APageOverTheFileSizeLimitStopsTheRealRunWith39) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2)});
  file.Tags({{0, "Disk"}});
  file.AddTopic("A short page.\r\n");
  file.AddTopic(
      "\x05"
      "begin WriteLn('short') end.\x05\r\n");
  std::string longText;
  for (int line = 0; line < 200; ++line)
    longText += "A line of a page far longer than the limit.\r\n";
  file.AddTopic(longText);
  const tph::Bytes bytes = file.Build();
  MemoryPlatform memory;
  ASSERT_EQ(RunOn(memory, bytes), 0);
  const std::map<std::string, std::string> clean = OutputFiles(memory);
  const std::size_t limit =
      std::max(clean.at("Disk\\0000.html").size(), clean.at("Disk\\0001.html").size()) + 200;
  ASSERT_GT(clean.at("Disk\\0002.html").size(), limit);

  const ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  scratch.Write(kInput, bytes);

  // Only what the child does counts: its console goes to a file of its own.
  const ChildRun run = RunInChild(dir, {ChildOutput::File, limit}, ConvertAsMainDoes);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.code, 39);
  EXPECT_EQ(ReadFile(dir / "Disk/0000.html"), clean.at("Disk\\0000.html"));
  EXPECT_EQ(ReadFile(dir / "Disk/0001.html"), clean.at("Disk\\0001.html"));
  const std::string cut = ReadFile(dir / "Disk/0002.html");
  EXPECT_LE(cut.size(), limit);
  EXPECT_EQ(clean.at("Disk\\0002.html").compare(0, cut.size(), cut), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Disk/index.html"));
  EXPECT_NE(run.console.find("Runtime error 39 at "), std::string::npos);
}

// The real console of a child process: a full device, a pipe nobody reads, or none at all. The
// stop's code is the exit code and its message goes to standard error.
TEST(FailedConsole, TheRealConsoleOnAFullDeviceAClosedPipeOrNone) {
  const tph::Bytes bytes = TinyFile();
  const struct {
    const char* name;
    ChildOutput console;
    int code;
  } cases[] = {
      {"full device", ChildOutput::FullDevice, 39},
      {"closed pipe", ChildOutput::ClosedPipe, 109},
      {"closed at start", ChildOutput::Closed, 6},
  };
  for (const auto& c : cases) {
    if (c.console == ChildOutput::FullDevice && !std::filesystem::exists("/dev/full")) continue;
    const ScratchDirectory scratch;
    scratch.Write(kInput, bytes);
    const ChildRun run = RunInChild(scratch.Path(), {c.console, {}}, ConvertAsMainDoes);
    ASSERT_TRUE(run.exited) << c.name;
    EXPECT_EQ(run.code, c.code) << c.name;
    EXPECT_EQ(run.errors.rfind("Runtime error " + std::to_string(c.code), 0), 0u) << c.name;
  }
}

}  // namespace
}  // namespace helpforge::reliability
