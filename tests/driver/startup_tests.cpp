// Start-up, validation, the block walk and the output directory, through whole runs.
#include <gtest/gtest.h>

#include <cerrno>

#include "helpfile/tables.h"
#include "run_helpers.h"
#include "support/memory.h"

namespace helpforge {
namespace {

using tph::Bytes;
using tph::HelpFileBuilder;
using tph::ToBytes;

// What follows kHead when the walk reports no blocks: without a tag the directory takes its name
// from GUIDE.TPH, and with no context pages only the index is generated.
const std::string kTail =
    "Creating directory GUIDE\\\r\nContext pages generation\r\n\r\n"
    "Index generation... done.\r\n";

TEST(StartUp, NoArgumentGivesBannerAndUsage) {
  MemoryPlatform platform;
  EXPECT_EQ(RunHelpForge(platform, {}).exitCode, 0);
  EXPECT_EQ(platform.ConsoleText(),
            "- Morvane's HelpForge -\r\n usage:  HELPFORGE <filename.tph>\r\n");
}

// Pins the whole console text of one run, so a changed blank or a missing CR fails it. The blocks
// are written in the order in which their messages must appear, with the unknown type 7 in the
// middle to show that the walk carries on after it.
TEST(StartUp, TranscriptOfAWholeRunWithTablesAndUnknownBlocks) {
  HelpFileBuilder file;
  file.Block(HeaderBlock, ToBytes("free"));
  file.Context({0, -1});
  file.Block(7, ToBytes("??"));
  file.Index({{"Read", 1}, {"Write", 1}});
  file.Tags({{0, "Guide"}});
  // Each Bar ends in a bare CR, so on a real screen the next one overwrites it, yet the transcript
  // keeps them all. Bar(" reading [", 25) is 25 dots and 24 blanks, which makes up the width of
  // 49. The directory is "Guide" from the tag, not "GUIDE" from the file name.
  const std::string expected =
      "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ok\r\nFormat version 52\r\n"
      "Context block: 2 pages found\r\n" +
      Bar(" reading [", 0) + Bar(" reading [", 25) + "\r\n" +
      " - unknown block type: 7\r\n"
      "Index block:      2 items      78 bytes needed\r\n" +
      Bar(" reading [", 0) + Bar(" reading [", 25) + "\r\n" + Bar("IndexTags block [", 0, 9) +
      "IndexTags block [..........] 1 tags found      39 bytes needed\r\n" + Bar(" reading [", 0) +
      "\r\n" +
      "Creating directory Guide\\\r\nContext pages generation\r\n\r\n"
      "Index generation... done.\r\n";
  MemoryPlatform platform;
  const RunResult run = Convert(platform, file.Build());
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, expected);
  EXPECT_TRUE(platform.HasDirectory("Guide"));
  EXPECT_TRUE(platform.HasFile("Guide\\index.html"));
}

// The stamp is at most 128 bytes before its ending byte, which is consumed whatever it is.
TEST(StartUp, StampCases) {
  const struct {
    const char* name;
    Bytes stamp;
    bool accepted;
  } cases[] = {
      {"0x1A first", {0x1A}, true},
      {"128 bytes then 0x1A",
       [] {
         // 128 bytes of stamp and the 0x1A as the 129th: the longest stamp that still ends on its
         // own byte.
         Bytes b(128, 'x');
         b.push_back(0x1A);
         return b;
       }(),
       true},
      {"129th byte consumed whatever it is", Bytes(129, 'x'), true},
      {"more than 128 before the 0x1A",
       [] {
         // Here the 129th 'x' is taken as the ending byte, so the 0x1A stands where the signature
         // should begin and the file is refused.
         Bytes b(129, 'x');
         b.push_back(0x1A);
         return b;
       }(),
       false},
  };
  for (const auto& c : cases) {
    HelpFileBuilder file;
    file.Stamp(c.stamp);
    MemoryPlatform platform;
    const RunResult run = Convert(platform, file.Build());
    EXPECT_EQ(run.code, c.accepted ? 0 : 1) << c.name;
    // "ok" with a line end is printed once the signature is found, so its presence must agree with
    // the exit code in both directions.
    EXPECT_EQ(run.console.find("ok\r\n") != std::string::npos, c.accepted) << c.name;
  }
}

// Cuts and alters a valid file at each point where start-up can refuse it. The console text tells
// the two refusals apart: a fault up to the end of the signature gives "signature not found", and
// one after it gives "Wrong version number".
TEST(StartUp, RejectedFilesCreateNothing) {
  const std::string notFound =
      "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... signature not found !\r\n";
  const std::string wrongVersion =
      "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ok\r\n"
      "Wrong version number !\r\n";
  HelpFileBuilder valid;
  const Bytes good = valid.Build();
  // The file ends with two version bytes, so this offset is the first one past the signature.
  // Cutting here leaves a whole signature and no version; cutting one byte earlier leaves the
  // signature itself incomplete, which is the other message.
  const std::size_t signatureEnd = good.size() - 2;  // stamp, signature, then version, second
  const struct {
    const char* name;
    Bytes file;
    std::string console;
  } cases[] = {
      {"other signature", HelpFileBuilder().Signature(ToBytes("$*$* &&&&$*X")).Build(), notFound},
      {"ends inside the signature", Bytes(good.begin(), good.begin() + 8), notFound},
      {"ends right after the 12 characters",
       Bytes(good.begin(), good.begin() + static_cast<long>(signatureEnd) - 1), notFound},
      {"version 51", HelpFileBuilder().Version(51).Build(), wrongVersion},
      {"ends after the signature",
       Bytes(good.begin(), good.begin() + static_cast<long>(signatureEnd)), wrongVersion},
      {"empty file", Bytes{}, notFound},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    const RunResult run = Convert(platform, c.file);
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_EQ(run.console, c.console) << c.name;
    EXPECT_TRUE(platform.Directories().empty()) << c.name;
    // The one file is the input that Convert put there, so nothing was written.
    EXPECT_EQ(platform.Files().size(), 1u) << c.name;
  }
}

// The failed open has no message of its own: the run reports it just as it does a file with a
// wrong signature, and still exits with 1.
TEST(StartUp, MissingInputFileIsOnlyASignatureNotFound) {
  MemoryPlatform platform;
  const std::vector<std::string> arguments{"NOSUCH.TPH"};
  EXPECT_EQ(RunHelpForge(platform, arguments).exitCode, 1);
  EXPECT_EQ(platform.ConsoleText(),
            "- Morvane's HelpForge -\r\nOpening NOSUCH.TPH... signature not found !\r\n");
  EXPECT_TRUE(platform.Directories().empty());
}

TEST(StartUp, TheVersionsSecondByteHasNoEffect) {
  MemoryPlatform platform;
  EXPECT_EQ(Convert(platform, HelpFileBuilder().Version(52, 0xFF).Build()).console, kHead + kTail);
}

// The Context block placed after the stopping block would print "Context block: 1 pages found" if
// the walk reached it. The expected text is only the head and the tail, so its absence is the
// proof.
TEST(BlockWalk, StopsAtTheFirstTopicBlock) {
  for (const std::uint8_t stop : {TextBlock, KeywordBlock}) {
    HelpFileBuilder file;
    file.Block(stop, ToBytes("body"));
    file.Context({0});
    MemoryPlatform platform;
    EXPECT_EQ(Convert(platform, file.Build()).console, kHead + kTail) << int{stop};
  }
}

TEST(BlockWalk, StopsAfterAFailedOperation) {
  HelpFileBuilder file;
  file.Block(7, ToBytes("x"));
  file.Block(8, ToBytes("y"));
  MemoryPlatform platform;
  // The seek after the first unknown block fails: the walk ends without a message.
  platform.SetFailureRule([](const Request& request, std::size_t) -> std::uint16_t {
    // Only seeks from the start fail, with code 6; every other request gets 0, which means no
    // failure. The message for type 7 is out before that seek, while block 8 is not reached and
    // leaves no line.
    return request.kind == RequestKind::Seek && request.method == SeekMethod::FromStart ? 6 : 0;
  });
  const RunResult run = Convert(platform, file.Build());
  EXPECT_EQ(run.console, kHead + " - unknown block type: 7\r\n" + kTail);
}

TEST(BlockWalk, LaterBlocksAreReadAfterAnUnknownOneAndAShortHeadAtTheEnd) {
  HelpFileBuilder file;
  file.Block(9, ToBytes("abc"));
  file.Context({});
  file.Raw({200});  // a 1-byte head at the end: read as type 200 with length 0
  MemoryPlatform platform;
  EXPECT_EQ(Convert(platform, file.Build()).console,
            kHead +
                " - unknown block type: 9\r\nContext block: 0 pages found\r\n\r\n"
                " - unknown block type: 200\r\n" +
                kTail);
}

// Each row gives an input name, its tags and the directory that must result. A usable tag wins
// over the file name. Slashes, backslashes and control characters, 0x7F included, turn into "_",
// so "../../x" becomes the single name ".._.._x". An empty tag or ".." falls back to the input
// name without its path and last extension, and "untitled" is left when neither will do.
TEST(OutputDirectory, TitleAndDirectoryRules) {
  const struct {
    const char* input;
    std::vector<tph::TagSpec> tags;
    const char* directory;
  } cases[] = {
      {"GUIDE.TPH", {}, "GUIDE"},
      {"docs/GUIDE.TPH", {}, "GUIDE"},
      {"docs\\my.help.tph", {}, "my.help"},
      {"..\\GUIDE", {}, "GUIDE"},
      {"docs/.tph", {}, ".tph"},
      {"GUIDE.TPH", {{0, "Turbo Guide"}}, "Turbo Guide"},
      {"GUIDE.TPH", {{0, ".."}}, "GUIDE"},
      {"GUIDE.TPH", {{0, "../../x"}}, ".._.._x"},
      {"GUIDE.TPH", {{0, "a/b"}}, "a_b"},
      {"GUIDE.TPH", {{0, "\\\\server\\x"}}, "__server_x"},
      {"GUIDE.TPH", {{0, "tab\there\x7f"}}, "tab_here_"},
      {"GUIDE.TPH", {{0, ""}}, "GUIDE"},
      {"...", {{0, "."}}, "untitled"},
  };
  for (const auto& c : cases) {
    HelpFileBuilder file;
    if (!c.tags.empty()) file.Tags(c.tags);
    MemoryPlatform platform;
    const RunResult run = Convert(platform, file.Build(), c.input);
    EXPECT_EQ(run.code, 0) << c.input;
    EXPECT_NE(run.console.find(std::string("Creating directory ") + c.directory + "\\\r\n"),
              std::string::npos)
        << c.input << "\n"
        << run.console;
    // ASSERT rather than EXPECT, because the next line dereferences begin(), which is not allowed
    // on an empty set.
    ASSERT_EQ(platform.Directories().size(), 1u) << c.input;
    EXPECT_EQ(*platform.Directories().begin(), c.directory) << c.input;
    for (const auto& [path, bytes] : platform.Files()) {
      // The input file lies in the same platform and is passed over; rfind with position 0 matches
      // only at the start, so it acts as a prefix test on every other path.
      if (path != c.input) {
        EXPECT_EQ(path.rfind(std::string(c.directory) + "\\", 0), 0u) << path;
      }
    }
  }
}

// 300 characters is more than a 255-character name could hold, so a limit anywhere between the
// argument, the console and the created path would show up here.
TEST(OutputDirectory, NamesAreNeverCut) {
  const std::string longName(300, 'n');
  MemoryPlatform platform;
  const RunResult run = Convert(platform, HelpFileBuilder().Build(), longName + ".tph");
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(platform.HasFile(longName + "\\index.html"));
  EXPECT_NE(run.console.find("Opening " + longName + ".tph... ok"), std::string::npos);
}

// The banner is the first thing written, so a closed console ends the run with 6 before the input
// is touched. The message has to go to the error stream, as the console can no longer take it.
TEST(RunStops, ClosedStandardOutputStopsBeforeAnyFileIsOpened) {
  MemoryPlatform platform;
  platform.SetConsoleClosed(true);
  EXPECT_EQ(Convert(platform, HelpFileBuilder().Build()).code, 6);
  EXPECT_EQ(platform.ErrorText(), "Runtime error 6 at console.\r\n");
  for (const Request& request : platform.Requests()) {
    EXPECT_NE(request.kind, RequestKind::OpenExistingForReading);
  }
}

// The rule answers yes to whatever it is asked. The banner still comes out, and the text buffer is
// the first thing reported as refused, before any "Opening" line.
TEST(RunStops, MemoryThatCannotBeObtainedIs203) {
  MemoryRefusal refusal([](std::size_t, std::size_t) { return true; });
  MemoryPlatform platform;
  const RunResult run = Convert(platform, HelpFileBuilder().Build());
  EXPECT_EQ(run.code, 203);
  EXPECT_EQ(run.console, "- Morvane's HelpForge -\r\nRuntime error 203 at obtain text buffer.\r\n");
}

// Where the clean run's reads lie: the number among its reads of the first read of `count`
// bytes made after request `from`.
std::size_t FirstRead(const std::vector<Request>& requests, std::uint32_t count,
                      std::size_t from = 0) {
  std::size_t reads = 0;
  for (std::size_t n = 0; n < requests.size(); ++n) {
    if (requests[n].kind != RequestKind::Read) continue;
    if (n >= from && requests[n].count == count) return reads;
    ++reads;
  }
  ADD_FAILURE() << "no read of " << count << " bytes";
  return reads;
}

std::size_t FirstOf(const std::vector<Request>& requests, RequestKind kind) {
  for (std::size_t n = 0; n < requests.size(); ++n) {
    if (requests[n].kind == kind) return n;
  }
  ADD_FAILURE() << "no request of kind " << static_cast<int>(kind);
  return requests.size();
}

// A read of the help file that fails stops the run there, as a failed write does, with the
// read's own number; what the run wrote before it stays. (A file that cannot be opened at all
// is no read failure: its signature is not found.)
TEST(RunStops, AFailedReadOfTheHelpFileStopsWithItsOwnNumber) {
  HelpFileBuilder builder;
  builder.Context({tph::TopicAt(0)});
  builder.AddTopic("text", {0});
  const Bytes file = builder.Build();
  MemoryPlatform clean;
  ASSERT_EQ(Convert(clean, file).code, 0);
  const std::vector<Request>& requests = clean.Requests();
  const std::size_t page = FirstOf(requests, RequestKind::OpenForReplacing);

  const std::string opening = "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ";
  const std::string table = kHead + "Context block: 1 pages found\r\n" + Bar(" reading [", 0);
  const std::string topic = table +
                            "\r\nCreating directory GUIDE\\\r\nContext pages generation\r\n" +
                            Bar(" writing [", 0, 49, " 0000");
  const struct {
    const char* name;
    std::size_t read;  // among the reads
    Failure failure;
    std::string console;  // before the stop's message
    bool emptyPage;       // the topic's page was created before its text was read
  } cases[] = {
      {"the stamp's first byte", 0, {30, EIO}, opening, false},
      {"the signature", FirstRead(requests, 13), {30, EIO}, opening, false},
      {"the version", FirstRead(requests, 13) + 1, {30, EIO}, opening + "ok\r\n", false},
      {"the context table's count", FirstRead(requests, 2), {31, EINVAL}, kHead, false},
      {"the context table's first offset", FirstRead(requests, 2) + 1, {30, EIO}, table, false},
      {"the topic's text", FirstRead(requests, 1, page), {30, EIO}, topic, true},
      {"the topic's cross references", FirstRead(requests, 6, page), {30, EIO}, topic, true},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.FailAt(RequestKind::Read, c.read, c.failure);
    const RunResult run = Convert(platform, file);
    EXPECT_EQ(run.code, c.failure.error) << c.name;
    EXPECT_EQ(run.console, c.console + "Runtime error " + std::to_string(c.failure.error) +
                               " at read GUIDE.TPH.\r\n")
        << c.name;
    EXPECT_EQ(platform.Files().size(), c.emptyPage ? 2u : 1u) << c.name;
    EXPECT_EQ(platform.HasFile("GUIDE\\0000.html"), c.emptyPage) << c.name;
    EXPECT_EQ(platform.FileText("GUIDE\\0000.html"), "") << c.name;
  }
}

// The creation's own error is told, where the first file cannot be opened: "path not found"
// would point at the wrong cause.
TEST(RunStops, ADirectoryThatCannotBeCreatedStopsAtTheFirstOpenWithItsOwnError) {
  // `creation` pairs the run's error code with the system's errno, and `code` is the exit code
  // expected. EACCES and EROFS share code 5, while ENOSPC gives 39.
  struct Row {
    Failure creation;
    int code;
  };
  const std::vector<Row> rows = {{{5, EACCES}, 5}, {{5, EROFS}, 5}, {{39, ENOSPC}, 39}};
  for (const Row& row : rows) {
    MemoryPlatform platform;
    // Only the directory creation is made to fail. The page's own open then fails because the
    // directory is absent, and the run must still report the earlier error.
    platform.SetFailureRule([&row](const Request& request, std::size_t) -> Failure {
      return request.kind == RequestKind::CreateDirectory ? row.creation : Failure{};
    });
    const RunResult run = Convert(platform, HelpFileBuilder().Build());
    EXPECT_EQ(run.code, row.code);
    // "Index generation..." has no line end yet when the run stops, so the error text continues on
    // the same line.
    EXPECT_EQ(run.console, kHead +
                               "Creating directory GUIDE\\\r\nContext pages generation\r\n\r\n" +
                               "Index generation...Runtime error " + std::to_string(row.code) +
                               " at create directory GUIDE\\.\r\n");
  }
  // A directory that is there already is no error; where it refuses the page, that is told.
  MemoryPlatform existing;
  // The creation fails here as well, since the directory exists, but the error told must be the
  // one from opening index.html.
  existing.AddDirectory("GUIDE");
  existing.SetFailureRule([](const Request& request, std::size_t) -> Failure {
    return request.kind == RequestKind::OpenForReplacing ? Failure{5, EACCES} : Failure{};
  });
  const RunResult refused = Convert(existing, HelpFileBuilder().Build());
  EXPECT_EQ(refused.code, 5);
  EXPECT_NE(refused.console.find("Runtime error 5 at open GUIDE\\index.html."), std::string::npos);
}

}  // namespace
}  // namespace helpforge
