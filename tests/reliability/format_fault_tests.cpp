// Option mode's formats against a failing system: every request of a small run fails in turn,
// and each kind of a larger run at its first, middle and last occurrence, alone or with every
// later one of its kind (a disk that stays full); memory is refused at each request. A run
// then converts, rejects the file, or stops with the failure's number and one message on
// standard error naming what could not be done; it never writes outside its output, and its
// output is all or nothing: the clean run's files, or none at all and nothing of its staging
// left behind.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "builder/hostile_helpfile.h"
#include "fixtures.h"
#include "support/memory.h"

namespace helpforge::reliability {
namespace {

constexpr int kRejected = 1;

struct Format {
  const char* name;
  std::vector<std::string> options;
  // Whether a file the run writes belongs to its output.
  bool (*belongs)(const std::string& path);
  // The message that stops a run on the output side.
  std::string message;
  std::size_t tinyRunFiles;  // at least: fewer would leave the checks little to hold
  bool toStandardOutput;
  // Whether each request of the hostile file's run fails in turn too, as of the tiny one's: its
  // warnings come before the stop's message, and its text takes every escape. Its classic pages
  // take some 1500 requests, nearly all small writes like those of the tiny and larger runs.
  bool hostileFileInTurn = true;
  // A shelf: a help file that cannot be read is left out, the others written (exit code 1).
  bool shelf = false;
};

bool PageInDirectory(const std::string& path, const std::string& extension) {
  return path.starts_with("OUT\\") && path.find('\\', 4) == std::string::npos &&
         (path.ends_with(extension) || path == "OUT\\.helpforge");
}

// What could not be done to the file `named` (a pattern), or to the lock beside the output
// directory, and why.
std::string CannotMessage(const std::string& named) {
  return "helpforge: cannot ((create directory|open|write|close|replace|remove) '" + named +
         "'|lock '\\.OUT\\.helpforge-lock'): [^\n]+\n";
}

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"classic",
       {"-f", "classic", "-o", "OUT"},
       [](const std::string& path) { return PageInDirectory(path, ".html"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       2,
       false,
       /*hostileFileInTurn=*/false},
      // The files written behind the rendering, on a thread of their own, and on one thread.
      {"site",
       {"-j", "2", "-f", "site", "-o", "OUT"},
       [](const std::string& path) { return path.starts_with("OUT\\"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       9,
       false},
      // And the pages rendered on a thread of their own behind their reading, with two threads
      // writing their files.
      {"site on four threads",
       {"-j", "4", "-f", "site", "-o", "OUT"},
       [](const std::string& path) { return path.starts_with("OUT\\"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       9,
       false},
      {"site on one thread",
       {"-j", "1", "-f", "site", "-o", "OUT"},
       [](const std::string& path) { return path.starts_with("OUT\\"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       9,
       false},
      // Two help files, each in its directory, and the shelf's own files.
      {"a shelf of the site",
       {"-f", "site", "-o", "OUT", kOtherInput},
       [](const std::string& path) { return path.starts_with("OUT\\"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+){0,2}"),
       16,
       false,
       /*hostileFileInTurn=*/true,
       /*shelf=*/true},
      {"markdown",
       {"-j", "2", "-f", "markdown", "-o", "OUT"},
       [](const std::string& path) { return PageInDirectory(path, ".md"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       3,
       false},
      {"markdown on one thread",
       {"-j", "1", "-f", "markdown", "-o", "OUT"},
       [](const std::string& path) { return PageInDirectory(path, ".md"); },
       CannotMessage("OUT(/[-.0-9A-Za-z]+)?"),
       3,
       false},
      {"json",
       {"-f", "json", "-o", "OUT.json"},
       [](const std::string& path) { return path == "OUT.json"; },
       CannotMessage("OUT\\.json"),
       1,
       false},
      // Standard output is no file: its message names it so.
      {"json to standard output",
       {"-f", "json", "-o", "-"},
       [](const std::string&) { return false; },
       "helpforge: standard output: [^\n]+\n",
       0,
       true},
  };
  return formats;
}

// A clean run of a format, with its stop message ready to match.
struct FormatRun {
  FormatRun(const Format& runFormat, const tph::Bytes& file)
      : format(runFormat), clean(file, format.options), message(format.message) {}

  const Format& format;
  const CleanRun clean;
  const std::regex message;
};

// What every run of a format leaves, failed or not: a run that ends with 0 leaves the clean
// run's files, any other leaves none, and no staging place of its own (but where removing it
// is what failed: the next run takes it away). Standard output holds nothing for a file; as the
// output, after a failure, it holds the start of the clean run's.
void ExpectAllOrNothing(const FormatRun& run, const MemoryPlatform& platform, int code,
                        bool removalFailed, const std::string& where) {
  const std::map<std::string, std::string> files = OutputFiles(platform);
  for (const auto& [path, text] : files) {
    if (removalFailed && path.find(".helpforge-") != std::string::npos) continue;
    EXPECT_TRUE(run.format.belongs(path)) << where << ": wrote " << path;
  }
  if (code == 0) {
    EXPECT_EQ(files, run.clean.files) << where;
  } else if (run.format.shelf && code == kRejected) {
    // The shelf of the file that could be read, whole: its start page names it.
    EXPECT_TRUE(files.empty() || files.contains("OUT\\index.html")) << where;
  } else if (!run.format.toStandardOutput) {
    for (const auto& [path, text] : files)
      EXPECT_TRUE(removalFailed && path.find(".helpforge-") != std::string::npos)
          << where << ": left " << path;
    for (const std::string& directory : platform.Directories())
      EXPECT_TRUE(removalFailed && directory.find(".helpforge-") != std::string::npos)
          << where << ": left " << directory;
  }
  const std::string& out = platform.ConsoleText();
  if (!run.format.toStandardOutput) {
    EXPECT_EQ(out, "") << where << ": option mode writes nothing on stdout";
  } else {
    EXPECT_EQ(run.clean.platform.ConsoleText().compare(0, out.size(), out), 0) << where;
  }
}

void CheckFailureAt(const FormatRun& run, std::size_t number, Failing failing) {
  const CleanRun& clean = run.clean;
  MemoryPlatform platform;
  FailRequest(platform, clean.Requests(), number, failing, kError);
  const int code = clean.RunAgain(platform);
  const std::string where =
      std::string(run.format.name) + ": " + FailureName(clean, number, failing);
  const bool output = ReachesOutput(clean, number, failing);

  const bool removal = clean.Requests()[number].kind == RequestKind::Remove;
  ExpectAllOrNothing(run, platform, code, removal, where);
  const std::string& errors = platform.ErrorText();
  // Some of what places an output is only a question (is the help file among its files, is
  // the target the current directory): an answer that fails leaves the output to be put in
  // place as well as it can, whole.
  const bool question = clean.Requests()[number].kind >= RequestKind::Inspect;
  if (output && !(question && code == 0)) {
    EXPECT_EQ(code, kError) << where;
    // One message, the last line. What comes before it is what the clean run told before the
    // failure (the warnings about the file).
    const std::size_t end = errors.empty() ? 0 : errors.size() - 1;
    const std::size_t before = end == 0 ? std::string::npos : errors.rfind('\n', end - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    EXPECT_TRUE(std::regex_match(errors.substr(start), run.message)) << where << ": " << errors;
    EXPECT_EQ(clean.platform.ErrorText().compare(0, start, errors, 0, start), 0)
        << where << ": " << errors;
  } else {
    // The input side: a file that cannot be read is rejected, else the run ends as it can.
    EXPECT_TRUE(code == 0 || code == kRejected) << where << ": " << code;
    if (code == 0) {
      EXPECT_EQ(errors.find("cannot"), std::string::npos) << where << ": " << errors;
    } else {
      static const std::regex rejection(
          "helpforge: ('(GUIDE|OTHER)\\.TPH' is not a help file|(GUIDE|OTHER)\\.TPH: cannot "
          "read:|cannot open '(GUIDE|OTHER)\\.TPH':).*\n");
      EXPECT_TRUE(std::regex_search(errors, rejection)) << where << ": " << errors;
    }
  }
}

TEST(FormatFailedRequest, EachRequestOfASmallRunInTurnAloneAndFromThereOn) {
  for (const Format& format : Formats()) {
    std::vector<tph::Bytes> files{TinyFile()};
    if (format.hostileFileInTurn) files.push_back(tph::HostileHelpFile());
    for (const tph::Bytes& file : files) {
      const FormatRun run(format, file);
      ASSERT_EQ(run.clean.code, 0) << format.name;
      ASSERT_GE(run.clean.files.size(), format.tinyRunFiles) << format.name;
      for (std::size_t n = 0; n < run.clean.Requests().size(); ++n) {
        CheckFailureAt(run, n, Failing::Once);
        CheckFailureAt(run, n, Failing::FromThereOn);
      }
    }
  }
}

TEST(FormatFailedRequest, EachKindAtItsFirstMiddleAndLastOccurrenceAloneAndFromThereOn) {
  for (const Format& format : Formats()) {
    const FormatRun run(format, LargerFile());
    ASSERT_EQ(run.clean.code, 0) << format.name;
    for (const std::size_t n : FirstMiddleAndLastOfEachKind(run.clean)) {
      CheckFailureAt(run, n, Failing::Once);
      CheckFailureAt(run, n, Failing::FromThereOn);
    }
  }
}

TEST(FormatRefusedMemory, EachRequestInTurnEndsWith203) {
  for (const Format& format : Formats()) {
    for (const tph::Bytes& file : {TinyFile(), LargerFile()}) {
      const FormatRun formatRun(format, file);
      const CleanRun& clean = formatRun.clean;
      const auto run = [&](MemoryPlatform& platform) { return clean.RunAgain(platform); };
      const std::vector<std::size_t> at = MemoryRequestPlaces(run);
      ASSERT_GT(at.size(), 3u) << format.name;
      for (std::size_t refused = 0; refused < at.size(); ++refused) {
        MemoryPlatform platform;
        const int code = RunRefusingMemory(platform, refused, run);
        const std::string where =
            std::string(format.name) + ": memory request " + std::to_string(refused);
        EXPECT_EQ(code, 203) << where;
        EXPECT_TRUE(platform.ErrorText().starts_with("helpforge: out of memory"))
            << where << ": " << platform.ErrorText();
        ExpectAllOrNothing(formatRun, platform, code, false, where);
      }
    }
  }
}

}  // namespace
}  // namespace helpforge::reliability
