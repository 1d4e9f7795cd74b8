// The in-memory platform's failures: what a failure rule answers becomes the outcome and the
// recorded request, with a system error beside the DOS number as the real platform gives one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "fileio/fileops.h"
#include "fileio/memory_platform.h"

namespace helpforge {
namespace {

TEST(MemoryPlatform, ARuleGivesTheDosNumberAndTheSystemErrorOrOneThatFits) {
  const struct {
    Failure answer;
    std::uint16_t dos;
    int systemError;
  } rows[] = {
      {5, 5, EACCES},
      {39, 39, ENOSPC},
      {3, 3, ENOENT},
      {29, 29, EIO},
      {28, 28, EIO},  // a number no system error is reported as
      {Failure(5, EROFS), 5, EROFS},
      {Failure(39, EDQUOT), 39, EDQUOT},
      {Failure(0, EIO), 0, 0},  // 0 carries the request out, whatever beside it
  };
  for (const auto& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("page.html", "");
    platform.SetFailureRule([&row](const Request& request, std::size_t) {
      return request.kind == RequestKind::Write ? row.answer : Failure{};
    });
    FileLayer files(platform);
    const Handle handle = files.OpenAppend("page.html");
    files.FileWrite(handle, "x", 1);
    EXPECT_EQ(files.FileError(), row.dos) << row.dos;
    EXPECT_EQ(files.SystemError(), row.systemError) << row.dos;
    const Request& write = platform.Requests().back();
    EXPECT_EQ(write.error, row.dos) << row.dos;
    EXPECT_EQ(write.systemError, row.systemError) << row.dos;
    EXPECT_EQ(platform.FileText("page.html"), row.dos == 0 ? "x" : "") << row.dos;
  }
}

// A rule written against the bare DOS number keeps working.
TEST(MemoryPlatform, ARuleAnsweringADosNumberAloneStillFails) {
  MemoryPlatform platform;
  platform.SetFailureRule([](const Request& request, std::size_t) -> std::uint16_t {
    return request.kind == RequestKind::CreateDirectory ? 5 : 0;
  });
  const Outcome made = platform.CreateDirectory("GUIDE");
  EXPECT_EQ(made.error, 5);
  EXPECT_EQ(made.systemError, EACCES);
  EXPECT_FALSE(platform.HasDirectory("GUIDE"));
}

TEST(MemoryPlatform, ItsOwnRefusalsAreRecordedWithTheirSystemErrors) {
  MemoryPlatform platform;
  platform.AddDirectory("GUIDE");
  platform.CreateDirectory("GUIDE\\");
  platform.OpenForReplacing("GUIDE");
  platform.OpenExistingForReading("none\\x.tph");
  platform.Close(NoHandle);
  platform.SetConsoleClosed(true);
  EXPECT_EQ(platform.WriteConsole("x").error, 6);
  const struct {
    std::uint16_t dos;
    int systemError;
  } expected[] = {{5, EEXIST}, {5, EISDIR}, {3, ENOENT}, {6, EBADF}, {6, EBADF}};
  ASSERT_EQ(platform.Requests().size(), std::size(expected));
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    EXPECT_EQ(platform.Requests()[n].error, expected[n].dos) << n;
    EXPECT_EQ(platform.Requests()[n].systemError, expected[n].systemError) << n;
  }
}

// Writes, counted among writes only, fail from the third on, and go on failing; other kinds of
// request and the rule see nothing of it.
TEST(MemoryPlatform, ALastingFailureFailsEveryRequestOfItsKindFromTheNthOn) {
  MemoryPlatform platform;
  platform.AddFile("a.html", "");
  std::vector<RequestKind> shownToTheRule;
  platform.SetFailureRule([&shownToTheRule](const Request& request, std::size_t) {
    shownToTheRule.push_back(request.kind);
    return Failure{};
  });
  platform.FailFrom(RequestKind::Write, 2, Failure(39, EDQUOT));
  const Handle handle = static_cast<Handle>(platform.OpenExistingForWriting("a.html").value);
  const std::uint8_t byte = 'x';
  const struct {
    RequestKind kind;
    std::uint16_t dos;
    int systemError;
  } expected[] = {
      {RequestKind::Write, 0, 0},       {RequestKind::Seek, 0, 0}, {RequestKind::Write, 0, 0},
      {RequestKind::Write, 39, EDQUOT}, {RequestKind::Seek, 0, 0}, {RequestKind::Write, 39, EDQUOT},
      {RequestKind::Write, 39, EDQUOT},
  };
  for (const auto& request : expected) {
    const Outcome outcome = request.kind == RequestKind::Write
                                ? platform.Write(handle, &byte, 1)
                                : platform.Seek(handle, SeekMethod::FromEnd, 0);
    EXPECT_EQ(outcome.error, request.dos);
    EXPECT_EQ(outcome.systemError, request.systemError);
  }
  EXPECT_EQ(platform.FileText("a.html"), "xx");
  // The open and the requests carried out; the failed writes never reached the rule.
  EXPECT_EQ(shownToTheRule.size(), 5u);

  // Counting starts again with the requests; a failure of 0 ends the lasting one.
  platform.ClearRequests();
  platform.FailFrom(RequestKind::Seek, 1, 6);
  EXPECT_EQ(platform.Seek(handle, SeekMethod::FromStart, 0).error, 0);
  EXPECT_EQ(platform.Seek(handle, SeekMethod::FromStart, 0).error, 6);
  EXPECT_EQ(platform.Seek(handle, SeekMethod::FromStart, 0).systemError, EBADF);
  platform.FailFrom(RequestKind::Seek, 0, 0);
  EXPECT_EQ(platform.Seek(handle, SeekMethod::FromStart, 0).error, 0);
  platform.FailFrom(RequestKind::Write, 0, 0);
  EXPECT_EQ(platform.Write(handle, &byte, 1).error, 0);
}

TEST(MemoryPlatform, DescribesASystemErrorAsTheSystemDoes) {
  MemoryPlatform platform;
  EXPECT_EQ(platform.DescribeSystemError(platform.OpenExistingForReading("x.tph").systemError),
            "No such file or directory");
  EXPECT_EQ(platform.DescribeSystemError(EISDIR), "Is a directory");
}

}  // namespace
}  // namespace helpforge
