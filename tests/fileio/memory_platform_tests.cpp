// The in-memory platform's failures: what a failure rule answers becomes the outcome and the
// recorded request, with a system error beside the DOS number as the real platform gives one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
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
    FileLayer files(platform.GetFiles());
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

// A request that nothing watches (no record kept, no rule, no failure set) is only counted. A
// random run of opens, reads, byte reads, writes, seeks and closes, with files renamed, removed
// and added under open handles, must give the same outcomes and bytes, leave the same files and
// number the requests as a watched run does, with whole files kept and with sizes alone.
TEST(MemoryPlatform, RequestsNothingWatchesAreCarriedOutAsWatchedOnes) {
  for (const bool countOnly : {false, true}) {
    SCOPED_TRACE(countOnly ? "sizes alone" : "whole files");
    MemoryPlatform watched;
    MemoryPlatform unwatched;
    unwatched.KeepRequests(false);
    for (MemoryPlatform* platform : {&watched, &unwatched}) {
      platform->CountOutputOnly(countOnly);
      platform->AddDirectory("DIR");
      platform->AddFile("a.tph", std::string(500, 'a'));
      platform->AddFile("DIR\\c.html", std::string(40, 'c'));
    }
    const std::vector<std::string> names{"a.tph", "b.tph", "DIR", "DIR\\c.html", "DIR\\d.html"};
    std::vector<std::uint8_t> written(700);
    for (std::size_t n = 0; n < written.size(); ++n)
      written[n] = static_cast<std::uint8_t>(n * 7);
    std::mt19937 rng(countOnly ? 11 : 5);
    for (int step = 0; step < 3000; ++step) {
      const std::string& name = names[rng() % names.size()];
      const std::string& other = names[rng() % names.size()];
      const auto handle = static_cast<Handle>(5 + rng() % 4);
      const auto count = static_cast<std::uint16_t>(rng() % 4 == 0 ? rng() % 700 : rng() % 8);
      const auto method = static_cast<SeekMethod>(rng() % 3);
      const auto offset = static_cast<std::int32_t>(rng() % 900) - 300;
      const unsigned kind = rng() % 10;
      std::vector<std::uint8_t> seen[2] = {std::vector<std::uint8_t>(700, 0xAA),
                                           std::vector<std::uint8_t>(700, 0xAA)};
      Outcome outcome[2];
      Outcome last[2];
      for (int side = 0; side < 2; ++side) {
        MemoryPlatform& platform = side == 0 ? watched : unwatched;
        switch (kind) {
          case 0:
            outcome[side] = platform.OpenExistingForReading(name);
            break;
          case 1:
            outcome[side] = platform.OpenForReplacing(name);
            break;
          case 2:
            outcome[side] = platform.Read(handle, seen[side].data(), count);
            break;
          case 3: {
            const Files::ByteReads reads = platform.ReadBytewise(handle, seen[side].data(), count);
            outcome[side] = reads.firstFailure;
            last[side] = reads.last;
            break;
          }
          case 4:
            outcome[side] = platform.Write(handle, written.data(), count);
            break;
          case 5:
            outcome[side] = platform.Seek(handle, method, offset);
            break;
          case 6:
            outcome[side] = platform.Close(handle);
            break;
          case 7:
            outcome[side] = platform.Rename(name, other);
            break;
          case 8:
            outcome[side] = platform.Remove(name);
            break;
          default:
            platform.AddFile(name, std::string(count, 'n'));
            break;
        }
      }
      ASSERT_EQ(outcome[0].value, outcome[1].value) << step;
      ASSERT_EQ(outcome[0].error, outcome[1].error) << step;
      ASSERT_EQ(outcome[0].systemError, outcome[1].systemError) << step;
      ASSERT_EQ(last[0].value, last[1].value) << step;
      ASSERT_EQ(last[0].error, last[1].error) << step;
      ASSERT_EQ(seen[0], seen[1]) << step;
    }
    ASSERT_EQ(watched.Files().size(), unwatched.Files().size());
    for (const auto& [path, bytes] : watched.Files()) {
      EXPECT_EQ(unwatched.FileText(path), watched.FileText(path)) << path;
      EXPECT_EQ(unwatched.FileSize(path), watched.FileSize(path)) << path;
    }
    EXPECT_EQ(unwatched.Directories(), watched.Directories());
    EXPECT_EQ(unwatched.OpenFileCount(), watched.OpenFileCount());

    // The next request has the number it has in the watched run, and the next read its number
    // among the reads.
    const std::vector<Request>& requests = watched.Requests();
    const auto reads = static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(),
                      [](const Request& request) { return request.kind == RequestKind::Read; }));
    std::size_t number = 0;
    unwatched.SetFailureRule([&number](const Request&, std::size_t nth) {
      number = nth;
      return Failure{};
    });
    unwatched.FailAt(RequestKind::Read, reads, 30);
    std::uint8_t byte = 0;
    EXPECT_EQ(unwatched.Read(NoHandle, &byte, 1).error, 30);
    EXPECT_EQ(number, 0U);  // the failure set for the read answered before the rule
    unwatched.Close(NoHandle);
    EXPECT_EQ(number, requests.size() + 1);
  }
}

TEST(MemoryPlatform, DescribesASystemErrorAsTheSystemDoes) {
  MemoryPlatform platform;
  EXPECT_EQ(platform.DescribeSystemError(platform.OpenExistingForReading("x.tph").systemError),
            "No such file or directory");
  EXPECT_EQ(platform.DescribeSystemError(EISDIR), "Is a directory");
}

}  // namespace
}  // namespace helpforge
