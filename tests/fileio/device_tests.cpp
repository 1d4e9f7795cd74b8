// The text device through the recording platform: the requests it makes, their sizes and
// order, are part of its behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/memory_platform.h"
#include "fileio/textdevice.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

// The requests after the open, as kind letters and write sizes: "W128 W0 C".
std::string Pattern(const MemoryPlatform& platform, std::size_t from = 1) {
  std::string pattern;
  // With the default start of 1, request 0 is left out, which is the open in the tests that use
  // it. A test that wants the open in the pattern passes 0.
  for (std::size_t i = from; i < platform.Requests().size(); ++i) {
    const Request& request = platform.Requests()[i];
    if (!pattern.empty()) pattern += ' ';
    switch (request.kind) {
      case RequestKind::Write:
        pattern += "W" + std::to_string(request.count);
        break;
      case RequestKind::Read:
        pattern += "R" + std::to_string(request.count);
        break;
      case RequestKind::Close:
        pattern += "C";
        break;
      case RequestKind::Seek:
        pattern += "S";
        break;
      // Any kind without a case of its own shows as O, so the letter alone does not tell an open
      // from a directory creation.
      default:
        pattern += "O";
        break;
    }
  }
  return pattern;
}

struct StatementCase {
  const char* name;
  std::string first;
  // Passed to the write even when empty, so an empty piece must add no request of its own.
  std::string second;  // a second piece of the same statement
  bool lineEnd;
  std::string requests;  // through the close
};

TEST(TextDevice, EachStatementMakesItsRequests) {
  const std::string a300(300, 'a');
  const StatementCase cases[] = {
      {"300 bytes leave in pieces of 128", a300, "", false, "W128 W128 W44 W0 C"},
      {"exactly 128 bytes end with a flush of 0", std::string(128, 'b'), "", false, "W128 W0 W0 C"},
      {"a lone line end", "", "", true, "W2 W0 C"},
      {"pieces of one statement share its flush", std::string(100, 'c'), std::string(100, 'd'),
       true, "W128 W74 W0 C"},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPlatform platform;
    FileLayer files(platform.GetFiles());
    TextDevice page(files);
    AssignDevice(page, "page.html");
    OpenForWriting(page);
    if (c.lineEnd) {
      WriteLn(page, {c.first, c.second});
    } else {
      Write(page, {c.first, c.second});
    }
    Close(page);
    EXPECT_EQ(Pattern(platform), c.requests);
    EXPECT_EQ(platform.FileText("page.html"), c.first + c.second + (c.lineEnd ? "\r\n" : ""));
    EXPECT_EQ(page.streamMode, ModeClosed);
    EXPECT_EQ(platform.OpenFileCount(), 0u);
  }
}

TEST(TextDevice, OpensTheNameOfTheLatestBinding) {
  MemoryPlatform platform;
  FileLayer files(platform.GetFiles());
  TextDevice first(files);
  TextDevice second(files);
  AssignDevice(first, "first.html");
  AssignDevice(second, "second.html");
  OpenForWriting(first);
  WriteLn(first, {"x"});
  Close(first);
  EXPECT_FALSE(platform.HasFile("first.html"));
  EXPECT_EQ(platform.FileText("second.html"), "x\r\n");
}

TEST(TextDevice, OpeningAnOpenStreamClosesItFirst) {
  MemoryPlatform platform;
  FileLayer files(platform.GetFiles());
  TextDevice page(files);
  TextDevice other(files);
  AssignDevice(page, "a.html");
  OpenForWriting(page);
  Write(page, {"one"});
  AssignDevice(other, "b.html");
  OpenForWriting(page);
  EXPECT_EQ(Pattern(platform), "W3 W0 C O");
  EXPECT_EQ(platform.Requests().back().path, "b.html");
  EXPECT_EQ(platform.FileText("a.html"), "one");
}

TEST(TextDevice, AnOpenInAMissingDirectoryStops) {
  MemoryPlatform platform;
  FileLayer files(platform.GetFiles());
  TextDevice page(files);
  AssignDevice(page, "GUIDE\\0000.html");
  try {
    OpenForWriting(page);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), 3);
    EXPECT_EQ(stop.Where(), "open GUIDE\\0000.html");
  }
  EXPECT_EQ(page.pendingError, 3);
  EXPECT_EQ(page.fileHandle, NoHandle);
  EXPECT_EQ(page.streamMode, ModeClosed);
  EXPECT_TRUE(platform.Files().empty());
  // While the error is pending, further statements make no request.
  unchecked::Write(page, {"x"}, true);
  unchecked::Close(page);
  EXPECT_EQ(platform.Requests().size(), 1u);
}

TEST(TextDevice, AFailedWriteStopsAndTheStatementGoesNoFurther) {
  MemoryPlatform platform;
  platform.SetFailureRule([](const Request& request, std::size_t number) -> std::uint16_t {
    return request.kind == RequestKind::Write && number == 2 ? 39 : 0;
  });
  FileLayer files(platform.GetFiles());
  TextDevice page(files);
  AssignDevice(page, "GUIDE\\0001.html");
  platform.AddDirectory("GUIDE");
  OpenForWriting(page);
  try {
    Write(page, {std::string(400, 'a')});
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), 39);
    EXPECT_EQ(stop.Where(), "write GUIDE\\0001.html");
  }
  EXPECT_EQ(Pattern(platform), "W128 W128");
  EXPECT_EQ(platform.FileText("GUIDE\\0001.html"), std::string(128, 'a'));
}

TEST(TextDevice, AFailedTransferAtCloseStillCloses) {
  MemoryPlatform platform;
  platform.SetFailureRule([](const Request& request, std::size_t number) -> std::uint16_t {
    return request.kind == RequestKind::Write && number == 2 ? 29 : 0;
  });
  FileLayer files(platform.GetFiles());
  TextDevice page(files);
  AssignDevice(page, "page.html");
  OpenForWriting(page);
  Write(page, {"abc"});
  EXPECT_THROW(Close(page), RunStop);
  EXPECT_EQ(Pattern(platform), "W3 W0 C");
  EXPECT_EQ(page.pendingError, 29);
  EXPECT_EQ(page.streamMode, ModeClosed);
  EXPECT_EQ(platform.OpenFileCount(), 0u);
}

TEST(TextDevice, AppendFollowsAnExistingFile) {
  MemoryPlatform platform;
  platform.AddFile("log.txt", "old");
  FileLayer files(platform.GetFiles());
  TextDevice log(files);
  AssignDevice(log, "log.txt");
  OpenForAppending(log);
  EXPECT_EQ(log.streamMode, ModeOutput);
  Write(log, {"new"});
  Close(log);
  EXPECT_EQ(platform.FileText("log.txt"), "oldnew");
  EXPECT_EQ(Pattern(platform, 0), "O S W3 W0 C");

  AssignDevice(log, "missing.txt");
  unchecked::OpenForAppending(log);
  EXPECT_EQ(log.pendingError, 2);
  EXPECT_EQ(log.streamMode, ModeClosed);
  EXPECT_EQ(log.fileHandle, NoHandle);
  EXPECT_FALSE(platform.HasFile("missing.txt"));
}

TEST(TextDevice, ReadBufferRefillsOnlyWhenUsedUp) {
  MemoryPlatform platform;
  platform.AddFile("in.txt", std::string(200, 'r'));
  FileLayer files(platform.GetFiles());
  TextDevice in(files);
  AssignDevice(in, "in.txt");
  OpenForReading(in);
  EXPECT_EQ(in.streamMode, ModeInput);
  EXPECT_EQ(DeviceReadBuffer(in), 0);
  EXPECT_EQ(in.endIndex, 128);
  in.nextIndex = 5;  // bytes still wait: nothing is read
  EXPECT_EQ(DeviceReadBuffer(in), 0);
  EXPECT_EQ(Pattern(platform), "R128");
  in.nextIndex = 128;
  DeviceReadBuffer(in);
  EXPECT_EQ(in.endIndex, 72);
  EXPECT_EQ(in.nextIndex, 0);
  in.nextIndex = 72;
  DeviceReadBuffer(in);
  EXPECT_EQ(in.endIndex, 0);
  EXPECT_EQ(DeviceReadBuffer(in), 0);  // at the end each call tries again
  EXPECT_EQ(Pattern(platform), "R128 R128 R128 R128");
  Close(in);
  EXPECT_EQ(Pattern(platform), "R128 R128 R128 R128 C");
}

TEST(TextDevice, DeviceOpenRefusesAModeItDoesNotKnow) {
  MemoryPlatform platform;
  FileLayer files(platform.GetFiles());
  TextDevice page(files);
  AssignDevice(page, "page.html");
  EXPECT_EQ(DeviceOpen(page), 5);  // still ModeClosed
  EXPECT_TRUE(platform.Requests().empty());
}

}  // namespace
}  // namespace helpforge
