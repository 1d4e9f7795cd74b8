// The files of the site and Markdown written on a thread of their own (-j): the same files,
// byte for byte, as on one thread, and under threads the failure a run on one thread meets
// first is the one told.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "support/threads.h"
#include "testsupport/files.h"

namespace helpforge {
namespace {

// Many topics with pages of a few KiB each, so that the pages hand over many buffers.
tph::Bytes ManyPages() {
  tph::HelpFileBuilder file;
  file.Compression();
  constexpr std::size_t Topics = 60;
  std::vector<tph::ContextEntry> context;
  for (std::size_t n = 0; n < Topics; ++n)
    context.emplace_back(tph::TopicAt(n));
  file.Context(context);
  std::vector<tph::IndexKeyword> keywords;
  for (std::size_t n = 0; n < Topics; ++n)
    keywords.push_back({"Word" + std::to_string(n), static_cast<std::uint16_t>(n)});
  file.Index(keywords);
  file.Tags({{0, "Many"}});
  for (std::size_t n = 0; n < Topics; ++n) {
    std::string text = "Topic " + std::to_string(n) + " leads to \x02the next\x02.\r\n";
    for (std::size_t line = 0; line < 20 + n * 7; ++line)
      text += "A line of text \x84 with <marks> & more, number " + std::to_string(line) + ".\r\n";
    text += "\x05program P;\r\nbegin WriteLn('x') end.\x05\r\n";
    file.AddTopic(text, {static_cast<std::uint16_t>((n + 1) % Topics)});
  }
  return file.Build();
}

struct Formatted {
  const char* name;
  std::vector<std::string> options;
};

const std::vector<Formatted>& Formats() {
  static const std::vector<Formatted> formats = {
      {"site", {"-q", "-f", "site", "-o", "OUT"}},
      {"markdown", {"-q", "-f", "markdown", "-o", "OUT"}},
      {"option-mode classic", {"-q", "-f", "classic", "-o", "OUT"}},
  };
  return formats;
}

struct Ran {
  int code = 0;
  std::string errors;
  std::map<std::string, std::vector<std::uint8_t>> files;
};

Ran RunWith(const tph::Bytes& file, std::vector<std::string> arguments, MemoryPlatform& platform) {
  platform.AddFile("GUIDE.TPH", file);
  arguments.emplace_back("GUIDE.TPH");
  Ran ran;
  ran.code = RunHelpForge(platform, arguments).exitCode;
  ran.errors = platform.ErrorText();
  for (const auto& [path, bytes] : platform.Files())
    ran.files.emplace(path, bytes);
  return ran;
}

std::vector<std::string> With(std::vector<std::string> options, std::vector<std::string> more) {
  options.insert(options.begin(), more.begin(), more.end());
  return options;
}

TEST(Jobs, ThreadsWriteTheFilesOfOneThreadByteForByte) {
  const std::vector<tph::Bytes> files = {tph::ToBytes(ReadFile(HELPFORGE_EXAMPLE)), ManyPages()};
  for (const Formatted& format : Formats()) {
    for (const tph::Bytes& file : files) {
      MemoryPlatform one;
      const Ran single = RunWith(file, With(format.options, {"-j", "1"}), one);
      ASSERT_EQ(single.code, 0) << format.name << ": " << single.errors;
      // The default, two threads, and more than are ever used.
      for (const std::vector<std::string>& jobs :
           std::vector<std::vector<std::string>>{{}, {"-j", "2"}, {"--jobs=8"}}) {
        MemoryPlatform platform;
        const Ran threaded = RunWith(file, With(format.options, jobs), platform);
        EXPECT_EQ(threaded.code, 0) << format.name << ": " << threaded.errors;
        EXPECT_TRUE(threaded.files == single.files) << format.name;
      }
    }
  }
}

// The first page's first write fails, and so does the first read of the help file after it,
// which the rendering thread reaches while the writing thread is still at that page: the write
// comes first in topic order, so it is told, with its own number, and no output is left.
TEST(Jobs, AnEarlyPagesFailedWriteIsToldBeforeALaterFailedRead) {
  const tph::Bytes file = ManyPages();
  for (const Formatted& format : Formats()) {
    MemoryPlatform clean;
    ASSERT_EQ(RunWith(file, With(format.options, {"-j", "1"}), clean).code, 0);
    // The reads before the first write: the next one is the first after it.
    std::size_t reads = 0;
    for (const Request& request : clean.Requests()) {
      if (request.kind == RequestKind::Write) break;
      reads += request.kind == RequestKind::Read ? 1 : 0;
    }
    for (const char* jobs : {"1", "2", "4"}) {
      for (int pass = 0; pass < 5; ++pass) {
        MemoryPlatform platform;
        platform.FailAt(RequestKind::Write, 0, Failure(29, EIO));
        platform.FailAt(RequestKind::Read, reads, Failure(30, EIO));
        const Ran ran = RunWith(file, With(format.options, {"-j", jobs}), platform);
        const std::string where = std::string(format.name) + " -j " + jobs;
        EXPECT_EQ(ran.code, 29) << where;
        EXPECT_EQ(ran.errors,
                  "helpforge: cannot write 'OUT/0000." +
                      std::string(format.name == std::string("markdown") ? "md" : "html") +
                      "': Input/output error\n")
            << where;
        EXPECT_EQ(ran.files.size(), 1u) << where << ": only the help file is left";
        EXPECT_TRUE(platform.Directories().empty()) << where;
      }
    }
  }
}

// Two threads write the files (-j 3), and every write fails, as on a full disk: each thread
// fails at its first page, and the one told is the first page's, as on one thread.
TEST(Jobs, WithTwoWritingThreadsTheFirstPagesFailureIsTold) {
  const tph::Bytes file = ManyPages();
  for (const Formatted& format : Formats()) {
    for (int pass = 0; pass < 10; ++pass) {
      MemoryPlatform platform;
      platform.FailFrom(RequestKind::Write, 0, Failure(39, ENOSPC));
      const Ran ran = RunWith(file, With(format.options, {"-j", "3"}), platform);
      EXPECT_EQ(ran.code, 39) << format.name;
      EXPECT_EQ(ran.errors,
                "helpforge: cannot write 'OUT/0000." +
                    std::string(format.name == std::string("markdown") ? "md" : "html") +
                    "': No space left on device\n")
          << format.name;
      EXPECT_EQ(ran.files.size(), 1u) << format.name << ": only the help file is left";
    }
  }
}

// The JSON's texts written on a thread of their own (-j 2): the same document as on one
// thread; and where its file's first write fails and a later read of the help file too, the
// write is told, as it came first.
TEST(Jobs, TheJsonTextsWrittenBehindTheirPass) {
  const std::vector<std::string> options = {"-q", "-f", "json", "-o", "OUT.json"};
  const tph::Bytes file = ManyPages();
  MemoryPlatform one;
  const Ran single = RunWith(file, With(options, {"-j", "1"}), one);
  ASSERT_EQ(single.code, 0) << single.errors;
  std::size_t reads = 0;
  for (const Request& request : one.Requests())
    reads += request.kind == RequestKind::Read ? 1 : 0;
  for (int pass = 0; pass < 5; ++pass) {
    MemoryPlatform platform;
    const Ran threaded = RunWith(file, With(options, {"-j", "2"}), platform);
    EXPECT_EQ(threaded.code, 0) << threaded.errors;
    EXPECT_TRUE(threaded.files == single.files);

    MemoryPlatform failing;
    failing.FailAt(RequestKind::Write, 0, Failure(29, EIO));
    failing.FailAt(RequestKind::Read, reads - 1, Failure(30, EIO));
    const Ran ran = RunWith(file, With(options, {"-j", "2"}), failing);
    EXPECT_EQ(ran.code, 29);
    EXPECT_EQ(ran.errors, "helpforge: cannot write 'OUT.json': Input/output error\n");
    EXPECT_EQ(ran.files.size(), 1u) << "only the help file is left";
  }
}

// The system starts fewer threads than the run would use: it goes on with those that started,
// says so in one warning (none under -q), and writes the files of one thread. With -j 3 the
// first writing thread may start and the second not.
TEST(Jobs, ThreadsTheSystemRefusesLeaveTheRunWithFewer) {
  struct Case {
    const char* format;
    const char* jobs;
    unsigned refusedFrom;  // the first start refused
    const char* warning;
  };
  const std::string refused = "helpforge: cannot start a thread: Resource temporarily unavailable";
  const std::vector<Case> cases = {
      {"site", "2", 0, "; going on with 1 thread instead of 2\n"},
      {"site", "3", 0, "; going on with 1 thread instead of 3\n"},
      {"site", "3", 1, "; going on with 2 threads instead of 3\n"},
      // The third start is the thread that renders the site's pages behind their reading.
      {"site", "4", 2, "; going on with 3 threads instead of 4\n"},
      {"markdown", "3", 1, "; going on with 2 threads instead of 3\n"},
      {"classic", "3", 0, "; going on with 1 thread instead of 3\n"},
      {"json", "2", 0, "; going on with 1 thread instead of 2\n"},
  };
  const tph::Bytes file = ManyPages();
  for (const Case& row : cases) {
    const std::string where = std::string(row.format) + " -j " + row.jobs + " refused from " +
                              std::to_string(row.refusedFrom);
    const std::vector<std::string> options = {
        "-f", row.format, "-o", row.format == std::string("json") ? "OUT.json" : "OUT"};
    MemoryPlatform one;
    const Ran single = RunWith(file, With(options, {"-j", "1"}), one);
    ASSERT_EQ(single.code, 0) << where << ": " << single.errors;
    for (const bool quiet : {false, true}) {
      const ThreadRefusal refusal([&](unsigned start) { return start >= row.refusedFrom; });
      MemoryPlatform platform;
      std::vector<std::string> arguments = With(options, {"-j", row.jobs});
      if (quiet) arguments.insert(arguments.begin(), "-q");
      const Ran ran = RunWith(file, arguments, platform);
      EXPECT_EQ(ran.code, 0) << where;
      EXPECT_EQ(ran.errors, quiet ? "" : refused + row.warning + single.errors) << where;
      EXPECT_TRUE(ran.files == single.files) << where;
    }
  }
}

// The threads a run starts, as its format takes them: one or two that write the files behind
// the rendering where the format's are, then one for the JSON's texts or the site's pages only
// where -j leaves one; none for a shelf or the lookup.
TEST(Jobs, EachFormatStartsTheThreadsItTakes) {
  struct Case {
    std::vector<std::string> options;
    const char* jobs;
    unsigned started;
  };
  const std::vector<Case> cases = {
      {{"-f", "classic", "-o", "OUT"}, "1", 0},
      {{"-f", "classic", "-o", "OUT"}, "2", 1},
      {{"-f", "classic", "-o", "OUT"}, "4", 2},
      {{"-f", "markdown", "-o", "OUT"}, "4", 2},
      {{"-f", "site", "-o", "OUT"}, "2", 1},
      {{"-f", "site", "-o", "OUT"}, "3", 2},
      {{"-f", "site", "-o", "OUT"}, "4", 3},
      {{"-f", "site", "-o", "OUT"}, "9", 3},
      {{"-f", "json", "-o", "OUT.json"}, "2", 1},
      {{"-f", "json", "-o", "OUT.json"}, "4", 1},
      {{"-f", "site", "-o", "OUT", "OTHER.TPH"}, "4", 0},
      {{"--show", "Word1"}, "4", 0},
  };
  const tph::Bytes file = ManyPages();
  for (const Case& row : cases) {
    std::string where = "-j " + std::string(row.jobs);
    for (const std::string& option : row.options)
      where += " " + option;
    unsigned asked = 0;
    const ThreadRefusal counting([&asked](unsigned /*start*/) {
      ++asked;
      return false;
    });
    MemoryPlatform platform;
    platform.AddFile("OTHER.TPH", file);
    const Ran ran = RunWith(file, With(With(row.options, {"-j", row.jobs}), {"-q"}), platform);
    EXPECT_EQ(ran.code, 0) << where << ": " << ran.errors;
    EXPECT_EQ(asked, row.started) << where;
  }
}

}  // namespace
}  // namespace helpforge
