// Help files and whole runs shared by the fault tests and the hostile-input tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "support/memory.h"

namespace helpforge::reliability {

inline const std::string kInput = "GUIDE.TPH";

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
    if (path != kInput) files[path] = std::string(bytes.begin(), bytes.end());
  }
  return files;
}

enum class Failing { Once, FromThereOn };

// Makes request `number` of a run that asks what `requests` holds fail with `error`: alone, or
// with every later request of its kind (a lasting failure, as a full disk).
inline void FailRequest(MemoryPlatform& platform, const std::vector<Request>& requests,
                        std::size_t number, Failing failing, std::uint16_t error) {
  if (failing == Failing::Once) {
    platform.SetFailureRule([number, error](const Request&, std::size_t n) -> std::uint16_t {
      return n == number ? error : 0;
    });
    return;
  }
  const auto nth =
      std::count_if(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(number),
                    [&](const Request& r) { return r.kind == requests[number].kind; });
  platform.FailFrom(requests[number].kind, static_cast<std::size_t>(nth), error);
}

inline int RunOn(MemoryPlatform& platform, const tph::Bytes& file) {
  platform.AddFile(kInput, file);
  const std::vector<std::string> arguments{kInput};
  return RunHelpForge(platform, arguments).exitCode;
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
