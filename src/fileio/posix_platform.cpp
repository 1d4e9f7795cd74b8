// The only file of the program that includes system headers.
#include "fileio/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fileio/error_numbers.h"
#include "support/text.h"

namespace helpforge {

namespace {

// Small reads are served from this much of the file read ahead; writes are collected up to
// this much before they go to the system.
constexpr std::size_t WindowSize = std::size_t{64} * 1024;
constexpr std::size_t CollectSize = std::size_t{64} * 1024;

// A failure as the system reported it.
Outcome SystemFailure(int systemError, ErrorContext context = ErrorContext::Any) {
  return Outcome{0, DosError(systemError, context), static_cast<std::uint16_t>(systemError)};
}

// ENOENT means a missing file or a missing directory on the way; the program's numbers tell the
// two apart (2 and 3), so look at the directory that should hold the entry.
ErrorContext MissingEntryContext(const std::string& path) {
  std::string_view entry = path;
  while (entry.size() > 1 && entry.back() == '/')
    entry.remove_suffix(1);
  const std::size_t cut = entry.rfind('/');
  if (cut == std::string_view::npos) return ErrorContext::Any;
  const std::string parent(cut == 0 ? std::string_view("/") : entry.substr(0, cut));
  struct stat status {};
  int result;
  do {
    result = ::stat(parent.c_str(), &status);
  } while (result != 0 && errno == EINTR);
  return result == 0 && S_ISDIR(status.st_mode) ? ErrorContext::Any : ErrorContext::MissingPath;
}

Outcome OpenFailure(int error, const std::string& path) {
  return SystemFailure(error, error == ENOENT ? MissingEntryContext(path) : ErrorContext::Any);
}

// Writes every byte at `offset` or fails: a short write is continued, and a write that the
// system accepts none of without naming an error means the device is full.
// A pipe or a character device has no offsets (pwrite says ESPIPE): from its first refusal on,
// its bytes go in the order they come.
Outcome WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset,
                 bool& stream) {
  while (size > 0) {
    const ssize_t written =
        stream ? ::write(fd, data, size) : ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && !stream) {
        stream = true;
        continue;
      }
      return SystemFailure(errno, ErrorContext::Writing);
    }
    if (written == 0) return SystemFailure(ENOSPC);
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return Outcome{};
}

// The same for a stream without positions: the console and the error channel.
Outcome WriteStream(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemFailure(errno, ErrorContext::Writing);
    }
    if (written == 0) return SystemFailure(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Outcome{};
}

// Retries a call that a signal interrupted; the result of the call, errno set where it failed.
template <class Call>
int Retried(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

Outcome Done(int result) {
  return result == 0 ? Outcome{} : SystemFailure(errno);
}

EntryStatus StatusOf(const struct stat& status) {
  EntryStatus entry;
  if (S_ISREG(status.st_mode)) {
    entry.kind = EntryStatus::Kind::File;
  } else if (S_ISDIR(status.st_mode)) {
    entry.kind = EntryStatus::Kind::Directory;
  } else if (S_ISLNK(status.st_mode)) {
    entry.kind = EntryStatus::Kind::Link;
  } else {
    entry.kind = EntryStatus::Kind::Other;
  }
  entry.device = static_cast<std::uint64_t>(status.st_dev);
  entry.inode = static_cast<std::uint64_t>(status.st_ino);
  entry.mode = static_cast<std::uint32_t>(status.st_mode & 07777);
  entry.group = static_cast<std::uint32_t>(status.st_gid);
  return entry;
}

// For the tree walk below, which takes a plain function.
int RemoveEntry(const char* path, const struct stat* /*status*/, int type, struct FTW* /*walk*/) {
  const int result = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
  return result == 0 || errno == ENOENT ? 0 : -1;
}

// The signal noted while interrupts are watched; the handler does nothing else, so that the
// run can take its temporary files away itself. The thread that writes a run's files asks for
// it too, on whichever thread the signal came: a lock-free atomic is as safe in a handler as a
// `sig_atomic_t`, and also between threads.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal) {
  noted.store(signal);
}

}  // namespace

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

  ~Impl() {
    EndPager();
    for (const std::unique_ptr<File>& file : files) {
      if (!file) continue;
      Deliver(*file);
      ::close(file->fd);
    }
  }

  void EndPager() {
    if (pager < 0) return;
    ::close(pagerInput);
    int status = 0;
    while (::waitpid(pager, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGINT, &interruptBefore, nullptr);
    pagerInput = -1;
    pager = -1;
  }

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
  Outcome Deliver(File& file) {
    if (file.collectedLength == 0) return Outcome{};
    const Outcome outcome = WriteAll(file.fd, file.collected.get(), file.collectedLength,
                                     file.collectedStart, file.stream);
    file.collectedLength = 0;
    return outcome;
  }

  Outcome TakeDeferred(File& file) {
    const Outcome deferred = file.deferred;
    file.deferred = Outcome{};
    return deferred;
  }

  Outcome Adopt(int fd, bool writable) {
    if (fd >= static_cast<int>(NoHandle)) {
      ::close(fd);
      return SystemFailure(EMFILE);
    }
    const auto index = static_cast<std::size_t>(fd);
    auto file = std::make_unique<File>();
    file->fd = fd;
    file->writable = writable;
    const std::unique_lock<std::mutex> lock = Lock();
    if (files.size() <= index) files.resize(index + 1);
    files[index] = std::move(file);

    return Outcome{static_cast<std::uint32_t>(fd), 0, 0};
  }

  Outcome Open(const std::string& path, int flags) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenFailure(errno, path);
    return Adopt(fd, (flags & O_ACCMODE) != O_RDONLY);
  }

  // The general read, for what the window does not hold (`PosixPlatform::Read` serves the
  // rest); kept out of line so that the short way saves no registers for it.
  [[gnu::noinline]] Outcome Read(File& file, std::uint8_t* buffer, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count && file.position < file.endSeen) {
      const std::uint64_t windowEnd = file.windowStart + file.windowLength;
      if (file.position >= file.windowStart && file.position < windowEnd) {
        const std::size_t take = static_cast<std::size_t>(
            std::min<std::uint64_t>(count - copied, windowEnd - file.position));
        std::memcpy(buffer + copied, file.window.data() + (file.position - file.windowStart), take);
        copied += take;
        file.position += take;
        continue;
      }
      // A read larger than the window goes straight into the caller's buffer.
      const std::size_t wanted = count - copied;
      const bool direct = wanted >= WindowSize;
      std::uint8_t* target = buffer + copied;
      if (!direct) {
        file.window.resize(WindowSize);
        file.windowLength = 0;
        target = file.window.data();
      }
      const std::size_t asked = direct ? wanted : WindowSize;
      ssize_t got;
      do {
        got = ::pread(file.fd, target, asked, static_cast<off_t>(file.position));
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        const int error = errno;
        // Bytes already delivered make this a short read; the failure comes back next time.
        if (copied > 0) break;
        return SystemFailure(error, ErrorContext::Reading);
      }
      const auto gotSize = static_cast<std::size_t>(got);
      if (gotSize < asked) file.endSeen = file.position + gotSize;
      if (direct) {
        copied += gotSize;
        file.position += gotSize;
      } else {
        file.windowLength = gotSize;
        file.windowStart = file.position;
      }
    }
    return Outcome{static_cast<std::uint32_t>(copied), 0, 0};
  }

  // The general write (`PosixPlatform::Write` adds to the collection itself while it has room).
  [[gnu::noinline]] Outcome Write(File& file, const std::uint8_t* buffer, std::size_t count) {
    if (const Outcome deferred = TakeDeferred(file); deferred.error != 0) return deferred;
    if (count == 0) return Outcome{};
    const bool follows =
        file.collectedLength == 0 || file.collectedStart + file.collectedLength == file.position;
    if (!follows || file.collectedLength + count > CollectSize) {
      if (const Outcome delivered = Deliver(file); delivered.error != 0) return delivered;
    }
    if (count >= CollectSize) {
      if (const Outcome written = WriteAll(file.fd, buffer, count, file.position, file.stream);
          written.error != 0) {
        return written;
      }
    } else {
      if (file.collectedLength == 0) {
        if (!file.collected) {
          const std::unique_lock<std::mutex> lock = Lock();
          file.collected = spareCollection
                               ? std::move(spareCollection)
                               : std::make_unique_for_overwrite<std::uint8_t[]>(CollectSize);
        }
        file.collectedStart = file.position;
      }
      std::memcpy(file.collected.get() + file.collectedLength, buffer, count);
      file.collectedLength += count;
      if (file.collectedLength == CollectSize) {
        if (const Outcome delivered = Deliver(file); delivered.error != 0) {
          file.position += count;
          return delivered;
        }
      }
    }
    file.position += count;
    return Outcome{static_cast<std::uint32_t>(count), 0, 0};
  }

  Outcome Seek(File& file, SeekMethod method, std::int32_t offset) {
    if (const Outcome deferred = TakeDeferred(file); deferred.error != 0) return deferred;
    if (const Outcome delivered = Deliver(file); delivered.error != 0) return delivered;
    std::int64_t base = 0;
    switch (method) {
      case SeekMethod::FromStart:
        break;
      case SeekMethod::FromCurrent:
        base = static_cast<std::int64_t>(file.position);
        break;
      case SeekMethod::FromEnd: {
        off_t end;
        do {
          end = ::lseek(file.fd, 0, SEEK_END);
        } while (end < 0 && errno == EINTR);
        if (end < 0) return SystemFailure(errno);
        base = static_cast<std::int64_t>(end);
        // The file may have grown since a short read found its end.
        file.endSeen = std::numeric_limits<std::uint64_t>::max();
        break;
      }
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > std::numeric_limits<std::uint32_t>::max()) {
      // What the system answers a move before the start.
      return Outcome{0, dos::NegativeSeek, EINVAL};
    }
    file.position = static_cast<std::uint64_t>(target);
    return Outcome{static_cast<std::uint32_t>(target), 0, 0};
  }

  Outcome Close(Handle handle) {
    std::unique_ptr<File> file;
    {
      const std::unique_lock<std::mutex> lock = Lock();
      file = std::move(files[handle]);
    }
    Outcome outcome = TakeDeferred(*file);
    const Outcome delivered = Deliver(*file);
    if (outcome.error == 0) outcome = delivered;
    // A close interrupted by a signal has still released the descriptor, so it is not
    // repeated; only a real failure of the close counts.
    if (::close(file->fd) != 0 && errno != EINTR && outcome.error == 0) {
      outcome = SystemFailure(errno, ErrorContext::Writing);
    }
    const std::unique_lock<std::mutex> lock = Lock();
    if (file->collected && !spareCollection) spareCollection = std::move(file->collected);
    return outcome;
  }
};

// A descriptor of 0, 1 or 2 that is closed at the start would be handed to the first file
// opened, and messages or the console would then land in it: each gets /dev/null instead.
PosixPlatform::PosixPlatform() : impl_(std::make_unique<Impl>()) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (Retried([fd] { return ::fcntl(fd, F_GETFD); }) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) impl_->outputClosed = true;
    const int opened = Retried([] { return ::open("/dev/null", O_RDWR); });
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

PosixPlatform::~PosixPlatform() = default;

Outcome PosixPlatform::CreateDirectory(std::string_view path) {
  const std::string mapped = SystemPath(path);
  int result;
  do {
    result = ::mkdir(mapped.c_str(), 0777);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Outcome{};
  return OpenFailure(errno, mapped);
}

Outcome PosixPlatform::OpenExistingForReading(std::string_view path) {
  const std::string name(path);
  Outcome outcome = impl_->Open(name, O_RDONLY);
  if (outcome.error != 0) return outcome;
  // A directory would open for reading here; as a help file it is refused, as access denied.
  struct stat status {};
  if (::fstat(static_cast<int>(outcome.value), &status) == 0 && S_ISDIR(status.st_mode)) {
    Close(static_cast<Handle>(outcome.value));
    return Outcome{0, dos::AccessDenied, EISDIR};
  }
  return outcome;
}

// A symbolic link in the file's place is not followed, dangling or not: someone else planted it
// there, and whatever it leads to is no file of this run. The system refuses it as a loop of
// links (ELOOP), which the table has no number for; it is told as the access denied it is.
Outcome PosixPlatform::OpenForReplacing(std::string_view path) {
  Outcome outcome = impl_->Open(SystemPath(path), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (outcome.systemError == ELOOP) outcome.error = dos::AccessDenied;
  return outcome;
}

Outcome PosixPlatform::OpenExistingForWriting(std::string_view path) {
  return impl_->Open(SystemPath(path), O_WRONLY);
}

// A handle opened for writing only cannot be read, nor the other way round: the old
// services answered both with "access denied", where the system says "bad handle" (EBADF),
// which is the reason kept beside it.
Outcome PosixPlatform::Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) {
  Impl::File* file = impl_->Find(handle);
  if (file == nullptr) return SystemFailure(EBADF);
  if (file->writable) return Outcome{0, dos::AccessDenied, EBADF};
  // The decoder reads one byte at a time, nearly always from the window: those reads take
  // this short way. (A position before the window wraps to a large offset and misses.)
  const std::uint64_t inWindow = file->position - file->windowStart;
  if (count == 1 && inWindow < file->windowLength) {
    *buffer = file->window[inWindow];
    ++file->position;
    return Outcome{1, 0, 0};
  }
  return impl_->Read(*file, buffer, count);
}

// What the window holds is copied as one run; each byte beyond it is the one-byte request
// `Read` would serve, refilling the window or failing on its own.
Platform::ByteReads PosixPlatform::ReadBytewise(Handle handle, std::uint8_t* bytes,
                                                std::uint16_t count) {
  Impl::File* file = impl_->Find(handle);
  if (file == nullptr || file->writable) return Platform::ReadBytewise(handle, bytes, count);
  ByteReads reads;
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t inWindow = file->position - file->windowStart;
    if (inWindow < file->windowLength) {
      const std::size_t take = std::min<std::size_t>(count - done, file->windowLength - inWindow);
      std::memcpy(bytes + done, file->window.data() + inWindow, take);
      file->position += take;
      done += take;
      reads.last = Outcome{1, 0, 0};
      continue;
    }
    reads.last = impl_->Read(*file, bytes + done, 1);
    if (reads.last.error != 0 && reads.firstFailure.error == 0) reads.firstFailure = reads.last;
    ++done;
  }
  return reads;
}

Outcome PosixPlatform::Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) {
  Impl::File* file = impl_->Find(handle);
  if (file == nullptr) return SystemFailure(EBADF);
  if (!file->writable) return Outcome{0, dos::AccessDenied, EBADF};
  // A statement of a page that follows the bytes collected and leaves room after it: the text
  // device hands over one such piece per statement.
  if (file->collectedLength != 0 && file->deferred.error == 0 &&
      file->collectedStart + file->collectedLength == file->position &&
      CollectSize - file->collectedLength > count) {
    std::memcpy(file->collected.get() + file->collectedLength, buffer, count);
    file->collectedLength += count;
    file->position += count;
    return Outcome{count, 0, 0};
  }
  return impl_->Write(*file, buffer, count);
}

Outcome PosixPlatform::Seek(Handle handle, SeekMethod method, std::int32_t offset) {
  Impl::File* file = impl_->Find(handle);
  if (file == nullptr) return SystemFailure(EBADF);
  return impl_->Seek(*file, method, offset);
}

Outcome PosixPlatform::Close(Handle handle) {
  if (impl_->Find(handle) == nullptr) return SystemFailure(EBADF);
  return impl_->Close(handle);
}

Outcome PosixPlatform::WriteConsole(std::string_view bytes) {
  if (impl_->pager < 0) return WriteStream(STDOUT_FILENO, bytes);
  if (impl_->pagerGone) return Outcome{};
  const Outcome outcome = WriteStream(impl_->pagerInput, bytes);
  // Someone who quits the pager has seen what they wanted: the rest is not a failure.
  if (outcome.systemError == EPIPE) impl_->pagerGone = true;
  return impl_->pagerGone ? Outcome{} : outcome;
}

std::uint16_t PosixPlatform::ConsoleState() {
  if (impl_->outputClosed) return DosError(EBADF);
  const int result = Retried([] { return ::fcntl(STDOUT_FILENO, F_GETFD); });
  return result < 0 ? DosError(EBADF) : 0;
}

void PosixPlatform::WriteErrorChannel(std::string_view bytes) {
  WriteStream(STDERR_FILENO, bytes);
}

bool PosixPlatform::ServeThreads() {
  impl_->shared = true;
  return true;
}

void PosixPlatform::FlushAll() {
  const std::unique_lock<std::mutex> lock = impl_->Lock();
  for (const std::unique_ptr<Impl::File>& file : impl_->files) {
    if (!file) continue;
    const Outcome delivered = impl_->Deliver(*file);
    if (file->deferred.error == 0) file->deferred = delivered;
  }
}

bool PosixPlatform::IsTerminal(Channel channel) {
  return isatty(channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

std::uint32_t PosixPlatform::OutputColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::optional<std::string> PosixPlatform::Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());  // NOLINT(concurrency-mt-unsafe)
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool PosixPlatform::StartPager(const PagerCommand& pager) {
  if (impl_->pager >= 0) return true;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!pager.less.empty() && text.starts_with("LESS=")) continue;
    environment.emplace_back(text);
  }
  if (!pager.less.empty()) environment.push_back("LESS=" + pager.less);
  std::vector<char*> variables;
  variables.reserve(environment.size() + 1);
  for (std::string& variable : environment)
    variables.push_back(variable.data());
  variables.push_back(nullptr);
  std::string shell = "sh";
  std::string option = "-c";
  std::string command = pager.command;
  std::vector<char*> arguments;
  if (pager.throughShell) {
    arguments = {shell.data(), option.data(), command.data(), nullptr};
  } else {
    arguments = {command.data(), nullptr};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy as standard input loses close-on-exec; both ends themselves close at the exec.
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  pid_t child = -1;
  const int result = pager.throughShell ? posix_spawn(&child, "/bin/sh", &actions, nullptr,
                                                      arguments.data(), variables.data())
                                        : posix_spawnp(&child, command.c_str(), &actions, nullptr,
                                                       arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (result != 0) {
    ::close(ends[1]);
    return false;
  }
  impl_->pagerInput = ends[1];
  impl_->pager = child;
  impl_->pagerGone = false;
  // Ctrl-C is for the pager, which stays on the terminal after it; the program waits for it.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &impl_->interruptBefore);
  return true;
}

void PosixPlatform::EndPager() {
  impl_->EndPager();
}

std::string PosixPlatform::DescribeSystemError(int systemError) {
  return SystemErrorText(systemError);
}

void IgnoreWriteSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace helpforge

namespace helpforge {

Outcome PosixPlatform::Inspect(std::string_view path, bool follow, EntryStatus& status) {
  const std::string mapped = SystemPath(path);
  struct stat found {};
  const int result = Retried(
      [&] { return follow ? ::stat(mapped.c_str(), &found) : ::lstat(mapped.c_str(), &found); });
  status = EntryStatus{};
  if (result != 0) return errno == ENOENT || errno == ENOTDIR ? Outcome{} : SystemFailure(errno);
  status = StatusOf(found);
  return Outcome{};
}

Outcome PosixPlatform::InspectOpen(Handle handle, EntryStatus& status) {
  int fd = STDOUT_FILENO;
  if (handle != NoHandle) {
    const Impl::File* file = impl_->Find(handle);
    if (file == nullptr) return SystemFailure(EBADF);
    fd = file->fd;
  }
  struct stat found {};
  status = EntryStatus{};
  if (handle == NoHandle && impl_->outputClosed) return Outcome{};
  if (Retried([&] { return ::fstat(fd, &found); }) != 0) return SystemFailure(errno);
  status = StatusOf(found);
  return Outcome{};
}

Outcome PosixPlatform::CreateNewFile(std::string_view path) {
  return impl_->Open(SystemPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

Outcome PosixPlatform::Rename(std::string_view from, std::string_view to) {
  const std::string source = SystemPath(from);
  const std::string target = SystemPath(to);
  return Done(Retried([&] { return ::rename(source.c_str(), target.c_str()); }));
}

Outcome PosixPlatform::Exchange(std::string_view first, std::string_view second) {
  const std::string one = SystemPath(first);
  const std::string other = SystemPath(second);
  // Through the system call itself: not every C library has renameat2.
  constexpr unsigned ExchangeFlag = 2;  // RENAME_EXCHANGE
#ifdef SYS_renameat2
  return Done(Retried([&] {
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), ExchangeFlag));
  }));
#else
  (void)ExchangeFlag;
  return SystemFailure(ENOSYS);
#endif
}

Outcome PosixPlatform::Remove(std::string_view path) {
  const std::string mapped = SystemPath(path);
  struct stat found {};
  if (Retried([&] { return ::lstat(mapped.c_str(), &found); }) != 0) {
    return errno == ENOENT ? Outcome{} : SystemFailure(errno);
  }
  if (!S_ISDIR(found.st_mode)) {
    const int result = Retried([&] { return ::unlink(mapped.c_str()); });
    return result == 0 || errno == ENOENT ? Outcome{} : SystemFailure(errno);
  }
  // Depth first, never through a link, never onto another file system.
  return Done(::nftw(mapped.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT));
}

Outcome PosixPlatform::List(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  const std::string mapped = SystemPath(path);
  DIR* directory = ::opendir(mapped.c_str());
  if (directory == nullptr) return SystemFailure(errno);
  // readdir tells its failure only through errno, which the allocation of a name may set
  // too, also where it succeeds: errno is cleared before each call and read at its end alone.
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(directory);
  return error == 0 ? Outcome{} : SystemFailure(error);
}

Outcome PosixPlatform::ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  const std::string mapped = SystemPath(path);
  // Not blocking: a pipe put in the file's place is refused below, never waited on.
  const int fd = Retried(
      [&] { return ::open(mapped.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return OpenFailure(errno, mapped);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return SystemFailure(EINVAL);
  }
  char buffer[32768];
  Outcome outcome;
  while (bytes.size() < limit) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      outcome = SystemFailure(errno, ErrorContext::Reading);
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return outcome;
}

Outcome PosixPlatform::SetModeAndGroup(std::string_view path, std::uint32_t mode,
                                       std::uint32_t group) {
  const std::string mapped = SystemPath(path);
  // The group first: a change of group may clear the set-group-ID bit that the mode sets.
  if (Retried([&] {
        return ::lchown(mapped.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group));
      }) != 0 &&
      errno != EPERM) {
    return SystemFailure(errno);
  }
  return Done(Retried([&] { return ::chmod(mapped.c_str(), static_cast<mode_t>(mode)); }));
}

Outcome PosixPlatform::Resolve(std::string_view path, std::string& resolved) {
  const std::string mapped = SystemPath(path);
  std::unique_ptr<char, decltype(&std::free)> full(::realpath(mapped.c_str(), nullptr), &std::free);
  if (!full) return SystemFailure(errno);
  resolved = full.get();
  return Outcome{};
}

Outcome PosixPlatform::Lock(std::string_view path, LockPlace place) {
  const std::string mapped = SystemPath(path);
  // Read only is enough for flock, so a lock file that another user made can be shared.
  const int flags = place == LockPlace::File ? O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC
                                             : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  for (;;) {
    const int fd = Retried([&] { return ::open(mapped.c_str(), flags, 0644); });
    if (fd < 0) return OpenFailure(errno, mapped);
    if (Retried([&] { return ::flock(fd, LOCK_EX); }) != 0) {
      const int error = errno;
      ::close(fd);
      return SystemFailure(error);
    }
    // The run that held it may have removed the file before it let go: the lock is then on a
    // file no later run sees, and a new one is made.
    struct stat held {};
    struct stat named {};
    if (place == LockPlace::Directory ||
        (::fstat(fd, &held) == 0 && ::lstat(mapped.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino)) {
      return Outcome{static_cast<std::uint32_t>(fd), 0, 0};
    }
    ::close(fd);
  }
}

void PosixPlatform::Unlock(std::uint32_t token, std::string_view path, LockPlace place) {
  if (place == LockPlace::File) ::unlink(SystemPath(path).c_str());
  ::close(static_cast<int>(token));
}

std::uint32_t PosixPlatform::ProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

bool PosixPlatform::ProcessRuns(std::uint32_t id) {
  if (id == 0 || id > static_cast<std::uint32_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

void PosixPlatform::WatchInterrupts(bool watch) {
  if (watch == impl_->watching) return;
  impl_->watching = watch;
  if (watch) {
    noted.store(0);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &impl_->watchedInterrupt);
    ::sigaction(SIGTERM, &action, &impl_->watchedTermination);
    return;
  }
  ::sigaction(SIGINT, &impl_->watchedInterrupt, nullptr);
  ::sigaction(SIGTERM, &impl_->watchedTermination, nullptr);
}

int PosixPlatform::Interruption() {
  return noted.load();
}

void PosixPlatform::EndByInterruption(int signal) {
  WatchInterrupts(false);
  FlushAll();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

}  // namespace helpforge
