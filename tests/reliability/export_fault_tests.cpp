// The Markdown and JSON exports against a failing system: every request of a run fails in turn
// (alone, or with every later one of its kind, as a full disk), and memory is refused at each
// request. A run then converts, rejects the file, or stops with the failure's number and one
// message on standard error; it never writes outside its output, and every file it finished
// before the failure is the clean run's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "builder/hostile_helpfile.h"
#include "fixtures.h"
#include "support/memory.h"

namespace helpforge::reliability {
namespace {

constexpr std::uint16_t kError = 29;

struct Format {
  const char* name;
  std::vector<std::string> options;
  // Whether a path the run writes belongs to its output.
  bool (*contains)(const std::string& path);
  bool console;  // the output is standard output
};

bool InMarkdownDirectory(const std::string& path) {
  return path.rfind("out\\", 0) == 0 && path.find('\\', 4) == std::string::npos &&
         path.ends_with(".md");
}
bool IsJsonFile(const std::string& path) {
  return path == "out.json";
}
bool Nothing(const std::string&) {
  return false;
}

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"markdown", {"-f", "markdown", "-o", "out"}, InMarkdownDirectory, false},
      {"json", {"-f", "json", "-o", "out.json"}, IsJsonFile, false},
      {"json to standard output", {"-f", "json", "-o", "-"}, Nothing, true},
  };
  return formats;
}

int Export(MemoryPlatform& platform, const Format& format, const tph::Bytes& bytes) {
  platform.AddFile(kInput, bytes);
  std::vector<std::string> arguments = format.options;
  arguments.push_back(kInput);
  return RunHelpForge(platform, arguments).exitCode;
}

struct Clean {
  Clean(const Format& run, const tph::Bytes& file) : format(run), bytes(file) {
    code = Export(platform, format, bytes);
    std::map<Handle, std::string> open;
    const std::vector<Request>& requests = platform.Requests();
    for (std::size_t n = 0; n < requests.size(); ++n) {
      const Request& r = requests[n];
      bool output = r.kind == RequestKind::CreateDirectory ||
                    r.kind == RequestKind::OpenForReplacing || r.kind == RequestKind::WriteConsole;
      if (r.kind == RequestKind::OpenForReplacing) {
        // The handle is the one the next write uses: only output files are written.
        for (std::size_t k = n + 1; k < requests.size(); ++k) {
          if (requests[k].kind != RequestKind::Write) continue;
          open[requests[k].handle] = r.path;
          break;
        }
      }
      if ((r.kind == RequestKind::Write || r.kind == RequestKind::Close) && open.count(r.handle)) {
        output = true;
        if (r.kind == RequestKind::Close) {
          closedAt[open[r.handle]] = n;
          open.erase(r.handle);
        }
      }
      outputSide.push_back(output);
    }
    files = OutputFiles(platform);
  }

  const Format& format;
  tph::Bytes bytes;
  MemoryPlatform platform;
  int code = 0;
  std::vector<bool> outputSide;
  std::map<std::string, std::size_t> closedAt;
  std::map<std::string, std::string> files;
};

void CheckFailureAt(const Clean& clean, std::size_t number, Failing failing) {
  const Request& first = clean.platform.Requests()[number];
  MemoryPlatform platform;
  FailRequest(platform, clean.platform.Requests(), number, failing, kError);
  const int code = Export(platform, clean.format, clean.bytes);
  const std::string where = std::string(clean.format.name) + ": " +
                            (failing == Failing::Once ? "" : "from ") + "request " +
                            std::to_string(number) + " of kind " +
                            std::to_string(static_cast<int>(first.kind)) + " " + first.path;
  const std::map<std::string, std::string> files = OutputFiles(platform);

  if (clean.outputSide[number]) {
    EXPECT_EQ(code, kError) << where;
  } else {
    EXPECT_TRUE(code == 0 || code == 1 || code == kError) << where << ": " << code;
  }
  const std::string& errors = platform.ErrorText();
  if (code == kError) {
    // One message, the last line: what could not be done, and why.
    const std::size_t last = errors.rfind("helpforge: cannot ");
    ASSERT_NE(last, std::string::npos) << where << ": " << errors;
    EXPECT_EQ(errors.find('\n', last), errors.size() - 1) << where;
  } else if (code == 0) {
    EXPECT_EQ(errors.find("cannot"), std::string::npos) << where << ": " << errors;
  }
  // A failed read may lose a table or a text, and so change what is written; a failure on the
  // output side changes nothing before it: a file it cuts is the start of the clean run's.
  for (const auto& [path, text] : files) {
    ASSERT_TRUE(clean.format.contains(path)) << where << ": wrote " << path;
    if (!clean.outputSide[number]) continue;
    ASSERT_TRUE(clean.files.count(path)) << where << ": " << path;
    EXPECT_EQ(clean.files.at(path).compare(0, text.size(), text), 0) << where << ": " << path;
  }
  for (const auto& [path, closed] : clean.closedAt) {
    if (closed >= number) continue;
    ASSERT_TRUE(files.count(path)) << where << ": " << path;
    EXPECT_EQ(files.at(path), clean.files.at(path)) << where << ": " << path;
  }
  if (clean.format.console && clean.outputSide[number]) {
    // Standard output holds the start of the document and nothing else.
    const std::string& out = platform.ConsoleText();
    EXPECT_EQ(clean.platform.ConsoleText().compare(0, out.size(), out), 0) << where;
  }
}

TEST(FailedExportRequest, EachRequestInTurnAloneAndFromThereOn) {
  for (const Format& format : Formats()) {
    for (const tph::Bytes& file : {TinyFile(), tph::HostileHelpFile()}) {
      const Clean clean(format, file);
      ASSERT_EQ(clean.code, 0) << format.name;
      for (std::size_t n = 0; n < clean.platform.Requests().size(); ++n) {
        CheckFailureAt(clean, n, Failing::Once);
        CheckFailureAt(clean, n, Failing::FromThereOn);
      }
    }
  }
}

TEST(FailedExportRequest, EachKindAtItsFirstMiddleAndLastOccurrenceOfALargerRun) {
  for (const Format& format : Formats()) {
    const Clean clean(format, LargerFile());
    ASSERT_EQ(clean.code, 0) << format.name;
    std::map<std::pair<RequestKind, bool>, std::vector<std::size_t>> byKind;
    for (std::size_t n = 0; n < clean.platform.Requests().size(); ++n)
      byKind[{clean.platform.Requests()[n].kind, clean.outputSide[n]}].push_back(n);
    for (const auto& [kind, numbers] : byKind) {
      for (const std::size_t pick : {std::size_t{0}, numbers.size() / 2, numbers.size() - 1}) {
        CheckFailureAt(clean, numbers[pick], Failing::Once);
        CheckFailureAt(clean, numbers[pick], Failing::FromThereOn);
      }
    }
  }
}

TEST(RefusedExportMemory, EachRequestInTurnEndsWith203) {
  for (const Format& format : Formats()) {
    std::size_t requests = 0;
    {
      MemoryPlatform platform;
      const MemoryRefusal counting([&](std::size_t, std::size_t) {
        ++requests;
        return false;
      });
      ASSERT_EQ(Export(platform, format, LargerFile()), 0);
    }
    ASSERT_GT(requests, 2u);
    for (std::size_t refused = 0; refused < requests; ++refused) {
      MemoryPlatform platform;
      int code = 0;
      {
        const MemoryRefusal refusal(
            [refused](std::size_t request, std::size_t) { return request == refused; });
        code = Export(platform, format, LargerFile());
      }
      EXPECT_EQ(code, 203) << format.name << " " << refused;
      EXPECT_NE(platform.ErrorText().find("helpforge: out of memory"), std::string::npos)
          << format.name << " " << refused;
      for (const auto& [path, text] : OutputFiles(platform))
        EXPECT_TRUE(format.contains(path)) << format.name << ": " << path;
    }
  }
}

}  // namespace
}  // namespace helpforge::reliability
