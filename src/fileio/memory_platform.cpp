// The platform in memory's files and its console: adding and reading them back, failing requests
// by rule, and the requests on open handles.
#include "fileio/memory_platform.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "fileio/error_numbers.h"
#include "fileio/memory_requests.h"

namespace helpforge {

using memory::DirectoryName;
using memory::HandleRequest;
using memory::PathRequest;

void MemoryPlatform::AddFile(std::string_view path, std::vector<std::uint8_t> bytes) {
  files_[std::string(path)] = std::move(bytes);
  countedSizes_.erase(std::string(path));
  EntriesMoved();
}

void MemoryPlatform::AddFile(std::string_view path, std::string_view bytes) {
  AddFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void MemoryPlatform::AddDirectory(std::string_view path) {
  // Parents are not added along with it. `ParentState` looks only at the directory directly above
  // a path, so "GUIDE\IMG" can stand here without "GUIDE".
  directories_.emplace(DirectoryName(path));
}

bool MemoryPlatform::HasFile(std::string_view path) const {
  return files_.contains(path);
}

bool MemoryPlatform::HasDirectory(std::string_view path) const {
  return directories_.contains(DirectoryName(path));
}

std::string MemoryPlatform::FileText(std::string_view path) const {
  const auto found = files_.find(path);
  if (found == files_.end()) return {};
  return std::string(found->second.begin(), found->second.end());
}

std::uint64_t MemoryPlatform::FileSize(std::string_view path) const {
  // A file written while only sizes are kept has an entry in both maps, and its entry in `files_`
  // does not grow with the writes, so the counted size must be asked first.
  const auto counted = countedSizes_.find(path);
  if (counted != countedSizes_.end()) return counted->second;
  const auto found = files_.find(path);
  return found == files_.end() ? 0 : found->second.size();
}

void MemoryPlatform::FailFrom(RequestKind kind, std::size_t nth, Failure failure) {
  // Each kind has one slot, so a later `FailFrom` or `FailAt` for the same kind replaces this one.
  // `nth` is compared with the kind's running count, not counted from this call: with `nth` 2, the
  // first two requests of the kind run and the third and later ones fail.
  lasting_[static_cast<std::size_t>(kind)] =
      LastingFailure{failure.error != 0, false, nth, failure};
}

void MemoryPlatform::FailAt(RequestKind kind, std::size_t nth, Failure failure) {
  lasting_[static_cast<std::size_t>(kind)] = LastingFailure{failure.error != 0, true, nth, failure};
}

// Gives the request its two numbers, stores it and decides whether it fails before anything is
// changed. A result of error 0 means that the caller goes on, and the caller's own `Succeed`,
// `Refuse` or `Fail` then overwrites the outcome noted here.
Failure MemoryPlatform::Begin(Request request) {
  const std::size_t number = requestCount_++;
  // The kind is read before the request is moved away below.
  const auto kind = static_cast<std::size_t>(request.kind);
  const std::size_t nth = kindCounts_[kind]++;
  if (keepRequests_) {
    requests_.push_back(std::move(request));
  } else {
    current_ = std::move(request);
  }
  // A lasting failure answers before the rule is asked, but the request has already been counted
  // and stored, so later numbers do not shift. With `from` 3, `once` hits only the kind's request
  // 3, and otherwise 3, 4, 5 and so on fail.
  if (const LastingFailure& lasting = lasting_[kind];
      lasting.set && (lasting.once ? nth == lasting.from : nth >= lasting.from)) {
    return Finish(lasting.failure);
  }
  // Calling an empty `std::function` would throw, so a run without a rule ends here.
  if (!failureRule_) return Finish(Failure{});
  return Finish(failureRule_(Current(), number));
}

// A name without a backslash is in the current directory, which is always there.
int MemoryPlatform::ParentState(std::string_view path) const {
  // For "GUIDE\IMG\A.gif" the parent is "GUIDE\IMG"; whether "GUIDE" exists is not asked. A path
  // whose only backslash is its first character counts as having a parent.
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos || cut == 0) return 0;
  const std::string_view parent = path.substr(0, cut);
  if (directories_.contains(parent)) return 0;
  return files_.contains(parent) ? ENOTDIR : ENOENT;
}

MemoryPlatform::OpenFile* MemoryPlatform::Find(Handle handle) {
  // The pointer stays good while other handles are opened or closed, because map nodes do not
  // move; closing this handle ends it.
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

// The entries of a map stay where they are until one is taken out, so an open file looks its
// own up again only after that.
void MemoryPlatform::Refresh(OpenFile& file) const {
  if (file.layout == layout_) return;
  file.bytes = nullptr;
  file.counted = nullptr;
  file.layout = layout_;
}

std::vector<std::uint8_t>& MemoryPlatform::BytesOf(OpenFile& file) {
  Refresh(file);
  if (file.bytes == nullptr) file.bytes = &files_[file.path];
  return *file.bytes;
}

std::uint64_t& MemoryPlatform::CountedSizeOf(OpenFile& file) {
  Refresh(file);
  if (file.counted == nullptr) file.counted = &countedSizes_[file.path];
  return *file.counted;
}

// Handles are the lowest free numbers from 5 on, after five numbers kept for the standard
// handles, so that a test sees the numbers a run would see.
Outcome MemoryPlatform::OpenHandle(std::string path, bool writable) {
  // `nextHandle_` is the fixed start of the search and is not advanced, so a closed number is used
  // again: with 5 and 6 open, closing 5 makes the next open return 5.
  Handle handle = nextHandle_;
  while (open_.contains(handle))
    ++handle;
  // Refusing here keeps `NoHandle` out of `open_`, so that `Find` answers null for it as for a
  // closed handle.
  if (handle == NoHandle) return Refuse(EMFILE);
  open_[handle] = OpenFile{std::move(path), writable, 0};
  return Succeed(handle);
}

Outcome MemoryPlatform::CreateDirectory(std::string_view path) {
  if (const Failure failure = Begin(PathRequest(RequestKind::CreateDirectory, path));
      failure.error != 0) {
    return Fail(failure);
  }
  const std::string_view name = DirectoryName(path);
  // An empty name here comes from an empty path or from a lone backslash.
  if (name.empty()) return Refuse(ENOENT, ErrorContext::MissingPath);
  if (directories_.contains(name) || files_.contains(name)) return Refuse(EEXIST);
  // The missing-path context makes ENOENT come out as 3 instead of 2, which lets a caller tell a
  // missing directory from a missing file.
  if (const int missing = ParentState(name)) return Refuse(missing, ErrorContext::MissingPath);
  directories_.emplace(name);
  return Succeed(0);
}

Outcome MemoryPlatform::OpenExistingForReading(std::string_view path) {
  return OpenExisting(RequestKind::OpenExistingForReading, path, false);
}

Outcome MemoryPlatform::OpenForReplacing(std::string_view path) {
  if (const Failure failure = Begin(PathRequest(RequestKind::OpenForReplacing, path));
      failure.error != 0) {
    return Fail(failure);
  }
  if (directories_.contains(DirectoryName(path))) return Refuse(EISDIR);
  if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
  // Only a successful open may empty the file: a refused one changes nothing.
  Outcome outcome = OpenHandle(std::string(path), true);
  if (outcome.error == 0) {
    files_[std::string(path)].clear();
    if (countOnly_) {
      countedSizes_[std::string(path)] = 0;
    } else {
      countedSizes_.erase(std::string(path));
      EntriesMoved();
    }
  }
  return outcome;
}

Outcome MemoryPlatform::OpenExistingForWriting(std::string_view path) {
  return OpenExisting(RequestKind::OpenExistingForWriting, path, true);
}

// An open of a file that must be there already, for reading or for writing.
Outcome MemoryPlatform::OpenExisting(RequestKind kind, std::string_view path, bool writing) {
  if (const Failure failure = Begin(PathRequest(kind, path)); failure.error != 0) {
    return Fail(failure);
  }
  if (files_.contains(path)) return OpenHandle(std::string(path), writing);
  if (directories_.contains(DirectoryName(path))) return Refuse(EISDIR);
  if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
  return Refuse(ENOENT);
}

// A request on a handle: recorded and shown to the failures where anything watches its kind
// (`fill` adds what the kind carries), else only counted, its record never made.
template <class Fill>
Failure MemoryPlatform::BeginOnHandle(RequestKind kind, Handle handle, Fill&& fill) {
  if (!Watched(kind)) {
    Count(kind, 1);
    return Failure{};
  }
  Request request = HandleRequest(kind, handle);
  fill(request);
  return Begin(std::move(request));
}

// A handle used against its access: "access denied" in the program's numbers, given with the
// system's "bad handle", as the POSIX platform gives it.
Outcome MemoryPlatform::Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) {
  if (const Failure failure = BeginOnHandle(RequestKind::Read, handle,
                                            [count](Request& request) { request.count = count; });
      failure.error != 0) {
    return Fail(failure);
  }
  OpenFile* file = Find(handle);
  if (file == nullptr) return Refuse(EBADF);
  if (file->writable) return Fail(Failure(dos::AccessDenied, EBADF));
  const std::vector<std::uint8_t>& bytes = BytesOf(*file);
  if (file->position >= bytes.size()) return Succeed(0);
  const std::size_t got = std::min<std::uint64_t>(count, bytes.size() - file->position);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(file->position), got, buffer);
  file->position += got;
  return Succeed(static_cast<std::uint32_t>(got));
}

// Each byte is a read of its own. Where nothing sees them they are carried out together, as
// the reads one by one would leave the file and the buffer.
Files::ByteReads MemoryPlatform::ReadBytewise(Handle handle, std::uint8_t* bytes,
                                              std::uint16_t count) {
  OpenFile* file = Find(handle);
  if (Watched(RequestKind::Read) || count == 0 || file == nullptr || file->writable) {
    return Files::ReadEachByte(*this, handle, bytes, count);
  }
  Count(RequestKind::Read, count);
  const std::vector<std::uint8_t>& content = BytesOf(*file);
  std::uint64_t got = 0;
  if (file->position < content.size()) {
    got = std::min<std::uint64_t>(count, content.size() - file->position);
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(file->position), got, bytes);
    file->position += got;
  }
  ByteReads reads;
  reads.last = Succeed(got == count ? 1 : 0);
  return reads;
}

Outcome MemoryPlatform::Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) {
  if (const Failure failure = BeginOnHandle(RequestKind::Write, handle,
                                            [count](Request& request) { request.count = count; });
      failure.error != 0) {
    return Fail(failure);
  }
  OpenFile* file = Find(handle);
  if (file == nullptr) return Refuse(EBADF);
  if (!file->writable) return Fail(Failure(dos::AccessDenied, EBADF));
  // A write of 0 bytes changes nothing (nothing the program does asks it to cut the file,
  // and the device makes such writes at the end of its file).
  const std::uint64_t end = file->position + count;
  if (countOnly_) {
    std::uint64_t& size = CountedSizeOf(*file);
    size = std::max({size, end, static_cast<std::uint64_t>(BytesOf(*file).size())});
  } else if (count != 0) {
    std::vector<std::uint8_t>& bytes = BytesOf(*file);
    if (bytes.size() < end) bytes.resize(end);
    std::copy_n(buffer, count, bytes.begin() + static_cast<std::ptrdiff_t>(file->position));
  }
  file->position = end;
  outputBytes_ += count;
  return Succeed(count);
}

Outcome MemoryPlatform::Seek(Handle handle, SeekMethod method, std::int32_t offset) {
  if (const Failure failure = BeginOnHandle(RequestKind::Seek, handle,
                                            [method, offset](Request& request) {
                                              request.method = method;
                                              request.offset = offset;
                                            });
      failure.error != 0) {
    return Fail(failure);
  }
  OpenFile* file = Find(handle);
  if (file == nullptr) return Refuse(EBADF);
  std::int64_t base = 0;
  switch (method) {
    case SeekMethod::FromStart:
      break;
    case SeekMethod::FromCurrent:
      base = static_cast<std::int64_t>(file->position);
      break;
    case SeekMethod::FromEnd:
      base = static_cast<std::int64_t>(FileSize(file->path));
      break;
  }
  // A file in memory has no place for a position before its start or beyond 32 bits.
  const std::int64_t target = base + offset;
  if (target < 0 || target > std::numeric_limits<std::uint32_t>::max()) {
    return Fail(Failure(dos::NegativeSeek, EINVAL));
  }
  file->position = static_cast<std::uint64_t>(target);
  return Succeed(static_cast<std::uint32_t>(target));
}

Outcome MemoryPlatform::Close(Handle handle) {
  Request request = HandleRequest(RequestKind::Close, handle);
  // A close that is made to fail leaves the handle open, and `OpenFileCount` still includes it.
  if (const Failure failure = Begin(std::move(request)); failure.error != 0) return Fail(failure);
  if (open_.erase(handle) == 0) return Refuse(EBADF);
  return Succeed(0);
}

Outcome MemoryPlatform::WriteConsole(std::string_view bytes) {
  Request request = HandleRequest(RequestKind::WriteConsole, NoHandle);
  request.count = static_cast<std::uint32_t>(bytes.size());
  if (const Failure failure = Begin(std::move(request)); failure.error != 0) return Fail(failure);
  // The closed console is checked before the pager, so it refuses output even while a pager is
  // running.
  if (consoleClosed_) return Refuse(EBADF);
  (paging_ ? pagerText_ : console_).append(bytes);
  return Succeed(0);
}

std::optional<std::string> MemoryPlatform::Environment(std::string_view name) {
  const auto found = environment_.find(name);
  if (found == environment_.end()) return std::nullopt;
  return found->second;
}

bool MemoryPlatform::StartPager(const PagerCommand& pager) {
  // The command is noted before it is known whether the pager can start, so a failed attempt is
  // listed too.
  pagers_.push_back(pager);
  paging_ = !pagerMissing_;
  return paging_;
}

std::uint16_t MemoryPlatform::ConsoleState() {
  // This is a question and not a request: it takes no number, and the failure rule does not see
  // it.
  return consoleClosed_ ? DosError(EBADF) : 0;
}

void MemoryPlatform::WriteErrorChannel(std::string_view bytes) {
  // These bytes bypass `Begin`, so error messages cannot be made to fail and do not shift the
  // request numbers.
  errorChannel_.append(bytes);
}

std::string MemoryPlatform::DescribeSystemError(int systemError) {
  return SystemErrorText(systemError);
}

}  // namespace helpforge
