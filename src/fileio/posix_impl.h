// The POSIX platform's own state, shared by its units: the open files with their windows and
// collections (posix_platform.cpp), the entries of the file system (posix_entries.cpp) and
// the process around the run, its console, pager and signals (posix_process.cpp). With those
// units it is the only code of the program that includes system headers.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/posix_platform.h"

namespace helpforge {

namespace posix {

// A failure as the system reported it.
inline Outcome SystemFailure(int systemError, ErrorContext context = ErrorContext::Any) {
  return Outcome{0, DosError(systemError, context), static_cast<std::uint16_t>(systemError)};
}

// A failure to open or create `path`, told apart as a missing file or a missing directory.
Outcome OpenFailure(int error, const std::string& path);

// Retries a call that a signal interrupted; the result of the call, errno set where it failed.
template <class Call>
int Retried(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

inline Outcome Done(int result) {
  return result == 0 ? Outcome{} : SystemFailure(errno);
}

}  // namespace posix

// The interfaces, each over the one state: an open file's identity is an entry (`InspectOpen`),
// and the process ends by an interruption only after its open files have been flushed.
class PosixPlatform::OpenFiles final : public Files {
 public:
  explicit OpenFiles(Impl& impl) : impl_(impl) {}

  Outcome CreateDirectory(std::string_view path) override;
  Outcome OpenExistingForReading(std::string_view path) override;
  Outcome OpenForReplacing(std::string_view path) override;
  Outcome OpenExistingForWriting(std::string_view path) override;
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) override;
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) override;
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override;
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) override;
  Outcome Close(Handle handle) override;
  void FlushAll() override;
  Outcome CreateNewFile(std::string_view path) override;

 private:
  Impl& impl_;
};

class PosixPlatform::FileSystem final : public Entries {
 public:
  explicit FileSystem(Impl& impl) : impl_(impl) {}

  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) override;
  Outcome InspectOpen(Handle handle, EntryStatus& status) override;
  Outcome Rename(std::string_view from, std::string_view to) override;
  Outcome Exchange(std::string_view first, std::string_view second) override;
  Outcome Remove(std::string_view path) override;
  Outcome List(std::string_view path, std::vector<std::string>& names) override;
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) override;
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group) override;
  Outcome Resolve(std::string_view path, std::string& resolved) override;
  Outcome Lock(std::string_view path, LockPlace place) override;
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place) override;

 private:
  Impl& impl_;
};

class PosixPlatform::StandardStreams final : public Streams {
 public:
  explicit StandardStreams(Impl& impl) : impl_(impl) {}

  Outcome WriteConsole(std::string_view bytes) override;
  std::uint16_t ConsoleState() override;
  void WriteErrorChannel(std::string_view bytes) override;
  bool IsTerminal(Channel channel) override;
  std::uint32_t OutputColumns() override;
  // `sh -c` for a command through the shell; the pager gets standard input from a pipe and
  // keeps the program's standard output and error.
  bool StartPager(const PagerCommand& pager) override;
  void EndPager() override;

 private:
  Impl& impl_;
};

class PosixPlatform::ThisProcess final : public Process {
 public:
  explicit ThisProcess(Impl& impl) : impl_(impl) {}

  std::string DescribeSystemError(int systemError) override;
  std::optional<std::string> Environment(std::string_view name) override;
  std::uint32_t ProcessId() override;
  bool ProcessRuns(std::uint32_t id) override;
  void WatchInterrupts(bool watch) override;
  int Interruption() override;
  void EndByInterruption(int signal) override;

 private:
  Impl& impl_;
};

struct PosixPlatform::Impl {
  struct File {
    int fd = -1;
    bool writable = false;
    bool stream = false;  // a pipe or a character device: written in order
    // Where the next read or write of the program goes; the system's own position of the
    // descriptor is never used (reads and writes name their offset).
    std::uint64_t position = 0;
    // Read side: bytes [windowStart, windowStart + windowLength) of the file, in a buffer of
    // `WindowSize` bytes obtained at the first read.
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    std::size_t windowLength = 0;
    // The end of the file as a short read found it; reads from there on need no system call.
    std::uint64_t endSeen = std::numeric_limits<std::uint64_t>::max();
    // Write side: `collectedLength` bytes waiting for the system in `collected` (a buffer of
    // `CollectSize` bytes, taken at the first write), which belong at collectedStart.
    std::unique_ptr<std::uint8_t[]> collected;
    std::size_t collectedLength = 0;
    std::uint64_t collectedStart = 0;
    // A failure that `FlushAll` found, reported by the file's next request.
    Outcome deferred;
  };

  // Indexed by descriptor; a handle is its file's descriptor.
  std::vector<std::unique_ptr<File>> files;
  // The collection buffer of the last file closed: the program writes one page after another,
  // so every page after the first gets it back instead of a new one.
  std::unique_ptr<std::uint8_t[]> spareCollection;
  // The threads of a run (one reads the help file, one or two write the pages) use the table and
  // the spare buffer, each its own files: a file's state is its thread's alone, and a request never
  // waits for another thread's system call. The lock is taken only once a second thread has
  // been announced: a run on one thread (the classic pages read their help file a byte at a
  // time) pays nothing for it.
  std::mutex table;
  bool shared = false;
  std::unique_lock<std::mutex> Lock() {
    return shared ? std::unique_lock<std::mutex>(table) : std::unique_lock<std::mutex>();
  }

  // The pager standard output goes to while it runs: the writing end of its input.
  int pagerInput = -1;
  pid_t pager = -1;
  bool pagerGone = false;  // it stopped reading
  struct sigaction interruptBefore {};
  // What SIGINT and SIGTERM did before the run watched them.
  struct sigaction watchedInterrupt {};
  struct sigaction watchedTermination {};
  bool watching = false;
  // Standard output was closed when the program started (it now reads /dev/null).
  bool outputClosed = false;

  OpenFiles openFiles{*this};
  FileSystem fileSystem{*this};
  StandardStreams standardStreams{*this};
  ThisProcess thisProcess{*this};

  ~Impl();

  void EndPager();

  // Every request's first step: on one thread without even an empty lock, and the locked way
  // kept out of line, so that the requests of a one-thread run (the classic pages read their
  // help file a byte at a time) stay as short as they were.
  File* Find(Handle handle) {
    if (shared) [[unlikely]]
      return FindShared(handle);
    if (handle >= files.size()) return nullptr;
    return files[handle].get();
  }
  [[gnu::noinline]] File* FindShared(Handle handle) {
    const std::lock_guard lock(table);
    if (handle >= files.size()) return nullptr;
    return files[handle].get();
  }

  // Hands the collected bytes to the system. They are dropped also when that fails: the
  // failure is reported once, and the file is then incomplete either way.
  Outcome Deliver(File& file);

  Outcome TakeDeferred(File& file) {
    const Outcome deferred = file.deferred;
    file.deferred = Outcome{};
    return deferred;
  }

  Outcome Adopt(int fd, bool writable);

  Outcome Open(const std::string& path, int flags);

  // The general read, for what the window does not hold (`PosixPlatform::Read` serves the
  // rest); kept out of line so that the short way saves no registers for it.
  [[gnu::noinline]] Outcome Read(File& file, std::uint8_t* buffer, std::size_t count);

  // The general write (`PosixPlatform::Write` adds to the collection itself while it has room).
  [[gnu::noinline]] Outcome Write(File& file, const std::uint8_t* buffer, std::size_t count);

  Outcome Seek(File& file, SeekMethod method, std::int32_t offset);

  Outcome Close(Handle handle);
};

}  // namespace helpforge
