// Help files and whole runs shared by the fault tests and the hostile-input tests, and the
// clean run a failing one is held against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "support/memory.h"

namespace helpforge::reliability {

inline const std::string kInput = "GUIDE.TPH";
// A shelf's other help file, the same bytes under another name, where a run's options name it.
inline const std::string kOtherInput = "OTHER.TPH";

// One topic with a link, italics and a code block, an index and a tag: every kind of request
// the program makes, in a file small enough to fail each one in turn.
inline tph::Bytes TinyFile() {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0)});
  file.Index({{"Begin", 0}});
  file.Tags({{0, "Tiny"}});
  file.AddTopic(
      "See \x02here\x02, \x14"
      "aside\x14:\r\n\x05"
      "begin x := 1 end;\x05\r\n",
      {0});
  return file.Build();
}

// Many topics with long pages (each a run of output writes), code blocks with asm, a shared
// text block, an index with groups and several tags.
inline tph::Bytes LargerFile() {
  tph::HelpFileBuilder file;
  file.Block(0, tph::ToBytes("header"));
  file.Compression();
  std::vector<tph::ContextEntry> context;
  for (std::size_t n = 0; n < 8; ++n)
    context.emplace_back(tph::TopicAt(n));
  context.emplace_back(-1);
  context.emplace_back(tph::TopicAt(3));
  file.Context(context);
  std::vector<tph::IndexKeyword> keywords;
  for (std::uint16_t n = 0; n < 30; ++n) {
    keywords.push_back(
        {std::string(1, static_cast<char>('A' + n % 26)) + "word" + std::to_string(n),
         static_cast<std::uint16_t>(n % 9)});
  }
  keywords.push_back({"Zword", 9});
  file.Index(keywords);
  file.Tags({{0, "Larger"}, {1, "One"}, {3, "Three"}, {9, "Shared"}});
  for (std::size_t n = 0; n < 8; ++n) {
    std::string text = "Topic " + std::to_string(n) + " goes to \x02the next\x02.\r\n";
    for (std::size_t line = 0; line < 10 + 5 * n; ++line)
      text += "A line of <topic> text & more text, number " + std::to_string(line) + ".\r\n";
    text += "\x05program P;\r\nbegin\r\n  asm mov ax, 1 end;\r\n  WriteLn('x');\r\nend.\x05\r\n";
    file.AddTopic(text, {static_cast<std::uint16_t>((n + 1) % 8)});
  }
  return file.Build();
}

// The output files of a run: every file but the help file, by path.
inline std::map<std::string, std::string> OutputFiles(const MemoryPlatform& platform) {
  std::map<std::string, std::string> files;
  for (const auto& [path, bytes] : platform.Files()) {
    if (path != kInput && path != kOtherInput)
      files[path] = std::string(bytes.begin(), bytes.end());
  }
  return files;
}

// "write fault": a number no refusal of the platform uses, so the outcome is the failure's.
inline constexpr std::uint16_t kError = 29;

inline int RunOn(MemoryPlatform& platform, const tph::Bytes& file,
                 const std::vector<std::string>& options = {}) {
  platform.AddFile(kInput, file);
  if (std::find(options.begin(), options.end(), kOtherInput) != options.end())
    platform.AddFile(kOtherInput, file);
  std::vector<std::string> arguments = options;
  arguments.push_back(kInput);
  return RunHelpForge(platform, arguments).exitCode;
}

// A clean run, kept with what a failing run of the same file is held against: up to the
// failure the two make the same requests.
struct CleanRun {
  CleanRun(const tph::Bytes& file, std::vector<std::string> runOptions)
      : bytes(file), options(std::move(runOptions)) {
    code = RunOn(platform, bytes, options);
    files = OutputFiles(platform);
    // The platform hands out the lowest free handle from 5 on, so the handle of each open
    // follows from the requests before it; a closed one is given again (the help file's may
    // serve a page).
    std::map<Handle, std::string> replaced;  // the open output files
    std::set<Handle> open;
    for (std::size_t n = 0; n < Requests().size(); ++n) {
      const Request& r = Requests()[n];
      const bool opens = r.kind == RequestKind::OpenForReplacing ||
                         r.kind == RequestKind::OpenExistingForReading ||
                         r.kind == RequestKind::OpenExistingForWriting ||
                         r.kind == RequestKind::CreateNewFile;
      const bool onOutputFile = r.handle != NoHandle && replaced.count(r.handle) != 0;
      // What puts an output in its place (option mode's staging) is the output's side too.
      const bool placing = r.kind >= RequestKind::Inspect && r.kind != RequestKind::InspectOpen;
      output.push_back(r.kind == RequestKind::CreateDirectory ||
                       r.kind == RequestKind::OpenForReplacing ||
                       r.kind == RequestKind::WriteConsole || onOutputFile || placing);
      if (opens && r.error == 0) {
        Handle handle = 5;
        while (open.count(handle) != 0)
          ++handle;
        open.insert(handle);
        if (r.kind == RequestKind::OpenForReplacing || r.kind == RequestKind::CreateNewFile)
          replaced[handle] = r.path;
      }
      if (r.kind == RequestKind::Close && r.error == 0) {
        if (onOutputFile) closedAt[replaced[r.handle]] = n;
        open.erase(r.handle);
        replaced.erase(r.handle);
      }
    }
  }

  const std::vector<Request>& Requests() const { return platform.Requests(); }
  // Requests on the output side: the program checks each of them at once.
  bool IsOutput(std::size_t number) const { return output[number]; }
  // The same run on `other`, a platform of its own.
  int RunAgain(MemoryPlatform& other) const { return RunOn(other, bytes, options); }

  tph::Bytes bytes;
  std::vector<std::string> options;
  MemoryPlatform platform;
  int code = -1;
  std::vector<bool> output;                     // by request number
  std::map<std::string, std::size_t> closedAt;  // output file: its close request
  std::map<std::string, std::string> files;
};

// A request of each kind, on each side, at its first, a middle and its last occurrence: input
// and output requests of one kind behave differently.
inline std::vector<std::size_t> FirstMiddleAndLastOfEachKind(const CleanRun& clean) {
  std::map<std::pair<RequestKind, bool>, std::vector<std::size_t>> byKind;
  for (std::size_t n = 0; n < clean.Requests().size(); ++n)
    byKind[{clean.Requests()[n].kind, clean.IsOutput(n)}].push_back(n);
  std::vector<std::size_t> picked;
  for (const auto& [kind, numbers] : byKind) {
    for (const std::size_t pick : {std::size_t{0}, numbers.size() / 2, numbers.size() - 1})
      picked.push_back(numbers[pick]);
  }
  return picked;
}

enum class Failing { Once, FromThereOn };

// Makes request `number` of a run that asks what `requests` holds fail with `error`: alone, or
// with every later request of its kind (a lasting failure, as a full disk).
// The request is named by its number among those of its kind: where the pages are written on
// a thread of their own, that number is the same from run to run.
inline void FailRequest(MemoryPlatform& platform, const std::vector<Request>& requests,
                        std::size_t number, Failing failing, std::uint16_t error) {
  const auto nth = static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(number),
                    [&](const Request& r) { return r.kind == requests[number].kind; }));
  if (failing == Failing::Once) {
    platform.FailAt(requests[number].kind, nth, error);
  } else {
    platform.FailFrom(requests[number].kind, nth, error);
  }
}

// The clean run's requests that fail when request `number` does: it alone, or it and every
// later one of its kind.
inline std::vector<std::size_t> FailingRequests(const CleanRun& clean, std::size_t number,
                                                Failing failing) {
  if (failing == Failing::Once) return {number};
  std::vector<std::size_t> failed;
  for (std::size_t n = number; n < clean.Requests().size(); ++n) {
    if (clean.Requests()[n].kind == clean.Requests()[number].kind) failed.push_back(n);
  }
  return failed;
}

// Whether a failure reaches the output side: a lasting one does where a later request of its
// kind is there. No read or seek is on that side, so what a lasting failure of either changes
// in the later requests does not change this answer.
inline bool ReachesOutput(const CleanRun& clean, std::size_t number, Failing failing) {
  const std::vector<std::size_t> failed = FailingRequests(clean, number, failing);
  return std::any_of(failed.begin(), failed.end(),
                     [&](std::size_t n) { return clean.IsOutput(n); });
}

// Names a failure in the messages of a check.
inline std::string FailureName(const CleanRun& clean, std::size_t number, Failing failing) {
  const Request& r = clean.Requests()[number];
  return std::string(failing == Failing::Once ? "" : "from ") + "request " +
         std::to_string(number) + " of kind " + std::to_string(static_cast<int>(r.kind)) + " " +
         r.path;
}

// Every output file closed before request `failedAt` is the clean run's file.
inline void ExpectClosedFilesWhole(const CleanRun& clean,
                                   const std::map<std::string, std::string>& files,
                                   std::size_t failedAt, const std::string& where) {
  for (const auto& [path, closed] : clean.closedAt) {
    if (closed >= failedAt) continue;
    ASSERT_TRUE(files.count(path)) << where << ": " << path;
    EXPECT_EQ(files.at(path), clean.files.at(path)) << where << ": " << path;
  }
}

// Every file is one of the clean run's and holds its start: what stops a run on the output side
// changes nothing written before it.
inline void ExpectStartsOfCleanFiles(const CleanRun& clean,
                                     const std::map<std::string, std::string>& files,
                                     const std::string& where) {
  for (const auto& [path, text] : files) {
    ASSERT_TRUE(clean.files.count(path)) << where << ": unexpected file " << path;
    EXPECT_EQ(clean.files.at(path).compare(0, text.size(), text), 0) << where << ": " << path;
  }
}

// Where in the platform's requests each memory request of a clean run falls: `run(platform)`
// runs the conversion, and must succeed.
template <class Run>
std::vector<std::size_t> MemoryRequestPlaces(Run run) {
  std::vector<std::size_t> at;
  MemoryPlatform platform;
  const MemoryRefusal counting([&](std::size_t, std::size_t) {
    at.push_back(platform.Requests().size());
    return false;
  });
  if (run(platform) != 0) at.clear();
  return at;
}

// `run(platform)` with the memory request number `refused` refused; its exit code.
template <class Run>
int RunRefusingMemory(MemoryPlatform& platform, std::size_t refused, Run run) {
  const MemoryRefusal refusal(
      [refused](std::size_t request, std::size_t) { return request == refused; });
  return run(platform);
}

}  // namespace helpforge::reliability
