// The POSIX platform's own machinery: its read window and write collection must be invisible,
// and a write the system refuses must still surface as the stream's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fileio/fileops.h"
#include "fileio/posix_platform.h"
#include "fileio/textdevice.h"
#include "support/runstop.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"

namespace helpforge {
namespace {

// Gives each test a new, empty current directory, so relative names such as "GUIDE" cannot meet
// files left by another test or run.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::random_device seed;
    do {
      // create_directory returns false when the directory already exists, and the loop then draws
      // another name instead of sharing it.
      dir_ = std::filesystem::temp_directory_path() / ("helpforge-posix-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored first, so that the process is not left standing in a directory
    // that is being removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// Steers the random offsets towards multiples of 65536. The expected results do not depend on it.
constexpr std::size_t Window = 64 * 1024;

// An offset near a window edge, the file's end or anywhere.
std::int64_t Interesting(std::mt19937& rng, std::int64_t size) {
  // Two of the four picks fall to the default, so about half the offsets lie anywhere in the file.
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<std::int64_t> near(-3, 3);
  switch (pick(rng)) {
    case 0:
      // Multiples 0 to 5 reach from the start of the file to beyond its end. Around 0 the result
      // can be as low as -3, which the caller must be ready to see refused.
      return static_cast<std::int64_t>(Window) * std::uniform_int_distribution<int>(0, 5)(rng) +
             near(rng);
    case 1:
      return size + near(rng);
    default:
      return std::uniform_int_distribution<std::int64_t>(0, size + 10)(rng);
  }
}

TEST_F(PosixFiles, ReadsAndSeeksGiveWhatUnbufferedReadsGive) {
  std::mt19937 rng(20240611);
  std::vector<std::uint8_t> content(300 * 1024 + 17);
  for (std::uint8_t& byte : content)
    byte = static_cast<std::uint8_t>(rng());
  std::ofstream("input.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()),
             static_cast<std::streamsize>(content.size()));
  const auto size = static_cast<std::int64_t>(content.size());

  PosixPlatform platform;
  const Outcome opened = platform.GetFiles().OpenExistingForReading("input.bin");
  ASSERT_EQ(opened.error, 0);
  const auto handle = static_cast<Handle>(opened.value);
  std::int64_t position = 0;
  std::vector<std::uint8_t> buffer(65535);
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    if (rng() % 3 == 0) {
      const auto method = static_cast<SeekMethod>(rng() % 3);
      const std::int64_t target = Interesting(rng, size);
      const std::int64_t base = method == SeekMethod::FromStart     ? 0
                                : method == SeekMethod::FromCurrent ? position
                                                                    : size;
      // Now and then a target before the start, which must be refused and change nothing.
      const std::int64_t offset = target - base - (rng() % 50 == 0 ? target + 1 : 0);
      const Outcome moved =
          platform.GetFiles().Seek(handle, method, static_cast<std::int32_t>(offset));
      if (base + offset < 0) {
        ASSERT_EQ(moved.error, 131);
      } else {
        position = base + offset;
        ASSERT_EQ(moved.error, 0);
        ASSERT_EQ(moved.value, position);
      }
      continue;
    }
    const std::size_t count = rng() % 4 == 0 ? rng() % 65536 : rng() % 40;
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    const std::size_t left = position >= size ? 0 : static_cast<std::size_t>(size - position);
    const std::size_t expected = std::min(count, left);
    // As many one-byte reads: those past the end deliver nothing and leave their bytes alone.
    if (rng() % 4 == 0) {
      const Files::ByteReads reads = platform.GetFiles().ReadBytewise(
          handle, buffer.data(), static_cast<std::uint16_t>(count));
      ASSERT_EQ(reads.firstFailure.error, 0);
      ASSERT_EQ(reads.last.value, count == 0 || count > left ? 0U : 1U);
    } else {
      const Outcome read =
          platform.GetFiles().Read(handle, buffer.data(), static_cast<std::uint16_t>(count));
      ASSERT_EQ(read.error, 0);
      ASSERT_EQ(read.value, expected);
    }
    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(expected),
                           content.begin() + (position >= size ? 0 : position)));
    ASSERT_EQ(buffer[expected], 0xAA);
    position += static_cast<std::int64_t>(expected);
  }
  EXPECT_EQ(platform.GetFiles().Close(handle).error, 0);
}

TEST_F(PosixFiles, CollectedWritesLandWhereTheyWereWritten) {
  std::mt19937 rng(7);
  PosixPlatform platform;
  const Outcome opened = platform.GetFiles().OpenForReplacing("out\\..\\out.bin");
  ASSERT_EQ(opened.error, 3);  // "out" does not exist: a directory on the way is missing
  std::filesystem::create_directory("out");
  const Outcome made = platform.GetFiles().OpenForReplacing("out\\..\\out.bin");
  ASSERT_EQ(made.error, 0);
  const auto handle = static_cast<Handle>(made.value);
  std::vector<std::uint8_t> model;
  std::int64_t position = 0;
  std::vector<std::uint8_t> piece(65535);
  for (int step = 0; step < 600; ++step) {
    if (rng() % 4 == 0) {
      const auto method = static_cast<SeekMethod>(rng() % 3);
      const auto size = static_cast<std::int64_t>(model.size());
      const std::int64_t target = std::uniform_int_distribution<std::int64_t>(0, size + 100)(rng);
      const std::int64_t base = method == SeekMethod::FromStart     ? 0
                                : method == SeekMethod::FromCurrent ? position
                                                                    : size;
      const Outcome moved =
          platform.GetFiles().Seek(handle, method, static_cast<std::int32_t>(target - base));
      ASSERT_EQ(moved.error, 0);
      ASSERT_EQ(moved.value, target);
      position = target;
      continue;
    }
    const std::size_t count = rng() % 10 == 0 ? 60000 + rng() % 5536 : rng() % 300;
    for (std::size_t i = 0; i < count; ++i)
      piece[i] = static_cast<std::uint8_t>(rng());
    const Outcome written =
        platform.GetFiles().Write(handle, piece.data(), static_cast<std::uint16_t>(count));
    ASSERT_EQ(written.error, 0);
    ASSERT_EQ(written.value, count);
    const auto end = static_cast<std::size_t>(position) + count;
    if (model.size() < end) model.resize(end);
    std::copy_n(piece.begin(), count, model.begin() + position);
    position = static_cast<std::int64_t>(end);
  }
  ASSERT_EQ(platform.GetFiles().Close(handle).error, 0);
  const std::string disk = ReadFile("out.bin");
  EXPECT_EQ(disk, std::string(model.begin(), model.end()));
}

TEST_F(PosixFiles, MapsBackslashesOnlyInThePathsItComposes) {
  PosixPlatform platform;
  EXPECT_EQ(platform.GetFiles().CreateDirectory("GUIDE\\").error, 0);
  EXPECT_TRUE(std::filesystem::is_directory("GUIDE"));
  EXPECT_EQ(platform.GetFiles().CreateDirectory("GUIDE").error, 5);
  EXPECT_EQ(platform.GetFiles().CreateDirectory("none\\deeper").error, 3);
  std::ofstream("GUIDE/in.tph") << "x";
  EXPECT_EQ(platform.GetFiles().OpenExistingForReading("GUIDE\\in.tph").error, 2);
  EXPECT_EQ(platform.GetFiles().OpenExistingForReading("none/in.tph").error, 3);
  EXPECT_EQ(platform.GetFiles().OpenExistingForWriting("GUIDE\\missing.html").error, 2);
  const Outcome opened = platform.GetFiles().OpenExistingForReading("GUIDE/in.tph");
  ASSERT_EQ(opened.error, 0);
  EXPECT_EQ(platform.GetFiles().Close(static_cast<Handle>(opened.value)).error, 0);
}

// Each failure carries the system's own reason beside its DOS number, which alone cannot tell
// a missing file from a missing directory on the way, or an existing name from a directory.
TEST_F(PosixFiles, AFailureCarriesTheSystemErrorBesideItsDosNumber) {
  std::filesystem::create_directory("GUIDE");
  std::ofstream("file.txt") << "x";
  std::filesystem::create_symlink("file.txt", "GUIDE/0000.html");
  std::filesystem::create_symlink("nowhere.txt", "GUIDE/0001.html");
  const struct {
    const char* name;
    std::function<Outcome(PosixPlatform&)> request;
    std::uint16_t dos;
    int systemError;
  } cases[] = {
      {"a missing file",
       [](PosixPlatform& p) { return p.GetFiles().OpenExistingForReading("missing.tph"); }, 2,
       ENOENT},
      {"a missing directory on the way",
       [](PosixPlatform& p) { return p.GetFiles().OpenExistingForReading("none/in.tph"); }, 3,
       ENOENT},
      {"a page in a missing directory",
       [](PosixPlatform& p) { return p.GetFiles().OpenForReplacing("none\\0000.html"); }, 3,
       ENOENT},
      {"a directory under a missing one",
       [](PosixPlatform& p) { return p.GetFiles().CreateDirectory("none\\deeper"); }, 3, ENOENT},
      {"an existing directory created again",
       [](PosixPlatform& p) { return p.GetFiles().CreateDirectory("GUIDE\\"); }, 5, EEXIST},
      {"a directory opened for writing",
       [](PosixPlatform& p) { return p.GetFiles().OpenForReplacing("GUIDE"); }, 5, EISDIR},
      {"a directory opened for writing its end",
       [](PosixPlatform& p) { return p.GetFiles().OpenExistingForWriting("GUIDE"); }, 5, EISDIR},
      {"a directory opened for reading",
       [](PosixPlatform& p) { return p.GetFiles().OpenExistingForReading("GUIDE"); }, 5, EISDIR},
      {"a file on the way",
       [](PosixPlatform& p) { return p.GetFiles().OpenForReplacing("file.txt\\x"); }, 3, ENOTDIR},
      {"a page in the place of a link to a file",
       [](PosixPlatform& p) { return p.GetFiles().OpenForReplacing("GUIDE\\0000.html"); }, 5,
       ELOOP},
      {"a page in the place of a link to nothing",
       [](PosixPlatform& p) { return p.GetFiles().OpenForReplacing("GUIDE\\0001.html"); }, 5,
       ELOOP},
      {"a close of no handle", [](PosixPlatform& p) { return p.GetFiles().Close(NoHandle); }, 6,
       EBADF},
      {"a read of a handle opened for writing",
       [](PosixPlatform& p) {
         const Outcome opened = p.GetFiles().OpenForReplacing("out.txt");
         std::uint8_t byte = 0;
         return p.GetFiles().Read(static_cast<Handle>(opened.value), &byte, 1);
       },
       5, EBADF},
      {"a seek before the start",
       [](PosixPlatform& p) {
         const Outcome opened = p.GetFiles().OpenExistingForReading("file.txt");
         return p.GetFiles().Seek(static_cast<Handle>(opened.value), SeekMethod::FromCurrent, -1);
       },
       131, EINVAL},
  };
  for (const auto& c : cases) {
    PosixPlatform platform;
    const Outcome outcome = c.request(platform);
    EXPECT_EQ(outcome.error, c.dos) << c.name;
    EXPECT_EQ(outcome.systemError, c.systemError) << c.name;
    EXPECT_EQ(outcome.value, 0u) << c.name;
  }
  // Neither link was followed: the file keeps its byte, and nothing was made where the other
  // leads.
  EXPECT_EQ(ReadFile("file.txt"), "x");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("nowhere.txt")));
  PosixPlatform platform;
  const Outcome made = platform.GetFiles().CreateDirectory("made");
  EXPECT_EQ(made.error, 0);
  EXPECT_EQ(made.systemError, 0);
}

TEST_F(PosixFiles, DescribesASystemErrorInTheSystemsWords) {
  PosixPlatform platform;
  const Outcome missing = platform.GetFiles().OpenExistingForReading("x.tph");
  EXPECT_EQ(platform.GetProcess().DescribeSystemError(missing.systemError),
            "No such file or directory");
  EXPECT_EQ(platform.GetProcess().DescribeSystemError(EEXIST), "File exists");
  EXPECT_EQ(platform.GetProcess().DescribeSystemError(ENOSPC), "No space left on device");
}

// A file-size limit makes the system refuse writes; in a child process, so the limit and the
// ignored signal stay there.
TEST_F(PosixFiles, AWriteOverTheSizeLimitStopsWith39) {
  const ChildRun run = RunInChild({}, {ChildOutput::File, 1000}, [] {
    IgnoreWriteSignals();
    PosixPlatform platform;
    FileLayer files(platform.GetFiles());
    TextDevice page(files);
    files.MakeDir("GUIDE\\");
    try {
      AssignDevice(page, "GUIDE\\0000.html");
      OpenForWriting(page);
      for (int i = 0; i < 5; ++i)
        WriteLn(page, {std::string(98, 'a')});
      Close(page);
      AssignDevice(page, "GUIDE\\0001.html");
      OpenForWriting(page);
      for (int i = 0; i < 20; ++i)
        WriteLn(page, {std::string(98, 'b')});
      Close(page);
    } catch (const RunStop& stop) {
      // Any other stop ends with a code the parent does not expect.
      return stop.Where() == "close GUIDE\\0001.html" ? stop.Code() : 1;
    }
    return 0;
  });
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.code, 39);
  EXPECT_EQ(ReadFile("GUIDE/0000.html").size(), 500u);
  // The collected bytes reach the system at the close, which writes them up to the limit.
  std::string line = std::string(98, 'b') + "\r\n";
  std::string expected;
  while (expected.size() < 1000)
    expected += line;
  EXPECT_EQ(ReadFile("GUIDE/0001.html"), expected.substr(0, 1000));
}

}  // namespace
}  // namespace helpforge
