// Broken help files converted on the real platform give what they give in memory: the POSIX
// platform's read window and write collection must not change a byte, whatever the seeks and
// reads that a crafted file makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fileio/posix_platform.h"
#include "fixtures.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge::reliability {
namespace {

using tph::Bytes;

struct Converted {
  int code = 0;
  std::map<std::string, std::string> files;  // by the program's own path, backslash kept
};

Converted InMemory(const Bytes& file) {
  MemoryPlatform platform;
  Converted converted;
  converted.code = RunOn(platform, file);
  converted.files = OutputFiles(platform);
  return converted;
}

// Converts every file on the real platform, each in a directory of its own under `root`, in a
// child process whose console is a file: the exit codes are left in "code" files.
void OnDisk(const std::filesystem::path& root, const std::vector<Bytes>& files) {
  for (std::size_t n = 0; n < files.size(); ++n) {
    const std::filesystem::path dir = root / std::to_string(n);
    std::filesystem::create_directory(dir);
    std::ofstream(dir / kInput, std::ios::binary)
        .write(reinterpret_cast<const char*>(files[n].data()),
               static_cast<std::streamsize>(files[n].size()));
  }
  const ChildRun run = RunInChild(root, {}, [&] {
    for (std::size_t n = 0; n < files.size(); ++n) {
      if (chdir((root / std::to_string(n)).c_str()) != 0) return kChildSetupFailed;
      int code = 0;
      {
        PosixPlatform platform;
        const std::vector<std::string> arguments{kInput};
        code = RunHelpForge(platform, arguments).exitCode;
      }
      std::ofstream("code") << code;
    }
    return 0;
  });
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.code, 0) << run.errors;
}

Converted Collected(const std::filesystem::path& dir) {
  Converted converted;
  converted.code = std::stoi(ReadFile(dir / "code"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = std::filesystem::relative(entry.path(), dir).string();
    if (path == kInput || path == "code") continue;
    std::string name = path;
    for (char& ch : name) {
      if (ch == '/') ch = '\\';
    }
    converted.files[name] = ReadFile(entry.path());
  }
  return converted;
}

TEST(PlatformAgreement, BrokenFilesConvertAlikeOnDiskAndInMemory) {
  const Bytes larger = LargerFile();
  std::vector<Bytes> files{larger, TinyFile()};
  std::mt19937 random(7);
  const std::size_t preamble = tph::HelpFileBuilder().Build().size();
  std::uniform_int_distribution<std::size_t> where(preamble, larger.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int n = 0; n < 40; ++n) {
    Bytes flipped = larger;
    for (int k = 0; k < 4; ++k)
      flipped[where(random)] ^= static_cast<std::uint8_t>(1 << bit(random));
    files.push_back(flipped);
  }
  for (std::size_t cut = preamble; cut < larger.size(); cut += larger.size() / 25)
    files.emplace_back(larger.begin(), larger.begin() + static_cast<std::ptrdiff_t>(cut));

  const ScratchDirectory scratch;
  const std::filesystem::path& root = scratch.Path();
  OnDisk(root, files);
  for (std::size_t n = 0; n < files.size(); ++n) {
    const Converted memory = InMemory(files[n]);
    const Converted disk = Collected(root / std::to_string(n));
    EXPECT_EQ(disk.code, memory.code) << n;
    EXPECT_EQ(disk.files, memory.files) << n;
  }
}

}  // namespace
}  // namespace helpforge::reliability
