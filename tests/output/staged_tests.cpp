// Staged outputs through whole runs on the in-memory platform: what replaces an earlier output
// and what is refused, what stays of the user's own, the fallback where two directories cannot
// be swapped, the leftovers of other runs, and runs that stop on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "builder/chained_helpfile.h"
#include "driver/driver.h"
#include "driver/formats.h"
#include "fileio/error_numbers.h"
#include "fileio/memory_platform.h"
#include "output/staged.h"

namespace helpforge {
namespace {

tph::Bytes Guide(std::size_t topics) {
  return tph::ChainedHelpFile(topics);
}

struct DirectoryFormat {
  const char* name;
  std::string entry;  // a file each of its runs writes
};

const std::vector<DirectoryFormat>& DirectoryFormats() {
  static const std::vector<DirectoryFormat> formats = {
      {"site", "index.html"}, {"markdown", "contents.md"}, {"classic", "index.html"}};
  return formats;
}

int Exit(MemoryPlatform& platform, const std::vector<std::string>& arguments) {
  return RunHelpForge(platform, arguments).exitCode;
}

int RunInto(MemoryPlatform& platform, const std::string& format,
            const std::string& input = "GUIDE.TPH", const std::string& target = "OUT") {
  return Exit(platform, {"-f", format, "-o", target, input});
}

// The files below `directory`, by their names inside it.
std::map<std::string, std::string> FilesIn(const MemoryPlatform& platform,
                                           const std::string& directory) {
  std::map<std::string, std::string> files;
  const std::string prefix = directory + "\\";
  for (const auto& [path, bytes] : platform.Files()) {
    if (path.starts_with(prefix))
      files.emplace(path.substr(prefix.size()), std::string(bytes.begin(), bytes.end()));
  }
  return files;
}

// What a run into a fresh place leaves there.
std::map<std::string, std::string> CleanOutput(const std::string& format, std::size_t topics) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", Guide(topics));
  EXPECT_EQ(RunInto(platform, format), 0) << format;
  return FilesIn(platform, "OUT");
}

// A platform with two help files, GUIDE.TPH of 2 topics and LARGE.TPH of 6, whose output in
// `format` is at OUT already: an earlier output with pages that a run of GUIDE.TPH does not write.
void WithLargerEarlierOutput(MemoryPlatform& platform, const std::string& format) {
  platform.AddFile("LARGE.TPH", Guide(6));
  platform.AddFile("GUIDE.TPH", Guide(2));
  ASSERT_EQ(RunInto(platform, format, "LARGE.TPH"), 0) << format;
}

// Every path of the platform that a run's staging would leave.
// (A staging place, its files, or a lock file: ".helpforge-" and a process number or "lock".)
std::vector<std::string> StagingLeft(const MemoryPlatform& platform) {
  static const std::regex staging(R"(\.helpforge-([0-9]|lock))");
  std::vector<std::string> left;
  for (const auto& [path, bytes] : platform.Files()) {
    if (std::regex_search(path, staging)) left.push_back(path);
  }
  for (const std::string& directory : platform.Directories()) {
    if (std::regex_search(directory, staging)) left.push_back(directory);
  }
  return left;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

const std::string kFileByFile = "is replaced file by file, not in one step";

TEST(StagedOutput, TheMarkerNamesItsFormatTheVersionAndEveryFileWritten) {
  MemoryPlatform versioned;
  ASSERT_EQ(Exit(versioned, {"--version"}), 0);
  const std::string version =
      versioned.ConsoleText().substr(10, versioned.ConsoleText().size() - 11);
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(3));
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name;
    std::map<std::string, std::string> files = FilesIn(platform, "OUT");
    ASSERT_TRUE(files.contains(".helpforge")) << format.name;
    ASSERT_TRUE(files.contains(format.entry)) << format.name;
    std::string expected =
        "helpforge-output 1\nformat " + std::string(format.name) + "\nversion " + version + "\n";
    for (const auto& [name, text] : files) {
      if (name != ".helpforge") expected += "file " + name + "\n";
    }
    EXPECT_EQ(files.at(".helpforge"), expected) << format.name;
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << format.name;
  }
}

TEST(StagedOutput, ARunIntoItsOwnEarlierOutputLeavesNoStaleFile) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    WithLargerEarlierOutput(platform, format.name);
    if (HasFatalFailure()) return;
    ASSERT_GT(FilesIn(platform, "OUT").size(), CleanOutput(format.name, 2).size());
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name;
    // The earlier run's extra pages are gone: what is there is what a run into a new place
    // leaves, and no warning was given.
    EXPECT_EQ(FilesIn(platform, "OUT"), CleanOutput(format.name, 2)) << format.name;
    EXPECT_EQ(platform.ErrorText().find(kFileByFile), std::string::npos) << format.name;
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << format.name;
  }
}

// The directory put in place of an earlier one keeps that one's mode and group.
TEST(StagedOutput, AReplacedDirectoryKeepsItsModeAndGroup) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    WithLargerEarlierOutput(platform, format.name);
    if (HasFatalFailure()) return;
    platform.SetModeAndGroup("OUT", 0750, 42);
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name;
    const auto mode = platform.Modes().find("OUT");
    ASSERT_NE(mode, platform.Modes().end()) << format.name;
    EXPECT_EQ(mode->second, (std::pair<std::uint32_t, std::uint32_t>{0750, 42})) << format.name;
  }
}

// Standard output that is the help file itself (`-o - >> GUIDE.TPH`) is refused before a byte
// is written, and the help file keeps its bytes.
// What catches a stop catches a refusal too, and finds the exit code option mode ends with.
TEST(OutputRefusal, IsAStopThatCarriesItsExitCode) {
  const struct {
    output::OutputRefusal::Reason reason;
    int code;
  } cases[] = {{output::OutputRefusal::Reason::InputIsOutput, 64},
               {output::OutputRefusal::Reason::ForeignDirectory, 73}};
  for (const auto& c : cases) {
    try {
      throw output::OutputRefusal(c.reason, "GUIDE\\");
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Code(), c.code);
    }
  }
}

TEST(StagedOutput, StandardOutputThatIsTheHelpFileIsRefused) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", Guide(2));
  platform.SetConsoleFile("GUIDE.TPH");
  const std::string before = platform.FileText("GUIDE.TPH");
  EXPECT_EQ(Exit(platform, {"-f", "json", "-o", "-", "GUIDE.TPH"}), 64);
  EXPECT_EQ(platform.ErrorText(),
            "helpforge: GUIDE.TPH: the input would be overwritten by the output\n");
  EXPECT_EQ(platform.ConsoleText(), "");
  EXPECT_EQ(platform.FileText("GUIDE.TPH"), before);
}

TEST(StagedOutput, OnlyAnEmptyDirectoryOrOneOfTheSameFormatIsReplaced) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> present;  // in OUT before the run
    int code;
  };
  const std::vector<Row> rows = {
      {"an empty directory", {}, 0},
      {"a user's file", {{"notes.txt", "mine"}}, 73},
      {"a page of the same name", {{"index.html", "mine"}}, 73},
      {"a marker alone", {{".helpforge", "helpforge-output 1\nformat site\n"}}, 0},
      {"another format's marker",
       {{".helpforge", "helpforge-output 1\nformat markdown\nfile index.html\n"},
        {"index.html", "old"}},
       73},
      {"a marker of no format",
       {{".helpforge", "helpforge-output 1\nfile index.html\n"}, {"index.html", "old"}},
       73},
      {"a marker file that is no marker",
       {{".helpforge", "helpforge-output 2\nformat site\nfile index.html\n"},
        {"index.html", "old"}},
       73},
      {"a file that is named as the marker", {{".helpforge", ""}, {"index.html", "old"}}, 73},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(2));
    platform.AddDirectory("OUT");
    for (const auto& [name, text] : row.present)
      platform.AddFile("OUT\\" + name, text);
    EXPECT_EQ(RunInto(platform, "site"), row.code) << row.what;
    if (row.code == 0) {
      EXPECT_EQ(FilesIn(platform, "OUT"), CleanOutput("site", 2)) << row.what;
    } else {
      EXPECT_EQ(FilesIn(platform, "OUT"), row.present) << row.what;
      EXPECT_EQ(platform.ErrorText(),
                "helpforge: 'OUT' is not empty and holds no site output of HelpForge: it is "
                "left as it is; name a new or empty directory with -o, or empty this one\n")
          << row.what;
    }
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << row.what;
  }
}

TEST(StagedOutput, TheUsersOwnEntriesStayAndTheStalePagesGoWithoutAWarning) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    WithLargerEarlierOutput(platform, format.name);
    if (HasFatalFailure()) return;
    platform.AddFile("OUT\\CNAME", "docs.example.org\n");
    platform.AddDirectory("OUT\\.git");
    platform.AddFile("OUT\\.git\\HEAD", "ref: refs/heads/main\n");
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name << ": " << platform.ErrorText();
    std::map<std::string, std::string> expected = CleanOutput(format.name, 2);
    expected.emplace("CNAME", "docs.example.org\n");
    expected.emplace(".git\\HEAD", "ref: refs/heads/main\n");
    EXPECT_EQ(FilesIn(platform, "OUT"), expected) << format.name;
    EXPECT_EQ(platform.ErrorText().find(kFileByFile), std::string::npos) << format.name;
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << format.name;
    // Still one step: the user's entries went into the new output, which took the old one's
    // place in one exchange; no page was renamed into the directory on its own.
    std::size_t exchanges = 0;
    for (const Request& request : platform.Requests()) {
      exchanges += request.kind == RequestKind::Exchange ? 1 : 0;
      if (request.kind == RequestKind::Rename && request.target.starts_with("OUT\\")) {
        EXPECT_TRUE(request.target == "OUT\\CNAME" || request.target == "OUT\\.git")
            << format.name << ": " << request.target;
      }
    }
    EXPECT_EQ(exchanges, 1u) << format.name;
  }
}

// The user's own entries of an earlier output.
void AddUsersEntries(MemoryPlatform& platform) {
  platform.AddFile("OUT\\CNAME", "docs.example.org\n");
  platform.AddFile("OUT\\.helpforge-notes", "mine");  // like a staging place's name, but none
  platform.AddDirectory("OUT\\.git");
  platform.AddFile("OUT\\.git\\HEAD", "ref: refs/heads/main\n");
}

// What the disk holds after a run killed just before request `at`: its files and directories
// then, its staging places those of a process that is gone.
MemoryPlatform KilledAt(const std::map<std::string, std::vector<std::uint8_t>, std::less<>>& files,
                        const std::set<std::string, std::less<>>& directories) {
  const auto gone = [](std::string path) {
    const std::string own = ".helpforge-" + std::to_string(MemoryPlatform::ProcessNumber) + "-";
    if (const std::size_t at = path.find(own); at != std::string::npos)
      path.replace(at, own.size(), ".helpforge-77-");
    return path;
  };
  MemoryPlatform after;
  for (const std::string& directory : directories)
    after.AddDirectory(gone(directory));
  for (const auto& [path, bytes] : files)
    after.AddFile(gone(path), bytes);
  return after;
}

// A run killed at any moment of replacing an output that holds the user's own entries: the
// directory holds HelpForge's earlier files or its new ones, whole, and the user's entries are
// in it or, for a moment, in the staging directory, from where the next run puts them back.
TEST(StagedOutput, ARunKilledAtAnyRequestLosesNoneOfTheUsersEntries) {
  const std::map<std::string, std::string> users = {{"CNAME", "docs.example.org\n"},
                                                    {".helpforge-notes", "mine"},
                                                    {".git\\HEAD", "ref: refs/heads/main\n"}};
  for (const DirectoryFormat& format : DirectoryFormats()) {
    const std::map<std::string, std::string> guide = CleanOutput(format.name, 2);
    MemoryPlatform fresh;
    fresh.AddFile("LARGE.TPH", Guide(6));
    ASSERT_EQ(RunInto(fresh, format.name, "LARGE.TPH"), 0) << format.name;
    const std::map<std::string, std::string> large = FilesIn(fresh, "OUT");
    std::map<std::string, std::string> expected = large;
    expected.insert(users.begin(), users.end());
    MemoryPlatform counted;
    WithLargerEarlierOutput(counted, format.name);
    AddUsersEntries(counted);
    counted.ClearRequests();
    ASSERT_EQ(RunInto(counted, format.name), 0) << format.name;
    const std::size_t requests = counted.Requests().size();
    for (std::size_t at = 0; at < requests; ++at) {
      const std::string where = std::string(format.name) + ", killed at " + std::to_string(at);
      MemoryPlatform platform;
      WithLargerEarlierOutput(platform, format.name);
      AddUsersEntries(platform);
      platform.ClearRequests();
      std::optional<MemoryPlatform> after;
      platform.SetFailureRule([&](const Request& /*request*/, std::size_t number) {
        if (number == at) after.emplace(KilledAt(platform.Files(), platform.Directories()));
        return Failure{};
      });
      ASSERT_EQ(RunInto(platform, format.name), 0) << where;
      ASSERT_TRUE(after.has_value()) << where;
      std::map<std::string, std::string> helpforge = FilesIn(*after, "OUT");
      std::size_t usersFound = 0;
      for (const auto& [path, bytes] : after->Files()) {
        for (const auto& [name, content] : users)
          usersFound += path.ends_with("\\" + name) && bytes.size() == content.size() ? 1 : 0;
      }
      EXPECT_EQ(usersFound, users.size()) << where;
      for (const auto& [name, content] : users)
        helpforge.erase(name);
      EXPECT_TRUE(helpforge == large || helpforge == guide) << where;
      // The next run finds the place as the killed one left it.
      ASSERT_EQ(RunInto(*after, format.name, "LARGE.TPH"), 0)
          << where << ": " << after->ErrorText();
      EXPECT_EQ(FilesIn(*after, "OUT"), expected) << where;
      EXPECT_EQ(StagingLeft(*after), std::vector<std::string>{}) << where;
    }
  }
}

TEST(StagedOutput, AnExchangeTheFileSystemCannotDoFallsBackToFileByFileWithOneWarning) {
  for (const int reason : {EXDEV, EINVAL, ENOSYS, EBUSY, ENOTSUP, EPERM}) {
    for (const DirectoryFormat& format : DirectoryFormats()) {
      const std::string where = std::string(format.name) + ", errno " + std::to_string(reason);
      MemoryPlatform platform;
      WithLargerEarlierOutput(platform, format.name);
      if (HasFatalFailure()) return;
      const std::size_t before = platform.ErrorText().size();
      platform.FailFrom(RequestKind::Exchange, 0, Failure(5, reason));
      ASSERT_EQ(RunInto(platform, format.name), 0) << where << ": " << platform.ErrorText();
      const std::string errors = platform.ErrorText().substr(before);
      EXPECT_EQ(Count(errors, kFileByFile), 1u) << where << ": " << errors;
      EXPECT_NE(errors.find("helpforge: 'OUT' " + kFileByFile), std::string::npos)
          << where << ": " << errors;
      EXPECT_EQ(FilesIn(platform, "OUT"), CleanOutput(format.name, 2)) << where;
      EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << where;
    }
  }
}

TEST(StagedOutput, AnExchangeThatFailsOtherwiseLeavesTheEarlierOutputWhole) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    WithLargerEarlierOutput(platform, format.name);
    if (HasFatalFailure()) return;
    const std::map<std::string, std::string> earlier = FilesIn(platform, "OUT");
    platform.FailFrom(RequestKind::Exchange, 0, Failure(5, EACCES));
    EXPECT_EQ(RunInto(platform, format.name), 5) << format.name;
    EXPECT_EQ(FilesIn(platform, "OUT"), earlier) << format.name;
    EXPECT_EQ(platform.ErrorText().find(kFileByFile), std::string::npos) << format.name;
    EXPECT_NE(platform.ErrorText().find("helpforge: cannot replace 'OUT': Permission denied\n"),
              std::string::npos)
        << format.name << ": " << platform.ErrorText();
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << format.name;
  }
}

// The help files of a shelf: A.TPH of 2 topics, B.TPH of 3, C.TPH of 4.
void AddShelved(MemoryPlatform& platform) {
  platform.AddFile("A.TPH", Guide(2));
  platform.AddFile("B.TPH", Guide(3));
  platform.AddFile("C.TPH", Guide(4));
}

// What a shelf of some of them leaves in a fresh place.
std::map<std::string, std::string> CleanShelf(const std::vector<std::string>& files) {
  MemoryPlatform platform;
  AddShelved(platform);
  std::vector<std::string> arguments{"-f", "site", "-o", "OUT"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  EXPECT_EQ(Exit(platform, arguments), 0) << platform.ErrorText();
  return FilesIn(platform, "OUT");
}

// A shelf is one output: a failure on its way leaves the earlier shelf whole; an earlier one is
// replaced in one exchange, and a help file's directory that the later shelf does not write
// goes with it; where the exchange cannot be done, each directory is replaced whole in turn.
TEST(StagedOutput, AShelfIsReplacedAsOneOutput) {
  MemoryPlatform platform;
  AddShelved(platform);
  const std::vector<std::string> shelf = {"-f", "site", "-o", "OUT"};
  const auto with = [&shelf](std::vector<std::string> files) {
    files.insert(files.begin(), shelf.begin(), shelf.end());
    return files;
  };
  ASSERT_EQ(Exit(platform, with({"A.TPH", "B.TPH", "C.TPH"})), 0) << platform.ErrorText();
  const std::map<std::string, std::string> earlier = FilesIn(platform, "OUT");
  ASSERT_EQ(earlier, CleanShelf({"A.TPH", "B.TPH", "C.TPH"}));

  // From the tenth file on, in C's directory, every file fails.
  platform.ClearRequests();
  platform.FailFrom(RequestKind::CreateNewFile, 9, Failure(39, ENOSPC));
  EXPECT_EQ(Exit(platform, with({"A.TPH", "C.TPH"})), 39);
  EXPECT_NE(platform.ErrorText().find("'OUT/C-site/"), std::string::npos) << platform.ErrorText();
  EXPECT_EQ(FilesIn(platform, "OUT"), earlier);
  EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{});

  platform.FailFrom(RequestKind::CreateNewFile, 0, Failure());
  platform.ClearRequests();
  ASSERT_EQ(Exit(platform, with({"A.TPH", "C.TPH"})), 0) << platform.ErrorText();
  EXPECT_EQ(FilesIn(platform, "OUT"), CleanShelf({"A.TPH", "C.TPH"}));
  std::size_t exchanges = 0;
  for (const Request& request : platform.Requests())
    exchanges += request.kind == RequestKind::Exchange ? 1 : 0;
  EXPECT_EQ(exchanges, 1u);

  platform.FailFrom(RequestKind::Exchange, 0, Failure(5, EXDEV));
  ASSERT_EQ(Exit(platform, with({"B.TPH"})), 0) << platform.ErrorText();
  ASSERT_EQ(Exit(platform, with({"A.TPH", "B.TPH"})), 0) << platform.ErrorText();
  EXPECT_NE(platform.ErrorText().find(kFileByFile), std::string::npos);
  EXPECT_EQ(FilesIn(platform, "OUT"), CleanShelf({"A.TPH", "B.TPH"}));
  EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{});
}

// A help file put into a directory of an earlier shelf would go with that directory: the run
// is refused before anything is written.
TEST(StagedOutput, AShelfNeverTakesAHelpFileAwayWithItsEarlierDirectories) {
  MemoryPlatform platform;
  AddShelved(platform);
  ASSERT_EQ(Exit(platform, {"-f", "site", "-o", "OUT", "A.TPH", "B.TPH"}), 0);
  platform.AddFile("OUT\\B-site\\C.TPH", Guide(4));
  const std::map<std::string, std::string> before = FilesIn(platform, "OUT");
  EXPECT_EQ(Exit(platform, {"-f", "site", "-o", "OUT", "A.TPH", "OUT\\B-site\\C.TPH"}), 64);
  EXPECT_NE(platform.ErrorText().find(
                "helpforge: OUT/B-site/C.TPH: the input would be overwritten by the output\n"),
            std::string::npos)
      << platform.ErrorText();
  EXPECT_EQ(FilesIn(platform, "OUT"), before);
  EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{});
}

// A marker that cannot be read is told as the output's file, not as the help file, and the
// earlier output stays.
TEST(StagedOutput, AMarkerThatCannotBeReadStopsTheRunWithItsName) {
  for (const int reason : {EACCES, ELOOP, EIO}) {
    MemoryPlatform platform;
    WithLargerEarlierOutput(platform, "site");
    if (HasFatalFailure()) return;
    const std::map<std::string, std::string> earlier = FilesIn(platform, "OUT");
    const std::size_t before = platform.ErrorText().size();
    platform.FailFrom(RequestKind::ReadSmallFile, 0, Failure(DosError(reason), reason));
    EXPECT_EQ(RunInto(platform, "site"), DosError(reason)) << reason;
    EXPECT_EQ(platform.ErrorText().substr(before), "helpforge: cannot open 'OUT/.helpforge': " +
                                                       platform.DescribeSystemError(reason) + "\n");
    EXPECT_EQ(FilesIn(platform, "OUT"), earlier) << reason;
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << reason;
  }
}

// A staging place is named after its process: a later run takes away those of a process that
// is gone and leaves those of one that still runs.
TEST(StagedOutput, StagingPlacesOfDeadProcessesAreRemovedThoseOfLiveOnesKept) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    // OUT holds a marked output on a file system that cannot swap it: replaced file by file.
    bool earlierOutput;
    std::string dead;
    std::string live;
    bool asFiles;  // the leftovers are files, as a JSON run leaves them
  };
  const std::vector<Row> rows = {
      {"beside a new directory",
       {"-f", "site", "-o", "OUT", "GUIDE.TPH"},
       false,
       ".OUT.helpforge-77-1",
       ".OUT.helpforge-78-1",
       false},
      {"inside a directory replaced file by file",
       {"-f", "markdown", "-o", "OUT", "GUIDE.TPH"},
       true,
       "OUT\\.helpforge-77-1",
       "OUT\\.helpforge-78-3",
       false},
      {"beside a JSON file",
       {"-f", "json", "-o", "OUT.json", "GUIDE.TPH"},
       false,
       ".OUT.json.helpforge-77-1",
       ".OUT.json.helpforge-78-2",
       true},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(2));
    if (row.earlierOutput) {
      ASSERT_EQ(Exit(platform, row.arguments), 0) << row.what;
      platform.FailFrom(RequestKind::Exchange, 0, Failure(5, EXDEV));
    }
    platform.SetProcessRuns(78);
    for (const std::string& place : {row.dead, row.live}) {
      if (row.asFiles) {
        platform.AddFile(place, "partial");
      } else {
        platform.AddDirectory(place);
        platform.AddFile(place + "\\index.html", "partial");
      }
    }
    // Alike in shape, but no staging place of a run: a user's entries.
    platform.AddFile(".OUT.helpforge-notes", "mine");
    platform.AddFile(".OUT.helpforge-77", "mine");
    ASSERT_EQ(Exit(platform, row.arguments), 0) << row.what << ": " << platform.ErrorText();
    EXPECT_FALSE(platform.HasDirectory(row.dead) || platform.HasFile(row.dead)) << row.what;
    EXPECT_FALSE(platform.HasFile(row.dead + "\\index.html")) << row.what;
    if (row.asFiles) {
      EXPECT_EQ(platform.FileText(row.live), "partial") << row.what;
    } else {
      EXPECT_TRUE(platform.HasDirectory(row.live)) << row.what;
      EXPECT_EQ(platform.FileText(row.live + "\\index.html"), "partial") << row.what;
    }
    EXPECT_EQ(platform.FileText(".OUT.helpforge-notes"), "mine") << row.what;
    EXPECT_EQ(platform.FileText(".OUT.helpforge-77"), "mine") << row.what;
  }
}

struct Target {
  const char* format;
  std::string path;
  bool directory;
};

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"site", "OUT", true},
      {"markdown", "OUT", true},
      {"classic", "OUT", true},
      {"json", "OUT.json", false},
  };
  return targets;
}

// Every file of the platform but the help files.
std::map<std::string, std::string> Outputs(const MemoryPlatform& platform) {
  std::map<std::string, std::string> files;
  for (const auto& [path, bytes] : platform.Files()) {
    if (!path.ends_with(".TPH")) files.emplace(path, std::string(bytes.begin(), bytes.end()));
  }
  return files;
}

// An interrupt or a termination request at any point of a run: either it came after the
// output was in place, or the run takes its staging away, leaves what was there before and
// ends by the signal.
TEST(StagedOutput, AnInterruptedRunLeavesWhatWasThereBeforeAndEndsByTheSignal) {
  for (const Target& target : Targets()) {
    for (const bool earlier : {false, true}) {
      MemoryPlatform counted;
      counted.AddFile("GUIDE.TPH", Guide(3));
      ASSERT_EQ(RunInto(counted, target.format, "GUIDE.TPH", target.path), 0);
      const std::size_t requests = counted.Requests().size();
      const std::map<std::string, std::string> finished = Outputs(counted);
      for (const int signal : {SIGINT, SIGTERM}) {
        bool interruptedOnce = false;
        for (std::size_t at = 0; at <= requests; ++at) {
          const std::string where = std::string(target.format) + (earlier ? " over" : " new") +
                                    ", signal " + std::to_string(signal) + " after " +
                                    std::to_string(at);
          MemoryPlatform platform;
          platform.AddFile("LARGE.TPH", Guide(5));
          platform.AddFile("GUIDE.TPH", Guide(3));
          if (earlier) {
            ASSERT_EQ(RunInto(platform, target.format, "LARGE.TPH", target.path), 0);
          }
          const std::map<std::string, std::string> before = Outputs(platform);
          platform.ClearRequests();
          platform.InterruptAfter(at, signal);
          const int code = RunInto(platform, target.format, "GUIDE.TPH", target.path);
          if (platform.EndedBy() == 0) {
            EXPECT_EQ(code, 0) << where;
            EXPECT_TRUE(Outputs(platform) == finished) << where;
          } else {
            interruptedOnce = true;
            EXPECT_EQ(platform.EndedBy(), signal) << where;
            EXPECT_EQ(code, 128 + signal) << where;
            EXPECT_TRUE(Outputs(platform) == before) << where;
            EXPECT_EQ(platform.HasDirectory(target.path), earlier && target.directory) << where;
          }
          EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << where;
        }
        EXPECT_TRUE(interruptedOnce) << target.format;
      }
    }
  }
}

// The help file read through the platform's requests: those on the handle of its first read.
std::vector<std::size_t> InputReads(const std::vector<Request>& requests) {
  std::vector<std::size_t> reads;
  Handle input = NoHandle;
  for (std::size_t n = 0; n < requests.size(); ++n) {
    const Request& request = requests[n];
    if (request.kind != RequestKind::Read && request.kind != RequestKind::Seek) continue;
    if (input == NoHandle && request.kind == RequestKind::Read) input = request.handle;
    if (request.handle == input) reads.push_back(n);
  }
  return reads;
}

// A read of the help file that fails, at any of its reads: the run stops with 1 and the reason,
// and whatever was at the target before is there as it was.
TEST(StagedOutput, AReadFailureOfTheHelpFileAtAnyReadLeavesTheTargetAsItWas) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;  // the help file comes last
    bool lookup;
  };
  std::vector<Row> rows;
  for (const Target& target : Targets())
    rows.push_back({target.format, {"-f", target.format, "-o", target.path}, false});
  rows.push_back({"--topic", {"--topic", "1"}, true});
  rows.push_back({"--show", {"--show", "Word1"}, true});
  for (const Row& row : rows) {
    for (const bool earlier : {false, true}) {
      if (row.lookup && earlier) continue;
      std::vector<std::string> arguments = row.arguments;
      arguments.push_back("GUIDE.TPH");
      std::vector<std::string> earlierArguments = row.arguments;
      earlierArguments.push_back("OTHER.TPH");
      // The same place for the run that counts the reads and for each that fails one.
      const auto prepare = [&](MemoryPlatform& platform) {
        platform.AddFile("OTHER.TPH", Guide(5));
        platform.AddFile("GUIDE.TPH", Guide(3));
        if (earlier) {
          EXPECT_EQ(Exit(platform, earlierArguments), 0) << row.what;
        }
        platform.ClearRequests();
      };
      MemoryPlatform counted;
      prepare(counted);
      ASSERT_EQ(Exit(counted, arguments), 0) << row.what << ": " << counted.ErrorText();
      const std::vector<std::size_t> reads = InputReads(counted.Requests());
      ASSERT_GT(reads.size(), 3u) << row.what;
      for (const int reason : {EIO, EISDIR}) {
        for (const std::size_t read : reads) {
          const std::string where = std::string(row.what) + (earlier ? " over" : " new") +
                                    ", request " + std::to_string(read) + ", errno " +
                                    std::to_string(reason);
          MemoryPlatform platform;
          prepare(platform);
          const std::map<std::string, std::string> before = Outputs(platform);
          const auto directories = platform.Directories();
          const std::size_t told = platform.ErrorText().size();
          const std::size_t console = platform.ConsoleText().size();
          const Request& failed = counted.Requests()[read];
          const auto nth =
              std::count_if(counted.Requests().begin(),
                            counted.Requests().begin() + static_cast<std::ptrdiff_t>(read),
                            [&](const Request& request) { return request.kind == failed.kind; });
          platform.FailAt(failed.kind, static_cast<std::size_t>(nth), Failure(5, reason));
          EXPECT_EQ(Exit(platform, arguments), 1) << where;
          const std::string errors = platform.ErrorText().substr(told);
          EXPECT_NE(errors.find("helpforge: GUIDE.TPH: cannot read: " +
                                platform.DescribeSystemError(reason) + "\n"),
                    std::string::npos)
              << where << ": " << errors;
          EXPECT_EQ(errors.find("wrote"), std::string::npos) << where << ": " << errors;
          EXPECT_TRUE(Outputs(platform) == before) << where;
          EXPECT_EQ(platform.Directories(), directories) << where;
          EXPECT_EQ(platform.ConsoleText().size(), console) << where;
        }
      }
    }
  }
}

// The lock of a directory output: where the system has no such locks the run goes on without
// one; where nothing can be made beside an existing target, the target itself is locked; any
// other failure stops the run before anything is written. Every lock is given up at the end.
TEST(StagedOutput, ALockFileThatCannotBeHad) {
  struct Row {
    int reason;
    bool earlier;  // OUT holds an earlier output
    int code;
    std::vector<std::string> locked;  // the paths of the lock requests, in order
  };
  const std::vector<Row> rows = {
      {ENOLCK, true, 0, {".OUT.helpforge-lock"}},
      {ENOTSUP, false, 0, {".OUT.helpforge-lock"}},
      {EACCES, true, 0, {".OUT.helpforge-lock", "OUT"}},
      {EROFS, false, 0, {".OUT.helpforge-lock"}},
      {ELOOP, true, 31, {".OUT.helpforge-lock"}},
      {EIO, false, 31, {".OUT.helpforge-lock"}},
  };
  for (const Row& row : rows) {
    const std::string where = "errno " + std::to_string(row.reason);
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(2));
    if (row.earlier) {
      ASSERT_EQ(RunInto(platform, "site"), 0) << where;
    }
    const std::map<std::string, std::string> before = FilesIn(platform, "OUT");
    platform.ClearRequests();
    platform.FailAt(RequestKind::Lock, 0, Failure(DosError(row.reason), row.reason));
    EXPECT_EQ(RunInto(platform, "site"), row.code) << where << ": " << platform.ErrorText();
    std::vector<std::string> locked;
    for (const Request& request : platform.Requests()) {
      if (request.kind == RequestKind::Lock) locked.push_back(request.path);
    }
    EXPECT_EQ(locked, row.locked) << where;
    EXPECT_EQ(platform.LocksHeld(), 0u) << where;
    if (row.code == 0) {
      EXPECT_EQ(FilesIn(platform, "OUT"), CleanOutput("site", 2)) << where;
    } else {
      EXPECT_NE(platform.ErrorText().find("helpforge: cannot lock '.OUT.helpforge-lock': " +
                                          platform.DescribeSystemError(row.reason)),
                std::string::npos)
          << where << ": " << platform.ErrorText();
      EXPECT_EQ(FilesIn(platform, "OUT"), before) << where;
    }
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{}) << where;
  }
}

// A marker, which anyone can edit, takes away only entries of a name and type the format
// writes, whatever it lists: the user's directories and files stay. Every entry each format
// writes is one of those, so that a later run can replace it.
TEST(StagedOutput, AMarkerTakesAwayOnlyWhatTheFormatWrites) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(2));
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name;
    const Format& row = *FindFormat(format.name);
    for (const auto& [name, bytes] : FilesIn(platform, "OUT")) {
      if (name != ".helpforge") {
        EXPECT_TRUE(row.writesEntry(name, false)) << name;
      }
    }
    const std::map<std::string, std::string> users = {{".git\\HEAD", "ref: refs/heads/main\n"},
                                                      {"docs\\notes.txt", "mine"},
                                                      {"notes.txt", "mine"},
                                                      {"0007.html\\kept", "a directory's file"}};
    for (const auto& [path, bytes] : users) {
      if (const std::size_t cut = path.find('\\'); cut != std::string::npos)
        platform.AddDirectory("OUT\\" + path.substr(0, cut));
      platform.AddFile("OUT\\" + path, bytes);
    }
    platform.AddFile("OUT\\.helpforge", platform.FileText("OUT\\.helpforge") +
                                            "dir .git\ndir docs\nfile notes.txt\nfile 0007.html\n");
    ASSERT_EQ(RunInto(platform, format.name), 0) << format.name << ": " << platform.ErrorText();
    for (const auto& [path, bytes] : users)
      EXPECT_EQ(platform.FileText("OUT\\" + path), bytes) << format.name << ": " << path;
  }
  // A shelf's directories are the site's too.
  MemoryPlatform shelf;
  shelf.AddFile("A.TPH", Guide(2));
  ASSERT_EQ(Exit(shelf, {"-f", "site", "-o", "OUT", "A.TPH", "GUIDE.TPH"}), 1);
  EXPECT_TRUE(SiteFormat().writesEntry("A-site", true));
  for (const auto& [name, bytes] : FilesIn(shelf, "OUT")) {
    const std::string top = name.substr(0, name.find('\\'));
    if (top != ".helpforge") {
      EXPECT_TRUE(SiteFormat().writesEntry(top, top != name)) << name;
    }
  }
}

// The names a marker lists are removed only as entries of the directory itself: a marker that
// someone else wrote leads no removal anywhere else.
TEST(StagedOutput, AMarkersNamesNeverLeadOutOfItsDirectory) {
  for (const bool userFile : {false, true}) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide(2));
    platform.AddFile("x", "outside");
    platform.AddDirectory("a");
    platform.AddFile("a\\b", "outside");
    platform.AddDirectory("OUT");
    platform.AddDirectory("OUT\\sub");
    platform.AddFile("OUT\\sub\\kept", "a directory's file");
    platform.AddFile("OUT\\.helpforge",
                     "helpforge-output 1\nformat site\nversion 0\nfile ../x\nfile ..\\x\n"
                     "file a\\b\nfile a/b\nfile ..\nfile .\nfile \nfile \\x\nfile /x\n"
                     "file sub\nfile .helpforge\n");
    if (userFile) platform.AddFile("OUT\\CNAME", "mine");
    ASSERT_EQ(RunInto(platform, "site"), 0) << userFile << ": " << platform.ErrorText();
    EXPECT_EQ(platform.FileText("x"), "outside");
    EXPECT_EQ(platform.FileText("a\\b"), "outside");
    EXPECT_TRUE(platform.HasDirectory("a"));
    EXPECT_TRUE(platform.HasFile("OUT\\index.html"));
    EXPECT_TRUE(platform.HasFile("OUT\\.helpforge"));
    if (userFile) {
      EXPECT_EQ(platform.FileText("OUT\\CNAME"), "mine");
    }
    for (const Request& request : platform.Requests()) {
      if (request.kind != RequestKind::Remove) continue;
      EXPECT_TRUE(request.path.starts_with("OUT\\") || request.path.starts_with(".OUT.helpforge-"))
          << userFile << ": removed " << request.path;
      EXPECT_EQ(request.path.find(".."), std::string::npos) << request.path;
    }
    EXPECT_EQ(StagingLeft(platform), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace helpforge
