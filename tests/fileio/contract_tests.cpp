// The contract of the handle file operations, one table run against both platforms: what a
// caller sees (result and FileError) and what is left on the disk must not depend on which
// platform is under the layer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "fileio/posix_platform.h"
#include "testsupport/files.h"

namespace helpforge {
namespace {

// A platform with the files of one case around it, as the program names them.
class World {
 public:
  virtual ~World() = default;
  virtual Platform& GetPlatform() = 0;
  virtual void AddFile(const std::string& name, const std::string& bytes) = 0;
  virtual void AddDirectory(const std::string& name) = 0;
  // nullopt means that no file has this name, which differs from an empty file's "".
  virtual std::optional<std::string> Contents(const std::string& name) = 0;
  virtual bool IsDirectory(const std::string& name) = 0;
};

// Names go to the platform unchanged, because it stores backslash paths as the program writes
// them.
class MemoryWorld final : public World {
 public:
  Platform& GetPlatform() override { return platform_; }
  void AddFile(const std::string& name, const std::string& bytes) override {
    platform_.AddFile(name, bytes);
  }
  void AddDirectory(const std::string& name) override { platform_.AddDirectory(name); }
  std::optional<std::string> Contents(const std::string& name) override {
    // Without this test an absent file could not be told from an empty one by its text.
    if (!platform_.HasFile(name)) return std::nullopt;
    return platform_.FileText(name);
  }
  bool IsDirectory(const std::string& name) override { return platform_.HasDirectory(name); }

 private:
  MemoryPlatform platform_;
};

// A fresh directory that is the current one while the world lives, so that the cases' relative
// names land inside it.
class PosixWorld final : public World {
 public:
  // The old current directory is saved before anything changes, so that the destructor can go back
  // to it.
  PosixWorld() : previous_(std::filesystem::current_path()) {
    std::random_device seed;
    for (;;) {
      dir_ =
          std::filesystem::temp_directory_path() / ("helpforge-fileio-" + std::to_string(seed()));
      // create_directory returns false when the name is already there, and the loop then draws
      // another number; a real failure throws and ends the loop.
      if (std::filesystem::create_directory(dir_)) break;
    }
    std::filesystem::current_path(dir_);
    platform_ = std::make_unique<PosixPlatform>();
  }
  // The order matters: the platform goes first, with whatever it still holds, then the process
  // leaves the directory, and only then is the directory removed.
  ~PosixWorld() override {
    platform_.reset();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  Platform& GetPlatform() override { return *platform_; }
  void AddFile(const std::string& name, const std::string& bytes) override {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the case opens the file.
    std::ofstream(Local(name), std::ios::binary) << bytes;
  }
  void AddDirectory(const std::string& name) override {
    std::filesystem::create_directory(Local(name));
  }
  std::optional<std::string> Contents(const std::string& name) override {
    // False for a directory as well as for a missing name; RunCases therefore asks IsDirectory
    // separately when a name must be absent.
    if (!std::filesystem::is_regular_file(Local(name))) return std::nullopt;
    return ReadFile(Local(name));
  }
  bool IsDirectory(const std::string& name) override {
    return std::filesystem::is_directory(Local(name));
  }

 private:
  // Works on its own copy of the name: "sub\\0001.html" in the source becomes sub/0001.html, the
  // path the POSIX side is expected to have used.
  static std::string Local(std::string name) {
    for (char& ch : name) {
      if (ch == '\\') ch = '/';
    }
    return name;
  }
  std::filesystem::path previous_;
  std::filesystem::path dir_;
  std::unique_ptr<PosixPlatform> platform_;
};

// What a case shows: the result of its last operation and bytes it chose to look at.
struct Seen {
  std::int64_t result;
  std::string bytes;
};

// A file or directory to look at afterwards: a file's contents, or nullopt for "absent".
struct After {
  std::string name;
  std::optional<std::string> contents;
  // When true, only the directory's existence is checked and `contents` is ignored.
  bool directory = false;
};
// The empty name is the mark by which RunCases skips the look at the disk.
const After NoCheck{"", std::nullopt, false};
After FileHolds(std::string name, std::string contents) {
  return {std::move(name), std::move(contents), false};
}
// Checked in two steps by RunCases: no file of that name, and no directory either.
After Absent(std::string name) {
  return {std::move(name), std::nullopt, false};
}
After Directory(std::string name) {
  return {std::move(name), std::nullopt, true};
}

// `run` does the operations on a fresh layer, and the other fields are what must hold afterwards.
// Both error fields are read from the layer after `run` returns, so they belong to its last
// operation; a case that needs an earlier error has to return it in `result`.
struct ContractCase {
  const char* name;
  std::function<Seen(FileLayer&)> run;
  std::int64_t result;
  std::uint16_t fileError;
  int systemError;    // the layer's `SystemError`: the same reason from both platforms
  std::string bytes;  // what the case read into its buffer, if it looks at one
  After after;
};

const std::string Small = "hello";
constexpr std::size_t BigSize = 70001;  // positions past 65535 need their high word

// Neighbouring bytes differ and the pattern repeats after 251, not at a power of two. Position
// 66000 holds 462000 % 251 = 160; if the high word were lost, position 464 would be read instead,
// which holds 3248 % 251 = 236.
std::string BigByte(std::size_t i) {
  return std::string(1, static_cast<char>(i * 7 % 251));
}

// 200 stays within the usual 255-byte limit for one path component, while "sub", a directory and a
// file joined by backslashes come to 405 characters.
std::string LongName(char ch) {
  return std::string(200, ch);
}

// The buffer starts as all 'z', so the bytes that the read left alone stay visible: two bytes read
// out of four show as "lozz". The count or error code goes into `seen.result`.
std::string ReadBytes(FileLayer& files, Handle handle, std::uint16_t count, Seen& seen) {
  std::string buffer(count, 'z');
  seen.result = files.FileRead(handle, buffer.data(), count);
  return buffer;
}

const ContractCase Cases[] = {
    {"read at the end gives 0",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       f.FileSeek(h, SeekMethod::FromEnd, 0);
       Seen seen{};
       seen.bytes = ReadBytes(f, h, 4, seen);
       return seen;
     },
     0, 0, 0, "zzzz", NoCheck},
    {"read near the end gives what is left",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       // Position 3 of "hello" leaves "lo", so a request for 4 bytes returns 2 and is no error.
       f.FileSeek(h, SeekMethod::FromStart, 3);
       Seen seen{};
       seen.bytes = ReadBytes(f, h, 4, seen);
       return seen;
     },
     2, 0, 0, "lozz", NoCheck},
    {"read past the end gives 0",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       // A seek beyond the 5 bytes succeeds; it is the read that then finds nothing and gives 0.
       f.FileSeek(h, SeekMethod::FromStart, 100);
       Seen seen{};
       seen.bytes = ReadBytes(f, h, 4, seen);
       return seen;
     },
     0, 0, 0, "zzzz", NoCheck},
    {"seek from current by 0 reports the position and does not move",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       f.FileSeek(h, SeekMethod::FromStart, 1);
       // The position is taken before the read below. That read giving "el" shows that asking for
       // the position did not move it.
       Seen seen{CurrentPosition(f, h), ""};
       std::string buffer(2, 'z');
       f.FileRead(h, buffer.data(), 2);
       seen.bytes = buffer;
       return seen;
     },
     1, 0, 0, "el", NoCheck},
    {"a position past 65535 comes back whole",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("big.bin");
       // 70001 - 1 = 70000, which does not fit in 16 bits.
       return Seen{f.FileSeek(h, SeekMethod::FromEnd, -1), ""};
     },
     BigSize - 1, 0, 0, "", NoCheck},
    {"seek from the start, then from current by 0",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("big.bin");
       f.FileSeek(h, SeekMethod::FromStart, 66000);
       Seen seen{CurrentPosition(f, h), ""};
       std::string buffer(1, 'z');
       f.FileRead(h, buffer.data(), 1);
       seen.bytes = buffer;
       return seen;
     },
     66000, 0, 0, BigByte(66000), NoCheck},
    {"seek back from current",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("big.bin");
       f.FileSeek(h, SeekMethod::FromStart, 10);
       return Seen{f.FileSeek(h, SeekMethod::FromCurrent, -4), ""};
     },
     6, 0, 0, "", NoCheck},
    {"seek before the start fails with 131",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       // Six back from the end of a 5-byte file is position -1. The error code comes back as the
       // result, so 131 appears both here and in FileError.
       return Seen{f.FileSeek(h, SeekMethod::FromEnd, -6), ""};
     },
     131, 131, EINVAL, "", NoCheck},
    {"open for reading of a missing file gives NoHandle and creates nothing",
     [](FileLayer& f) {
       return Seen{f.OpenRead("missing.txt"), ""};
     },
     NoHandle, 2, ENOENT, "", Absent("missing.txt")},
    {"open for reading of a directory is refused",
     [](FileLayer& f) {
       return Seen{f.OpenRead("sub"), ""};
     },
     NoHandle, 5, EISDIR, "", NoCheck},
    {"a read on NoHandle fails and leaves the buffer",
     [](FileLayer& f) {
       Seen seen{};
       // Two failures in a row: the open sets 2, then the read on its NoHandle replaces that with
       // 6, the code the case expects.
       seen.bytes = ReadBytes(f, f.OpenRead("missing.txt"), 4, seen);
       return seen;
     },
     6, 6, EBADF, "zzzz", NoCheck},
    {"open for writing empties an existing file",
     [](FileLayer& f) {
       // Nothing is written between open and close, so the open itself must empty the file.
       f.FileClose(f.OpenWrite("small.txt"));
       return Seen{0, ""};
     },
     0, 0, 0, "", FileHolds("small.txt", "")},
    {"open for writing creates a missing file; a write returns its count",
     [](FileLayer& f) {
       const Handle h = f.OpenWrite("new.txt");
       Seen seen{f.FileWrite(h, "abc", 3), ""};
       f.FileClose(h);
       return seen;
     },
     3, 0, 0, "", FileHolds("new.txt", "abc")},
    {"open for writing in a directory that exists",
     [](FileLayer& f) {
       const Handle h = f.OpenWrite("sub\\0001.html");
       f.FileWrite(h, "page", 4);
       f.FileClose(h);
       return Seen{0, ""};
     },
     0, 0, 0, "", FileHolds("sub\\0001.html", "page")},
    {"open for writing in a missing directory gives NoHandle and creates nothing",
     [](FileLayer& f) {
       // A missing directory is code 3 and a missing file code 2, though the system error is
       // ENOENT for both.
       return Seen{f.OpenWrite("nodir\\0001.html"), ""};
     },
     NoHandle, 3, ENOENT, "", Absent("nodir\\0001.html")},
    {"open for writing of a directory is refused",
     [](FileLayer& f) {
       return Seen{f.OpenWrite("sub"), ""};
     },
     NoHandle, 5, EISDIR, "", Directory("sub")},
    {"open for writing under a name that is a file is a path not found",
     [](FileLayer& f) {
       // "small.txt" is used as a directory here: the code is again 3, but the system error is
       // ENOTDIR, and the file must keep its contents.
       return Seen{f.OpenWrite("small.txt\\0001.html"), ""};
     },
     NoHandle, 3, ENOTDIR, "", FileHolds("small.txt", Small)},
    {"open for appending an existing file: writes follow its contents",
     [](FileLayer& f) {
       const Handle h = f.OpenAppend("small.txt");
       f.FileWrite(h, "XY", 2);
       f.FileClose(h);
       return Seen{0, ""};
     },
     0, 0, 0, "", FileHolds("small.txt", "helloXY")},
    {"open for appending a missing file gives NoHandle and creates nothing",
     [](FileLayer& f) {
       return Seen{f.OpenAppend("missing.txt"), ""};
     },
     NoHandle, 2, ENOENT, "", Absent("missing.txt")},
    {"seek from the end on a handle being written counts the bytes not yet on the disk",
     [](FileLayer& f) {
       const Handle h = f.OpenWrite("new.txt");
       f.FileWrite(h, "abcdef", 6);
       // The six bytes just written count at once, so the end is at 6. Going back to 2 then makes
       // "Z" overwrite the 'c' without cutting off what follows: "abcdef" becomes "abZdef".
       Seen seen{f.FileSeek(h, SeekMethod::FromEnd, 0), ""};
       f.FileSeek(h, SeekMethod::FromStart, 2);
       f.FileWrite(h, "Z", 1);
       f.FileClose(h);
       return seen;
     },
     6, 0, 0, "", FileHolds("new.txt", "abZdef")},
    {"a write on a handle opened for reading is refused",
     [](FileLayer& f) {
       // The wrong kind of handle gives 5 and an invalid one gives 6; the system error is EBADF in
       // both cases.
       return Seen{f.FileWrite(f.OpenRead("small.txt"), "x", 1), ""};
     },
     5, 5, EBADF, "", FileHolds("small.txt", Small)},
    {"a read on a handle opened for writing is refused",
     [](FileLayer& f) {
       Seen seen{};
       // An append handle stands at the end, where a permitted read would give 0 and also leave
       // "zz"; the result 5 is what shows the refusal.
       seen.bytes = ReadBytes(f, f.OpenAppend("small.txt"), 2, seen);
       return seen;
     },
     5, 5, EBADF, "zz", NoCheck},
    {"seek and write on NoHandle fail with 6",
     [](FileLayer& f) {
       const std::int64_t seek = f.FileSeek(NoHandle, SeekMethod::FromStart, 0);
       // Packs both codes into one number: 6 * 1000 + 6 = 6006, so a wrong code from either call
       // shows.
       return Seen{seek * 1000 + f.FileWrite(NoHandle, "x", 1), ""};
     },
     6006, 6, EBADF, "", NoCheck},
    {"close of NoHandle sets FileError; the next success clears it",
     [](FileLayer& f) {
       f.FileClose(NoHandle);
       // Saved before the successful open resets FileError; the 6 is checked as the result and the
       // 0 as the layer's final state.
       const std::int64_t error = f.FileError();
       f.OpenRead("small.txt");
       return Seen{error, ""};
     },
     6, 0, 0, "", NoCheck},
    {"a closed handle is no longer valid",
     [](FileLayer& f) {
       const Handle h = f.OpenRead("small.txt");
       f.FileClose(h);
       // The second close of the same handle is the one that fails; no other file may be opened in
       // between, as it could be given the same handle value.
       f.FileClose(h);
       return Seen{f.FileError(), ""};
     },
     6, 6, EBADF, "", NoCheck},
    {"make a directory",
     [](FileLayer& f) {
       // The result is a fixed 0 in the directory cases, and success or failure is read from
       // FileError.
       f.MakeDir("made");
       return Seen{0, ""};
     },
     0, 0, 0, "", Directory("made")},
    {"make a directory named with a trailing backslash",
     [](FileLayer& f) {
       f.MakeDir("made\\");
       return Seen{0, ""};
     },
     0, 0, 0, "", Directory("made")},
    {"make a directory that exists",
     [](FileLayer& f) {
       // An existing name is code 5 with EEXIST, whether it is a directory, as here, or a file, as
       // in the next case.
       f.MakeDir("sub\\");
       return Seen{0, ""};
     },
     0, 5, EEXIST, "", Directory("sub")},
    {"make a directory where a file is",
     [](FileLayer& f) {
       f.MakeDir("small.txt");
       return Seen{0, ""};
     },
     0, 5, EEXIST, "", FileHolds("small.txt", Small)},
    {"make a directory whose parent is missing",
     [](FileLayer& f) {
       // Missing parents are not created along the way, so "nodir" itself must still be absent.
       f.MakeDir("nodir\\deeper");
       return Seen{0, ""};
     },
     0, 3, ENOENT, "", Absent("nodir")},
    {"names longer than 255 characters reach the system whole",
     [](FileLayer& f) {
       f.MakeDir("sub\\" + LongName('d'));
       const Handle h = f.OpenWrite("sub\\" + LongName('d') + "\\" + LongName('f'));
       f.FileWrite(h, "long", 4);
       f.FileClose(h);
       return Seen{0, ""};
     },
     0, 0, 0, "", FileHolds("sub\\" + LongName('d') + "\\" + LongName('f'), "long")},
};

template <class WorldType>
void RunCases() {
  std::string big;
  for (std::size_t i = 0; i < BigSize; ++i)
    big += BigByte(i);
  for (const ContractCase& c : Cases) {
    SCOPED_TRACE(c.name);
    WorldType world;
    world.AddFile("small.txt", Small);
    world.AddFile("big.bin", big);
    world.AddDirectory("sub");
    FileLayer files(world.GetPlatform().GetFiles());
    const Seen seen = c.run(files);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(files.FileError(), c.fileError);
    EXPECT_EQ(files.SystemError(), c.systemError);
    EXPECT_EQ(seen.bytes, c.bytes);
    const After& after = c.after;
    if (after.name.empty()) continue;
    if (after.directory) {
      EXPECT_TRUE(world.IsDirectory(after.name));
      continue;
    }
    EXPECT_EQ(world.Contents(after.name), after.contents);
    if (!after.contents) {
      EXPECT_FALSE(world.IsDirectory(after.name));
    }
  }
}

TEST(FileContract, MemoryPlatform) {
  RunCases<MemoryWorld>();
}
TEST(FileContract, PosixPlatform) {
  RunCases<PosixWorld>();
}

TEST(FileLayer, FileErrorKeepsTheLowByteOfTheCode) {
  MemoryPlatform platform;
  platform.AddFile("small.txt", Small);
  platform.SetFailureRule([](const Request& request, std::size_t) -> std::uint16_t {
    return request.kind == RequestKind::Seek ? 0x1234 : 0;
  });
  FileLayer files(platform.GetFiles());
  const Handle h = files.OpenRead("small.txt");
  EXPECT_EQ(files.FileSeek(h, SeekMethod::FromStart, 1), 0x1234);
  EXPECT_EQ(files.FileError(), 0x34);
  // The append's seek fails: its handle is returned all the same.
  EXPECT_NE(files.OpenAppend("small.txt"), NoHandle);
  EXPECT_EQ(files.FileError(), 0x34);
}

TEST(FileLayer, AnAppendThatCannotOpenMakesNoSeek) {
  MemoryPlatform platform;
  FileLayer files(platform.GetFiles());
  files.OpenAppend("missing.txt");
  ASSERT_EQ(platform.Requests().size(), 1u);
  EXPECT_EQ(platform.Requests()[0].kind, RequestKind::OpenExistingForWriting);
}

}  // namespace
}  // namespace helpforge
