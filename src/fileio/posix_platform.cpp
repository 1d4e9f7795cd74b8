// The POSIX platform's open files: each read through a window of the file read ahead, each
// write collected and handed to the system in large pieces.
#include "fileio/posix_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/posix_impl.h"
#include "support/text.h"

namespace helpforge {

using posix::OpenFailure;
using posix::Retried;
using posix::SystemFailure;

namespace {

// Small reads are served from this much of the file read ahead; writes are collected up to
// this much before they go to the system.
constexpr std::size_t WindowSize = std::size_t{64} * 1024;
constexpr std::size_t CollectSize = std::size_t{64} * 1024;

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

}  // namespace

PosixPlatform::Impl::~Impl() {
  EndPager();
  for (const std::unique_ptr<File>& file : files) {
    if (!file) continue;
    Deliver(*file);
    ::close(file->fd);
  }
}

Outcome PosixPlatform::Impl::Deliver(File& file) {
  if (file.collectedLength == 0) return Outcome{};
  const Outcome outcome = WriteAll(file.fd, file.collected.get(), file.collectedLength,
                                   file.collectedStart, file.stream);
  file.collectedLength = 0;
  return outcome;
}

Outcome PosixPlatform::Impl::Adopt(int fd, bool writable) {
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

Outcome PosixPlatform::Impl::Open(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenFailure(errno, path);
  return Adopt(fd, (flags & O_ACCMODE) != O_RDONLY);
}

Outcome PosixPlatform::Impl::Read(File& file, std::uint8_t* buffer, std::size_t count) {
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

Outcome PosixPlatform::Impl::Write(File& file, const std::uint8_t* buffer, std::size_t count) {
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

Outcome PosixPlatform::Impl::Seek(File& file, SeekMethod method, std::int32_t offset) {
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

Outcome PosixPlatform::Impl::Close(Handle handle) {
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

Outcome PosixPlatform::OpenFiles::OpenExistingForReading(std::string_view path) {
  const std::string name(path);
  Outcome outcome = impl_.Open(name, O_RDONLY);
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
Outcome PosixPlatform::OpenFiles::OpenForReplacing(std::string_view path) {
  Outcome outcome = impl_.Open(SystemPath(path), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (outcome.systemError == ELOOP) outcome.error = dos::AccessDenied;
  return outcome;
}

Outcome PosixPlatform::OpenFiles::OpenExistingForWriting(std::string_view path) {
  return impl_.Open(SystemPath(path), O_WRONLY);
}

// A handle opened for writing only cannot be read, nor the other way round: the old
// services answered both with "access denied", where the system says "bad handle" (EBADF),
// which is the reason kept beside it.
Outcome PosixPlatform::OpenFiles::Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) {
  Impl::File* file = impl_.Find(handle);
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
  return impl_.Read(*file, buffer, count);
}

// What the window holds is copied as one run; each byte beyond it is the one-byte request
// `Read` would serve, refilling the window or failing on its own.
Files::ByteReads PosixPlatform::OpenFiles::ReadBytewise(Handle handle, std::uint8_t* bytes,
                                                        std::uint16_t count) {
  Impl::File* file = impl_.Find(handle);
  if (file == nullptr || file->writable) return Files::ReadBytewise(handle, bytes, count);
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
    reads.last = impl_.Read(*file, bytes + done, 1);
    if (reads.last.error != 0 && reads.firstFailure.error == 0) reads.firstFailure = reads.last;
    ++done;
  }
  return reads;
}

Outcome PosixPlatform::OpenFiles::Write(Handle handle, const std::uint8_t* buffer,
                                        std::uint16_t count) {
  Impl::File* file = impl_.Find(handle);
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
  return impl_.Write(*file, buffer, count);
}

Outcome PosixPlatform::OpenFiles::Seek(Handle handle, SeekMethod method, std::int32_t offset) {
  Impl::File* file = impl_.Find(handle);
  if (file == nullptr) return SystemFailure(EBADF);
  return impl_.Seek(*file, method, offset);
}

Outcome PosixPlatform::OpenFiles::Close(Handle handle) {
  if (impl_.Find(handle) == nullptr) return SystemFailure(EBADF);
  return impl_.Close(handle);
}

Files& PosixPlatform::GetFiles() {
  return impl_->openFiles;
}

Entries& PosixPlatform::GetEntries() {
  return impl_->fileSystem;
}

Streams& PosixPlatform::GetStreams() {
  return impl_->standardStreams;
}

Process& PosixPlatform::GetProcess() {
  return impl_->thisProcess;
}

bool PosixPlatform::ServeThreads() {
  impl_->shared = true;
  return true;
}

void PosixPlatform::OpenFiles::FlushAll() {
  const std::unique_lock<std::mutex> lock = impl_.Lock();
  for (const std::unique_ptr<Impl::File>& file : impl_.files) {
    if (!file) continue;
    const Outcome delivered = impl_.Deliver(*file);
    if (file->deferred.error == 0) file->deferred = delivered;
  }
}

Outcome PosixPlatform::OpenFiles::CreateNewFile(std::string_view path) {
  return impl_.Open(SystemPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

}  // namespace helpforge
