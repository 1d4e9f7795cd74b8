// The real executable's outputs on a real file system, in a scratch directory: links planted
// where its files go, the help file named as its own output, runs side by side, runs killed or
// terminated on the way, closed and failing standard streams, and names that would steer a
// terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "builder/chained_helpfile.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge {
namespace {

namespace fs = std::filesystem;

const std::string kHelpForge = HELPFORGE_EXECUTABLE;

tph::Bytes Guide(std::size_t topics, std::size_t length = 40, bool warnings = false) {
  return tph::ChainedHelpFile(topics, length, warnings);
}

// Every entry below `directory` by its relative path: a file's bytes, "-> TARGET" for a link,
// "/" for a directory, "|" for anything else.
std::map<std::string, std::string> Tree(const fs::path& directory) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(fs::symlink_status(directory))) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    const fs::file_status status = fs::symlink_status(entry.path());
    if (fs::is_symlink(status)) {
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      tree[name] = "/";
    } else if (fs::is_regular_file(status)) {
      tree[name] = ReadFile(entry.path());
    } else {
      tree[name] = "|";  // a pipe, never opened: it would block
    }
  }
  return tree;
}

// The names of `directory` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const fs::path& directory, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

ChildRun HelpForge(const fs::path& directory, const std::vector<std::string>& arguments,
                   const ChildSetup& setup = {}) {
  return RunExecutable(kHelpForge, directory, arguments, setup);
}

// A command line for the shell, which sets up what ChildSetup does not: "$0" is the program.
ChildRun Shell(const fs::path& directory, const std::string& command) {
  return RunExecutable("/bin/sh", directory, {"-c", command, kHelpForge});
}

struct DirectoryFormat {
  const char* name;
  const char* entry;
};

const std::vector<DirectoryFormat>& DirectoryFormats() {
  static const std::vector<DirectoryFormat> formats = {
      {"site", "index.html"}, {"markdown", "contents.md"}, {"classic", "index.html"}};
  return formats;
}

// What a run into a fresh directory leaves there.
std::map<std::string, std::string> CleanTree(const std::string& format, const tph::Bytes& file) {
  const ScratchDirectory scratch;
  scratch.Write("GUIDE.TPH", file);
  const ChildRun run = HelpForge(scratch.Path(), {"-f", format, "-o", "OUT", "GUIDE.TPH"});
  EXPECT_EQ(run.code, 0) << format << ": " << run.errors;
  return Tree(scratch.Path() / "OUT");
}

// A link in place of every file of an earlier output, half of them to a file outside and half
// to a place where nothing is: the run replaces the links, never writes through one.
TEST(SafeOutput, LinksPlantedForEveryFileOfAnOutputAreReplacedNeverFollowed) {
  enum class Way { OneStep, FileByFile, CurrentDirectory };
  for (const DirectoryFormat& format : DirectoryFormats()) {
    const tph::Bytes file = Guide(3);
    const std::map<std::string, std::string> clean = CleanTree(format.name, file);
    ASSERT_TRUE(clean.contains(format.entry)) << format.name;
    for (const Way way : {Way::OneStep, Way::FileByFile, Way::CurrentDirectory}) {
      const std::string where = std::string(format.name) + " " + std::to_string(int(way));
      const ScratchDirectory scratch;
      const fs::path& dir = scratch.Path();
      scratch.Write("GUIDE.TPH", file);
      ASSERT_EQ(HelpForge(dir, {"-f", format.name, "-o", "OUT", "GUIDE.TPH"}).code, 0) << where;
      fs::create_directory(dir / "outside");
      std::map<std::string, std::string> victims;
      std::vector<fs::path> nowhere;
      std::size_t n = 0;
      for (const auto& [name, bytes] : clean) {
        if (name == ".helpforge") continue;  // read never through a link: a case of its own
        fs::remove(dir / "OUT" / name);
        const fs::path linked = dir / "outside" / ("victim-" + std::to_string(n));
        if (n++ % 2 == 0) {
          scratch.Write("outside/" + linked.filename().string(), tph::ToBytes("precious"));
          victims[linked.string()] = "precious";
        } else {
          nowhere.push_back(linked);
        }
        fs::create_symlink(linked, dir / "OUT" / name);
      }
      std::map<std::string, std::string> expected = clean;
      if (way == Way::FileByFile) {
        scratch.Write("OUT/CNAME", tph::ToBytes("docs.example.org\n"));
        expected["CNAME"] = "docs.example.org\n";
      }
      const ChildRun run =
          way == Way::CurrentDirectory
              ? HelpForge(dir / "OUT", {"-f", format.name, "-o", ".", "../GUIDE.TPH"})
              : HelpForge(dir, {"-f", format.name, "-o", "OUT", "GUIDE.TPH"});
      EXPECT_EQ(run.code, 0) << where << ": " << run.errors;
      EXPECT_EQ(Tree(dir / "OUT"), expected) << where;
      for (const auto& [path, bytes] : victims)
        EXPECT_EQ(ReadFile(path), bytes) << where << ": " << path;
      for (const fs::path& path : nowhere)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << where << ": " << path;
    }
  }
}

// A marker is read only where it is a regular file: a link in its place is never followed, a
// pipe never waited on (the run would block for good), and the directory, whose marker is no
// marker then, is refused and left as it is.
TEST(SafeOutput, AMarkerThatIsNoRegularFileIsRefusedAndNeverOpened) {
  enum class Planted { LinkToAFile, DanglingLink, Pipe, Directory };
  for (const DirectoryFormat& format : DirectoryFormats()) {
    for (const Planted planted :
         {Planted::LinkToAFile, Planted::DanglingLink, Planted::Pipe, Planted::Directory}) {
      const std::string where = std::string(format.name) + " " + std::to_string(int(planted));
      const ScratchDirectory scratch;
      const fs::path& dir = scratch.Path();
      scratch.Write("GUIDE.TPH", Guide(2));
      ASSERT_EQ(HelpForge(dir, {"-f", format.name, "-o", "OUT", "GUIDE.TPH"}).code, 0);
      const std::string marker = ReadFile(dir / "OUT/.helpforge");
      fs::remove(dir / "OUT/.helpforge");
      if (planted == Planted::LinkToAFile) scratch.Write("victim", tph::ToBytes(marker));
      if (planted == Planted::LinkToAFile || planted == Planted::DanglingLink)
        fs::create_symlink(dir / "victim", dir / "OUT/.helpforge");
      if (planted == Planted::Pipe) {
        ASSERT_EQ(::mkfifo((dir / "OUT/.helpforge").c_str(), 0600), 0);
      }
      if (planted == Planted::Directory) fs::create_directory(dir / "OUT/.helpforge");
      const std::map<std::string, std::string> before = Tree(dir / "OUT");
      const ChildRun run = HelpForge(dir, {"-f", format.name, "-o", "OUT", "GUIDE.TPH"});
      EXPECT_EQ(run.code, 73) << where;
      EXPECT_EQ(run.errors, "helpforge: 'OUT' is not empty and holds no " +
                                std::string(format.name) +
                                " output of HelpForge: it is left as it is; name a new or empty "
                                "directory with -o, or empty this one\n")
          << where;
      EXPECT_TRUE(Tree(dir / "OUT") == before) << where;
      if (planted == Planted::LinkToAFile) {
        EXPECT_EQ(ReadFile(dir / "victim"), marker) << where;
      } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "victim"))) << where;
      }
      EXPECT_EQ(NamesStartingWith(dir, ".OUT.helpforge-"), std::vector<std::string>{}) << where;
    }
  }
}

// A link in a file output's place is replaced itself: the file it names, or the place where
// it leads to nothing, is never written.
TEST(SafeOutput, ALinkInAFileOutputsPlaceIsReplacedNeverWrittenThrough) {
  for (const bool dangling : {false, true}) {
    const ScratchDirectory scratch;
    const fs::path& dir = scratch.Path();
    scratch.Write("GUIDE.TPH", Guide(3));
    ASSERT_EQ(HelpForge(dir, {"-f", "json", "-o", "plain.json", "GUIDE.TPH"}).code, 0);
    fs::create_directory(dir / "home");
    if (!dangling) scratch.Write("home/.bashrc", tph::ToBytes("precious"));
    fs::create_symlink("home/.bashrc", dir / "GUIDE.json");
    const ChildRun run = HelpForge(dir, {"-f", "json", "GUIDE.TPH"});
    EXPECT_EQ(run.code, 0) << dangling << ": " << run.errors;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "GUIDE.json"))) << dangling;
    EXPECT_EQ(ReadFile(dir / "GUIDE.json"), ReadFile(dir / "plain.json")) << dangling;
    if (dangling) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "home/.bashrc")));
    } else {
      EXPECT_EQ(ReadFile(dir / "home/.bashrc"), "precious");
    }
    EXPECT_EQ(NamesStartingWith(dir, ".GUIDE.json.helpforge-"), std::vector<std::string>{});
  }
}

// The current directory has no name to put a lock file beside: it is locked itself, so that an
// empty one is written, and again replaced, with nothing of the lock left in it or beside it.
TEST(SafeOutput, TheCurrentDirectoryAsTheTargetIsLockedItself) {
  for (const DirectoryFormat& format : DirectoryFormats()) {
    const ScratchDirectory scratch;
    const fs::path& dir = scratch.Path();
    scratch.Write("GUIDE.TPH", Guide(2));
    fs::create_directory(dir / "here");
    for (int run = 0; run < 2; ++run) {
      const ChildRun made = HelpForge(dir / "here", {"-f", format.name, "-o", ".", "../GUIDE.TPH"});
      EXPECT_EQ(made.code, 0) << format.name << ": " << made.errors;
    }
    EXPECT_TRUE(Tree(dir / "here") == CleanTree(format.name, Guide(2))) << format.name;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find("lock"), std::string::npos) << entry.path();
  }
}

// A pipe as the target has no offsets to write at: it takes the document in order, whole.
TEST(SafeOutput, APipeAsTheTargetGetsTheWholeDocument) {
  const ScratchDirectory scratch;
  const fs::path& dir = scratch.Path();
  scratch.Write("GUIDE.TPH", Guide(4));
  ASSERT_EQ(HelpForge(dir, {"-f", "json", "-o", "plain.json", "GUIDE.TPH"}).code, 0);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadFile(dir / "pipe"); });
  const ChildRun run = HelpForge(dir, {"-f", "json", "-o", "pipe", "GUIDE.TPH"});
  reader.join();
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(received, ReadFile(dir / "plain.json"));
}

// Targets that are no plain new place: a device takes the bytes as they come, a link to a
// directory leads to it once and stays a link, and missing directories on the way are made.
TEST(SafeOutput, ADeviceALinkToADirectoryAndMissingParentsAsTheTarget) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    const char* written;  // where the output is then, in the scratch directory ("" for none)
  };
  const std::vector<Row> rows = {
      {"a device", {"-f", "json", "-o", "/dev/null", "GUIDE.TPH"}, ""},
      {"a link to an empty directory", {"-f", "site", "-o", "link", "GUIDE.TPH"}, "real"},
      {"a link to a directory of an earlier output",
       {"-f", "markdown", "-o", "earlier", "GUIDE.TPH"},
       "md"},
      {"a directory under missing ones", {"-f", "site", "-o", "a/b/c", "GUIDE.TPH"}, "a/b/c"},
      {"a file under missing directories",
       {"-f", "json", "-o", "a/b/x.json", "GUIDE.TPH"},
       "a/b/x.json"},
  };
  for (const Row& row : rows) {
    const ScratchDirectory scratch;
    const fs::path& dir = scratch.Path();
    scratch.Write("GUIDE.TPH", Guide(2));
    scratch.Write("OTHER.TPH", Guide(4));
    fs::create_directory(dir / "real");
    fs::create_directory_symlink("real", dir / "link");
    ASSERT_EQ(HelpForge(dir, {"-f", "markdown", "-o", "md", "OTHER.TPH"}).code, 0);
    fs::create_directory_symlink("md", dir / "earlier");
    const ChildRun run = HelpForge(dir, row.arguments);
    EXPECT_EQ(run.code, 0) << row.what << ": " << run.errors;
    EXPECT_TRUE(fs::is_symlink(dir / "link")) << row.what;
    EXPECT_TRUE(fs::is_symlink(dir / "earlier")) << row.what;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find(".helpforge-"), std::string::npos) << row.what;
    if (std::string(row.written).empty()) continue;
    // What a run straight into a new place writes.
    const ScratchDirectory fresh;
    fresh.Write("GUIDE.TPH", Guide(2));
    std::vector<std::string> arguments = row.arguments;
    arguments[3] = row.arguments[1] == "json" ? "new.json" : "new";
    ASSERT_EQ(HelpForge(fresh.Path(), arguments).code, 0) << row.what;
    if (row.arguments[1] == "json") {
      EXPECT_EQ(ReadFile(dir / row.written), ReadFile(fresh.Path() / "new.json")) << row.what;
    } else {
      EXPECT_EQ(Tree(dir / row.written), Tree(fresh.Path() / "new")) << row.what;
    }
  }
}

// The help file is never an output, by whatever name the output reaches it.
TEST(SafeOutput, TheHelpFileNamedAsTheOutputIsRefusedAndKeptByteForByte) {
  struct Row {
    const char* what;
    std::function<void(const ScratchDirectory&)> setUp;
    std::string input;  // the help file's path in the scratch directory
    std::function<ChildRun(const fs::path&)> run;
  };
  const auto earlier = [](const char* format, const std::string& entry) {
    return [format, entry](const ScratchDirectory& scratch) {
      scratch.Write("OTHER.TPH", Guide(3));
      ASSERT_EQ(HelpForge(scratch.Path(), {"-f", format, "-o", "OUT", "OTHER.TPH"}).code, 0);
      fs::remove(scratch.Path() / "OUT" / entry);
      scratch.Write("OUT/" + entry, Guide(2));
    };
  };
  const auto plain = [](const std::string& name) {
    return [name](const ScratchDirectory& scratch) { scratch.Write(name, Guide(2)); };
  };
  std::vector<Row> rows = {
      {"json over the help file", plain("a.tph"), "a.tph",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "json", "-o", "a.tph", "a.tph"});
       }},
      {"json through a link to it",
       [](const ScratchDirectory& scratch) {
         scratch.Write("a.tph", Guide(2));
         fs::create_symlink("a.tph", scratch.Path() / "link.json");
       },
       "a.tph",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "json", "-o", "link.json", "a.tph"});
       }},
      {"the site into the directory that holds it as a page", plain("0001.html"), "0001.html",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "site", "-o", ".", "0001.html"});
       }},
      {"markdown into the directory that holds it as a page", plain("0001.md"), "0001.md",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "markdown", "-o", ".", "0001.md"});
       }},
      {"a site page of an earlier output", earlier("site", "0001.html"), "OUT/0001.html",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "site", "-o", "OUT", "OUT/0001.html"});
       }},
      {"a Markdown page of an earlier output", earlier("markdown", "0001.md"), "OUT/0001.md",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "markdown", "-o", "OUT", "OUT/0001.md"});
       }},
      {"a page of an earlier output with a user's file beside it",
       [&earlier](const ScratchDirectory& scratch) {
         earlier("site", "index.html")(scratch);
         scratch.Write("OUT/CNAME", tph::ToBytes("mine"));
       },
       "OUT/index.html",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "site", "-o", "OUT", "OUT/index.html"});
       }},
      {"a hard link as a page of an earlier output",
       [&earlier](const ScratchDirectory& scratch) {
         earlier("site", "contents.html")(scratch);
         fs::remove(scratch.Path() / "OUT/contents.html");
         scratch.Write("GUIDE.TPH", Guide(2));
         fs::create_hard_link(scratch.Path() / "GUIDE.TPH", scratch.Path() / "OUT/contents.html");
       },
       "GUIDE.TPH",
       [](const fs::path& dir) {
         return HelpForge(dir, {"-f", "site", "-o", "OUT", "GUIDE.TPH"});
       }},
      {"standard output appended to it", plain("a.tph"), "a.tph",
       [](const fs::path& dir) { return Shell(dir, "exec \"$0\" -f json -o - a.tph >> a.tph"); }},
  };
  // Named as a directory output: told before it is found to be no directory.
  for (const DirectoryFormat& format : DirectoryFormats()) {
    rows.push_back({format.name, plain("a.tph"), "a.tph", [&format](const fs::path& dir) {
                      return HelpForge(dir, {"-f", format.name, "-o", "a.tph", "a.tph"});
                    }});
  }
  for (const Row& row : rows) {
    const ScratchDirectory scratch;
    row.setUp(scratch);
    const std::map<std::string, std::string> before = Tree(scratch.Path());
    const ChildRun run = row.run(scratch.Path());
    EXPECT_TRUE(run.exited) << row.what;
    EXPECT_EQ(run.code, 64) << row.what << ": " << run.errors;
    EXPECT_NE(run.errors.find(": the input would be overwritten by the output\n"),
              std::string::npos)
        << row.what << ": " << run.errors;
    EXPECT_EQ(Tree(scratch.Path()), before) << row.what;
    const tph::Bytes input = Guide(2);
    EXPECT_EQ(ReadFile(scratch.Path() / row.input), std::string(input.begin(), input.end()))
        << row.what;
  }
}

// Starts the program with `arguments` in a process of its own, which the caller waits for.
pid_t Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments;
  std::string program = kHelpForge;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// Runs a few processes of the program at once; 0 when all of them end with 0.
int AllAtOnce(const std::vector<std::vector<std::string>>& commands) {
  std::vector<pid_t> children;
  for (const std::vector<std::string>& command : commands)
    children.push_back(Start(command));
  int failed = 0;
  for (const pid_t child : children) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failed;
  }
  return failed;
}

// Runs into one place at once take turns: whichever ends last, the place holds one whole
// output, of one help file, and the user's own entries in an earlier one (a CNAME) are kept
// through every replacement.
TEST(SafeOutput, RunsAtOnceIntoOnePlaceEachLeaveOneWholeOutput) {
  struct Row {
    const char* format;
    const char* target;
  };
  const tph::Bytes one = Guide(300, 400);
  const tph::Bytes other = Guide(200, 300);
  for (const Row& row : {Row{"site", "OUT"}, Row{"markdown", "OUT"}, Row{"json", "OUT.json"}}) {
    const bool directory = std::string(row.format) != "json";
    // What each help file alone leaves, named ONE.TPH in both places so that the pages agree.
    std::vector<std::map<std::string, std::string>> wholes;
    for (const auto& [place, file] : {std::pair{"one", &one}, std::pair{"other", &other}}) {
      const ScratchDirectory single;
      const std::string input = std::string(place) + "/ONE.TPH";
      fs::create_directory(single.Path() / place);
      single.Write(input, *file);
      ASSERT_EQ(HelpForge(single.Path(), {"-q", "-f", row.format, "-o", row.target, input}).code,
                0);
      fs::remove_all(single.Path() / place);
      wholes.push_back(Tree(single.Path()));
    }
    for (const bool existing : {false, true}) {
      if (existing && directory) {
        for (auto& whole : wholes)
          whole["OUT/CNAME"] = "docs.example.org\n";
      }
      for (int round = 0; round < 3; ++round) {
        const std::string where = std::string(row.format) + (existing ? " over" : " new") +
                                  ", round " + std::to_string(round);
        const ScratchDirectory scratch;
        fs::create_directory(scratch.Path() / "one");
        fs::create_directory(scratch.Path() / "other");
        scratch.Write("one/ONE.TPH", one);
        scratch.Write("other/ONE.TPH", other);
        if (existing) {
          scratch.Write("OLD.TPH", Guide(4));
          ASSERT_EQ(HelpForge(scratch.Path(), {"-f", row.format, "-o", row.target, "OLD.TPH"}).code,
                    0);
          fs::remove(scratch.Path() / "OLD.TPH");
          if (directory) scratch.Write("OUT/CNAME", tph::ToBytes("docs.example.org\n"));
        }
        std::vector<std::vector<std::string>> commands;
        for (int n = 0; n < 20; ++n) {
          commands.push_back({"-q", "-f", row.format, "-o", row.target,
                              n % 2 == 0 ? "one/ONE.TPH" : "other/ONE.TPH"});
        }
        const ChildRun run =
            RunInChild(scratch.Path(), {}, [&commands] { return AllAtOnce(commands); });
        EXPECT_EQ(run.code, 0) << where << ": " << run.errors;
        EXPECT_EQ(run.errors, "") << where;
        fs::remove_all(scratch.Path() / "one");
        fs::remove_all(scratch.Path() / "other");
        const std::map<std::string, std::string> left = Tree(scratch.Path());
        EXPECT_TRUE(left == wholes[0] || left == wholes[1]) << where;
      }
    }
  }
}

// How a run that is stopped from outside ends, as the child that started it tells it.
constexpr int kFinishedFirst = 90;  // the run ended before its staging place had files
constexpr int kNeverStaged = 91;    // no staging place within the time allowed

// Starts the program, waits until its staging directory beside `target` holds a few files,
// sends `signal` and returns how the program ended (128 + the signal when by a signal).
int StopOnTheWay(const std::vector<std::string>& arguments, const std::string& target, int signal) {
  const pid_t child = Start(arguments);
  const fs::path staging = "." + target + ".helpforge-" + std::to_string(child) + "-1";
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) return kFinishedFirst;
    std::error_code ignored;
    std::size_t files = 0;
    for (auto it = fs::directory_iterator(staging, ignored); !ignored && it != fs::end(it);
         it.increment(ignored)) {
      ++files;
    }
    if (files >= 3) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return kNeverStaged;
    }
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  kill(child, signal);
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A run killed or told to end while it writes: the earlier output stays whole. A run that
// could clean up takes its staging place away; what a killed one left, the next run does.
TEST(SafeOutput, ARunStoppedOnTheWayLeavesTheEarlierOutputWhole) {
  // Large enough that writing it takes a while even on a fast machine.
  const tph::Bytes large = Guide(4000, 1200);
  for (const char* format : {"site", "markdown"}) {
    for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
      const std::string where = std::string(format) + ", signal " + std::to_string(signal);
      const ScratchDirectory scratch;
      const fs::path& dir = scratch.Path();
      scratch.Write("LARGE.TPH", large);
      scratch.Write("GUIDE.TPH", Guide(3));
      ASSERT_EQ(HelpForge(dir, {"-f", format, "-o", "OUT", "GUIDE.TPH"}).code, 0) << where;
      const std::map<std::string, std::string> earlier = Tree(dir / "OUT");
      const ChildRun stopped = RunInChild(dir, {}, [&] {
        return StopOnTheWay({"-q", "-f", format, "-o", "OUT", "LARGE.TPH"}, "OUT", signal);
      });
      ASSERT_NE(stopped.code, kFinishedFirst) << where;
      ASSERT_NE(stopped.code, kNeverStaged) << where;
      EXPECT_EQ(stopped.code, 128 + signal) << where << ": " << stopped.errors;
      EXPECT_TRUE(Tree(dir / "OUT") == earlier) << where;
      const std::vector<std::string> left = NamesStartingWith(dir, ".OUT.helpforge-");
      if (signal == SIGKILL) {
        // Its staging directory, and the lock file it held, which the next run takes over.
        EXPECT_EQ(left.size(), 2u) << where;
        EXPECT_NE(std::find(left.begin(), left.end(), ".OUT.helpforge-lock"), left.end()) << where;
        // The next run takes away what the killed one left.
        const ChildRun next = HelpForge(dir, {"-f", format, "-o", "OUT", "GUIDE.TPH"});
        EXPECT_EQ(next.code, 0) << where << ": " << next.errors;
        EXPECT_EQ(NamesStartingWith(dir, ".OUT.helpforge-"), std::vector<std::string>{}) << where;
        EXPECT_TRUE(Tree(dir / "OUT") == earlier) << where;
      } else {
        EXPECT_EQ(left, std::vector<std::string>{}) << where;
      }
    }
  }
}

// Killed at moments spread over a whole run, commit included, over an output that holds the
// user's own entries: the directory holds HelpForge's earlier files or its new ones, whole, the
// user's entries are there or in the killed run's staging directory, and the next run puts
// them back.
TEST(SafeOutput, RunsKilledAtAnyMomentLoseNoneOfTheUsersEntries) {
  const tph::Bytes large = Guide(400, 600);
  const std::map<std::string, std::string> users = {{"CNAME", "docs.example.org\n"},
                                                    {".git/HEAD", "ref: refs/heads/main\n"}};
  const auto without = [&users](std::map<std::string, std::string> tree) {
    for (const auto& [name, bytes] : users)
      tree.erase(name);
    tree.erase(".git");
    return tree;
  };
  for (const char* format : {"site", "markdown"}) {
    const ScratchDirectory scratch;
    const fs::path& dir = scratch.Path();
    scratch.Write("LARGE.TPH", large);
    scratch.Write("GUIDE.TPH", Guide(3));
    ASSERT_EQ(HelpForge(dir, {"-q", "-f", format, "-o", "OUT", "LARGE.TPH"}).code, 0);
    const std::map<std::string, std::string> newer = Tree(dir / "OUT");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(HelpForge(dir, {"-q", "-f", format, "-o", "OUT", "GUIDE.TPH"}).code, 0);
    const auto took = std::chrono::steady_clock::now() - started;
    fs::create_directory(dir / "OUT/.git");
    for (const auto& [name, bytes] : users)
      scratch.Write("OUT/" + name, tph::ToBytes(bytes));
    const std::map<std::string, std::string> earlier = Tree(dir / "OUT");
    constexpr int kMoments = 24;
    for (int moment = 0; moment <= kMoments; ++moment) {
      const std::string where = std::string(format) + ", moment " + std::to_string(moment);
      const auto delay =
          std::chrono::duration_cast<std::chrono::nanoseconds>(took * 3 * moment / kMoments);
      RunInChild(dir, {}, [&] {
        const pid_t child = Start({"-q", "-f", format, "-o", "OUT", "LARGE.TPH"});
        const timespec pause{static_cast<time_t>(delay.count() / 1000000000),
                             static_cast<long>(delay.count() % 1000000000)};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        return 0;
      });
      const std::map<std::string, std::string> left = without(Tree(dir / "OUT"));
      EXPECT_TRUE(left == without(earlier) || left == without(newer)) << where;
      for (const auto& [name, bytes] : users) {
        std::size_t found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
          found += entry.path().filename() == fs::path(name).filename() &&
                           fs::is_regular_file(entry.path()) && ReadFile(entry.path()) == bytes
                       ? 1
                       : 0;
        }
        EXPECT_EQ(found, 1u) << where << ": " << name;
      }
      // The next run makes the earlier output again, the user's entries in it.
      ASSERT_EQ(HelpForge(dir, {"-q", "-f", format, "-o", "OUT", "GUIDE.TPH"}).code, 0) << where;
      EXPECT_TRUE(Tree(dir / "OUT") == earlier) << where;
      EXPECT_EQ(NamesStartingWith(dir, ".OUT.helpforge-"), std::vector<std::string>{}) << where;
    }
  }
}

// A closed standard error: the program's messages have nowhere to go and must not find their
// way into an output that took the free descriptor.
TEST(SafeOutput, AClosedStandardErrorKeepsWarningsOutOfTheOutput) {
  const tph::Bytes file = Guide(2, 40, true);
  const ScratchDirectory clean;
  clean.Write("WARN.TPH", file);
  const ChildRun told = HelpForge(clean.Path(), {"-f", "json", "-o", "out.json", "WARN.TPH"});
  ASSERT_EQ(told.code, 0);
  ASSERT_NE(told.errors.find("byte 0"), std::string::npos) << told.errors;
  const std::string json = ReadFile(clean.Path() / "out.json");
  struct Row {
    const char* command;
    const char* result;  // the file that holds the JSON
  };
  for (const Row& row : {Row{"exec \"$0\" -f json -o out.json WARN.TPH 2>&-", "out.json"},
                         Row{"exec \"$0\" -f json -o - WARN.TPH 2>&- >stdout.json", "stdout.json"},
                         Row{"exec \"$0\" -f json -o out.json WARN.TPH 2>&- 0<&-", "out.json"}}) {
    const ScratchDirectory scratch;
    scratch.Write("WARN.TPH", file);
    const ChildRun run = Shell(scratch.Path(), row.command);
    EXPECT_EQ(run.code, 0) << row.command;
    EXPECT_EQ(ReadFile(scratch.Path() / row.result), json) << row.command;
  }
}

// AddressSanitizer and ThreadSanitizer reserve far more address space than a limit that leaves a
// run its room: under them the executable cannot run with one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kReservesAddressSpace = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kReservesAddressSpace = true;
#else
constexpr bool kReservesAddressSpace = false;
#endif
#else
constexpr bool kReservesAddressSpace = false;
#endif

// A system that starts no thread, as under `ulimit -v`: each thread's stack takes the size of
// the stack limit (as glibc sizes it), here 512 MiB, four times the address space the run may
// take, which is far more than it needs on one thread. The run goes on with one, says so in one
// warning before its summary, writes what -j 1 writes and leaves no staging place.
TEST(SafeOutput, ThreadsTheSystemWillNotStartLeaveTheRunOnOne) {
  if (kReservesAddressSpace) GTEST_SKIP() << "a sanitizer's shadow memory exceeds the limit";
  struct Row {
    const char* format;
    const char* jobs;
    const char* out;
    const char* warning;  // after "cannot start a thread: ..."
  };
  const std::string refused = "helpforge: cannot start a thread: Resource temporarily unavailable";
  const tph::Bytes file = Guide(40, 400);
  for (const Row& row : {Row{"site", "3", "OUT", "; going on with 1 thread instead of 3\n"},
                         Row{"markdown", "2", "OUT", "; going on with 1 thread instead of 2\n"},
                         Row{"classic", "3", "OUT", "; going on with 1 thread instead of 3\n"},
                         Row{"json", "2", "OUT.json", "; going on with 1 thread instead of 2\n"}}) {
    const ScratchDirectory one;
    one.Write("GUIDE.TPH", file);
    const ChildRun single =
        HelpForge(one.Path(), {"-j", "1", "-f", row.format, "-o", row.out, "GUIDE.TPH"});
    ASSERT_EQ(single.code, 0) << row.format << ": " << single.errors;
    const ScratchDirectory scratch;
    scratch.Write("GUIDE.TPH", file);
    const ChildRun run =
        Shell(scratch.Path(), "ulimit -s 524288 && ulimit -v 131072 && exec \"$0\" -j " +
                                  std::string(row.jobs) + " -f " + row.format + " -o " + row.out +
                                  " GUIDE.TPH");
    EXPECT_EQ(run.code, 0) << row.format << ": " << run.errors;
    EXPECT_EQ(run.errors, refused + row.warning + single.errors) << row.format;
    // The whole directory: the help file and the output alone, byte for byte.
    EXPECT_TRUE(Tree(scratch.Path()) == Tree(one.Path())) << row.format;
  }
}

// Standard output closed, full or a pipe nobody reads: option mode names it and ends with
// HelpForge's number, or quietly for a reader that went away; the classic run keeps its codes.
TEST(SafeOutput, AFailingStandardOutputEndsEachModeWithItsCode) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    ChildOutput output;
    int code;
    std::string errors;  // the start of standard error; "" for nothing at all
  };
  const std::vector<std::string> json{"-f", "json", "-o", "-", "GUIDE.TPH"};
  const std::vector<std::string> topic{"--topic", "1", "GUIDE.TPH"};
  const std::vector<std::string> classic{"GUIDE.TPH"};
  const std::string full = "helpforge: standard output: No space left on device\n";
  const std::vector<Row> rows = {
      {"json, full", json, ChildOutput::FullDevice, 39, full},
      {"json, closed pipe", json, ChildOutput::ClosedPipe, 141, ""},
      {"json, closed", json, ChildOutput::Closed, 6, "helpforge: standard output: "},
      {"topic, full", topic, ChildOutput::FullDevice, 39, full},
      {"topic, closed pipe", topic, ChildOutput::ClosedPipe, 141, ""},
      {"topic, closed", topic, ChildOutput::Closed, 6, "helpforge: standard output: "},
      {"classic, full", classic, ChildOutput::FullDevice, 39, "Runtime error 39"},
      {"classic, closed pipe", classic, ChildOutput::ClosedPipe, 109, "Runtime error 109"},
      {"classic, closed", classic, ChildOutput::Closed, 6, "Runtime error 6"},
  };
  for (const Row& row : rows) {
    if (row.output == ChildOutput::FullDevice && !fs::exists("/dev/full")) continue;
    const ScratchDirectory scratch;
    scratch.Write("GUIDE.TPH", Guide(3, 3000));
    const ChildRun run = HelpForge(scratch.Path(), row.arguments, {row.output, {}});
    EXPECT_TRUE(run.exited) << row.what;
    EXPECT_EQ(run.code, row.code) << row.what << ": " << run.errors;
    if (row.errors.empty()) {
      EXPECT_EQ(run.errors, "") << row.what;
    } else {
      EXPECT_TRUE(run.errors.starts_with(row.errors)) << row.what << ": " << run.errors;
      EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << row.what << ": " << run.errors;
    }
  }
}

// Whether `text` holds a byte or character that steers a terminal: ESC or another C0 control
// but the line end, DEL, a C1 control in UTF-8, or a bidirectional embedding, override or
// isolate.
bool HasRawControl(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return true;
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    const auto third = at + 2 < text.size() ? static_cast<unsigned char>(text[at + 2]) : 0;
    if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) return true;
    if (byte == 0xe2 && next == 0x80 && third >= 0xaa && third <= 0xae) return true;
    if (byte == 0xe2 && next == 0x81 && third >= 0xa6 && third <= 0xa9) return true;
  }
  return false;
}

TEST(SafeOutput, NamesInMessagesNeverSteerTheTerminal) {
  const std::string hostile = "g\x1b[2J\xe2\x80\xae";  // ESC, a screen clear and U+202E
  const std::string shown = "g\\033[2J\\u202e";
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::string expected;  // a part of standard error
    int code;
  };
  const std::vector<Row> rows = {
      {"--format", {"-f", hostile, "GUIDE.TPH"}, "unknown format '" + shown + "'", 64},
      {"an unknown option",
       {"--" + hostile, "GUIDE.TPH"},
       "option '" + shown + "' does not exist",
       64},
      {"--topic", {"--topic", hostile, "GUIDE.TPH"}, "not '" + shown + "'", 64},
      {"--pick", {"--show", "Word", "--pick", "\xc2\x9b\x7f\xff"}, "not '\\x9b\\177\\xff'", 64},
      {"--codepage", {"--codepage", hostile, "GUIDE.TPH"}, "'" + shown + "'", 64},
      {"a second file", {"-q", "GUIDE.TPH", hostile}, "'" + shown + "' is one too many", 64},
      {"two files of one name on a shelf",
       {"-f", "site", "-o", "OUT", hostile + ".TPH", "d/" + hostile + ".tph"},
       "'" + shown + ".TPH' and 'd/" + shown + ".tph' would both be written into",
       64},
      {"cannot open", {"-f", "json", hostile + ".TPH"}, "cannot open '" + shown + ".TPH': ", 1},
      {"the summary line",
       {"-f", "json", "-o", hostile + ".json", "GUIDE.TPH"},
       "into '" + shown + ".json'",
       0},
      {"a help file's name in its warnings and summary",
       {"-f", "site", "W" + hostile + ".TPH"},
       "W" + shown + ".TPH: unknown block type",
       0},
      {"the input as the output",
       {"-f", "json", "-o", "W" + hostile + ".TPH", "W" + hostile + ".TPH"},
       "W" + shown + ".TPH: the input would be overwritten",
       64},
      {"the classic hint", {"GUIDE.TPH", "-" + hostile}, "'-" + shown + "' and what follows", 0},
  };
  for (const Row& row : rows) {
    const ScratchDirectory scratch;
    scratch.Write("GUIDE.TPH", Guide(2));
    scratch.Write("W" + hostile + ".TPH", Guide(2, 40, true));
    const ChildRun run = HelpForge(scratch.Path(), row.arguments);
    EXPECT_EQ(run.code, row.code) << row.what << ": " << run.errors;
    EXPECT_NE(run.errors.find(row.expected), std::string::npos) << row.what << ": " << run.errors;
    EXPECT_FALSE(HasRawControl(run.errors)) << row.what << ": " << run.errors;
  }
}

}  // namespace
}  // namespace helpforge
