// The site format against a failing system: every request of a small run fails in turn, and
// each kind at its first, middle and last occurrence, once or from there on (a disk that stays
// full); memory is refused at each request. The run ends with the documented exit code and one
// message naming the file, the files closed before the failure are whole, and nothing is
// written outside the output directory.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"

namespace helpforge::reliability {
namespace {

constexpr std::uint16_t kError = 29;  // "write fault": a number no refusal of the platform uses
constexpr int kRejected = 1;

int RunSite(MemoryPlatform& platform, const tph::Bytes& file) {
  platform.AddFile(kInput, file);
  const std::vector<std::string> arguments{"--format", "site", "-o", "OUT", kInput};
  return RunHelpForge(platform, arguments).exitCode;
}

struct CleanSite {
  explicit CleanSite(const tph::Bytes& file) : bytes(file) {
    code = RunSite(platform, file);
    files = OutputFiles(platform);
    // The platform hands out the lowest free handle from 5 on, so the handle of each open
    // follows from the requests before it.
    std::map<Handle, std::string> open;
    const std::vector<Request>& requests = platform.Requests();
    for (std::size_t n = 0; n < requests.size(); ++n) {
      const Request& r = requests[n];
      const bool opens = r.kind == RequestKind::OpenForReplacing ||
                         r.kind == RequestKind::OpenExistingForReading ||
                         r.kind == RequestKind::OpenExistingForWriting;
      const bool written = open.count(r.handle) != 0 && open[r.handle] != kInput;
      output.push_back(r.kind == RequestKind::CreateDirectory ||
                       r.kind == RequestKind::OpenForReplacing || written);
      if (opens && r.error == 0) {
        Handle handle = 5;
        while (open.count(handle) != 0)
          ++handle;
        open[handle] = r.path;
      }
      if (r.kind == RequestKind::Close && r.error == 0) {
        if (written) closedAt[open[r.handle]] = n;
        open.erase(r.handle);
      }
    }
  }

  tph::Bytes bytes;
  MemoryPlatform platform;
  int code = -1;
  std::map<std::string, std::string> files;
  std::vector<bool> output;
  std::map<std::string, std::size_t> closedAt;
};

// The files of a failed run against the clean run's: those closed before `failedAt` are
// whole, the rest are a beginning of theirs, and no other file appears.
void CheckFiles(const CleanSite& clean, const MemoryPlatform& platform, std::size_t failedAt,
                bool output, const std::string& where) {
  const std::map<std::string, std::string> files = OutputFiles(platform);
  for (const auto& [path, closed] : clean.closedAt) {
    if (closed >= failedAt) continue;
    ASSERT_TRUE(files.count(path)) << where << ": " << path;
    EXPECT_EQ(files.at(path), clean.files.at(path)) << where << ": " << path;
  }
  for (const auto& [path, text] : files) {
    EXPECT_TRUE(path.starts_with("OUT\\")) << where << ": " << path;
    if (!clean.files.count(path)) continue;  // a table lost to a failed read changes pages
    if (output) {
      EXPECT_EQ(clean.files.at(path).compare(0, text.size(), text), 0) << where << ": " << path;
    }
  }
}

enum class Failing { Once, FromThereOn };

void CheckFailureAt(const CleanSite& clean, std::size_t number, Failing failing) {
  const Request& first = clean.platform.Requests()[number];
  MemoryPlatform platform;
  if (failing == Failing::Once) {
    platform.SetFailureRule([number](const Request&, std::size_t n) -> std::uint16_t {
      return n == number ? kError : 0;
    });
  } else {
    std::size_t nth = 0;
    for (std::size_t n = 0; n < number; ++n)
      nth += clean.platform.Requests()[n].kind == first.kind ? 1 : 0;
    platform.FailFrom(first.kind, nth, kError);
  }
  // A lasting failure reaches the output side where a later request of its kind is there.
  bool output = clean.output[number];
  for (std::size_t n = number; failing == Failing::FromThereOn && n < clean.output.size(); ++n)
    output = output || (clean.platform.Requests()[n].kind == first.kind && clean.output[n]);
  const int code = RunSite(platform, clean.bytes);
  const std::string where = std::string(failing == Failing::Once ? "" : "from ") + "request " +
                            std::to_string(number) + " of kind " +
                            std::to_string(static_cast<int>(first.kind)) + " " + first.path;
  CheckFiles(clean, platform, number, output, where);
  EXPECT_EQ(platform.ConsoleText(), "") << where << ": option mode writes nothing on stdout";
  if (output) {
    EXPECT_EQ(code, kError) << where;
    static const std::regex message(
        "helpforge: cannot (create directory|open|write|close) 'OUT(/[-.0-9A-Za-z]+)?': "
        "[^\n]+\n");
    EXPECT_TRUE(std::regex_match(platform.ErrorText(), message))
        << where << ": " << platform.ErrorText();
  } else {
    // The input side: a file that cannot be read is rejected, else the run ends as it can.
    EXPECT_TRUE(code == 0 || code == kRejected) << where << ": " << code;
  }
}

void CheckEachKind(const CleanSite& clean, Failing failing) {
  std::map<std::pair<RequestKind, bool>, std::vector<std::size_t>> byKind;
  for (std::size_t n = 0; n < clean.platform.Requests().size(); ++n)
    byKind[{clean.platform.Requests()[n].kind, clean.output[n]}].push_back(n);
  for (const auto& [kind, numbers] : byKind) {
    for (const std::size_t pick : {std::size_t{0}, numbers.size() / 2, numbers.size() - 1})
      CheckFailureAt(clean, numbers[pick], failing);
  }
}

TEST(SiteFailedRequest, EachRequestOfATinyRunInTurn) {
  const CleanSite clean(TinyFile());
  ASSERT_EQ(clean.code, 0);
  ASSERT_GE(clean.files.size(), 9u);
  for (std::size_t n = 0; n < clean.platform.Requests().size(); ++n)
    CheckFailureAt(clean, n, Failing::Once);
}

TEST(SiteFailedRequest, EachKindAtItsFirstMiddleAndLastOccurrenceOnceAndFromThereOn) {
  const CleanSite clean(LargerFile());
  ASSERT_EQ(clean.code, 0);
  CheckEachKind(clean, Failing::Once);
  CheckEachKind(clean, Failing::FromThereOn);
}

TEST(SiteRefusedMemory, EachRequestInTurnEndsWith203) {
  for (const tph::Bytes& file : {TinyFile(), LargerFile()}) {
    const CleanSite clean(file);
    const auto run = [&file](MemoryPlatform& platform) { return RunSite(platform, file); };
    const std::vector<std::size_t> at = MemoryRequestPlaces(run);
    ASSERT_GT(at.size(), 3u);
    for (std::size_t refused = 0; refused < at.size(); ++refused) {
      MemoryPlatform platform;
      const int code = RunRefusingMemory(platform, refused, run);
      EXPECT_EQ(code, 203) << refused;
      EXPECT_TRUE(platform.ErrorText().starts_with("helpforge: out of memory"))
          << refused << ": " << platform.ErrorText();
      CheckFiles(clean, platform, at[refused], true, "memory request " + std::to_string(refused));
    }
  }
}

}  // namespace
}  // namespace helpforge::reliability
