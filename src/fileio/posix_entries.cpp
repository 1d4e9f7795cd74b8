// The POSIX platform's requests about the entries of the file system: directories, a file's
// status, renames and exchanges, removal, listing, small files read whole, and locks.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/posix_impl.h"
#include "support/text.h"

namespace helpforge {

using posix::Done;
using posix::OpenFailure;
using posix::Retried;
using posix::SystemFailure;

namespace {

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

}  // namespace

Outcome posix::OpenFailure(int error, const std::string& path) {
  return SystemFailure(error, error == ENOENT ? MissingEntryContext(path) : ErrorContext::Any);
}

Outcome PosixPlatform::OpenFiles::CreateDirectory(std::string_view path) {
  const std::string mapped = SystemPath(path);
  int result;
  do {
    result = ::mkdir(mapped.c_str(), 0777);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Outcome{};
  return OpenFailure(errno, mapped);
}

Outcome PosixPlatform::FileSystem::Inspect(std::string_view path, bool follow,
                                           EntryStatus& status) {
  const std::string mapped = SystemPath(path);
  struct stat found {};
  const int result = Retried(
      [&] { return follow ? ::stat(mapped.c_str(), &found) : ::lstat(mapped.c_str(), &found); });
  status = EntryStatus{};
  if (result != 0) return errno == ENOENT || errno == ENOTDIR ? Outcome{} : SystemFailure(errno);
  status = StatusOf(found);
  return Outcome{};
}

Outcome PosixPlatform::FileSystem::InspectOpen(Handle handle, EntryStatus& status) {
  int fd = STDOUT_FILENO;
  if (handle != NoHandle) {
    const Impl::File* file = impl_.Find(handle);
    if (file == nullptr) return SystemFailure(EBADF);
    fd = file->fd;
  }
  struct stat found {};
  status = EntryStatus{};
  if (handle == NoHandle && impl_.outputClosed) return Outcome{};
  if (Retried([&] { return ::fstat(fd, &found); }) != 0) return SystemFailure(errno);
  status = StatusOf(found);
  return Outcome{};
}

Outcome PosixPlatform::FileSystem::Rename(std::string_view from, std::string_view to) {
  const std::string source = SystemPath(from);
  const std::string target = SystemPath(to);
  return Done(Retried([&] { return ::rename(source.c_str(), target.c_str()); }));
}

Outcome PosixPlatform::FileSystem::Exchange(std::string_view first, std::string_view second) {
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

Outcome PosixPlatform::FileSystem::Remove(std::string_view path) {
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

Outcome PosixPlatform::FileSystem::List(std::string_view path, std::vector<std::string>& names) {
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

Outcome PosixPlatform::FileSystem::ReadSmallFile(std::string_view path, std::size_t limit,
                                                 std::string& bytes) {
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

Outcome PosixPlatform::FileSystem::SetModeAndGroup(std::string_view path, std::uint32_t mode,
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

Outcome PosixPlatform::FileSystem::Resolve(std::string_view path, std::string& resolved) {
  const std::string mapped = SystemPath(path);
  std::unique_ptr<char, decltype(&std::free)> full(::realpath(mapped.c_str(), nullptr), &std::free);
  if (!full) return SystemFailure(errno);
  resolved = full.get();
  return Outcome{};
}

Outcome PosixPlatform::FileSystem::Lock(std::string_view path, LockPlace place) {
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

void PosixPlatform::FileSystem::Unlock(std::uint32_t token, std::string_view path,
                                       LockPlace place) {
  if (place == LockPlace::File) ::unlink(SystemPath(path).c_str());
  ::close(static_cast<int>(token));
}

}  // namespace helpforge
