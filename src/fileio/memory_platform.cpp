#include "fileio/memory_platform.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "fileio/error_numbers.h"

namespace helpforge {

namespace {

// A directory is named with or without its trailing backslash; it is kept without.
std::string_view DirectoryName(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

Request PathRequest(RequestKind kind, std::string_view path) {
  Request request{};
  request.kind = kind;
  request.path = std::string(path);
  return request;
}

Request HandleRequest(RequestKind kind, Handle handle) {
  Request request{};
  request.kind = kind;
  request.handle = handle;
  return request;
}

}  // namespace

void MemoryPlatform::AddFile(std::string_view path, std::vector<std::uint8_t> bytes) {
  files_[std::string(path)] = std::move(bytes);
  countedSizes_.erase(std::string(path));
  EntriesMoved();
}

void MemoryPlatform::AddFile(std::string_view path, std::string_view bytes) {
  AddFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void MemoryPlatform::AddDirectory(std::string_view path) {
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
  const auto counted = countedSizes_.find(path);
  if (counted != countedSizes_.end()) return counted->second;
  const auto found = files_.find(path);
  return found == files_.end() ? 0 : found->second.size();
}

void MemoryPlatform::FailFrom(RequestKind kind, std::size_t nth, Failure failure) {
  lasting_[static_cast<std::size_t>(kind)] =
      LastingFailure{failure.error != 0, false, nth, failure};
}

void MemoryPlatform::FailAt(RequestKind kind, std::size_t nth, Failure failure) {
  lasting_[static_cast<std::size_t>(kind)] = LastingFailure{failure.error != 0, true, nth, failure};
}

Failure MemoryPlatform::Begin(Request request) {
  const std::size_t number = requestCount_++;
  const auto kind = static_cast<std::size_t>(request.kind);
  const std::size_t nth = kindCounts_[kind]++;
  if (keepRequests_) {
    requests_.push_back(std::move(request));
  } else {
    current_ = std::move(request);
  }
  if (const LastingFailure& lasting = lasting_[kind];
      lasting.set && (lasting.once ? nth == lasting.from : nth >= lasting.from)) {
    return Finish(lasting.failure);
  }
  if (!failureRule_) return Finish(Failure{});
  return Finish(failureRule_(Current(), number));
}

// A name without a backslash is in the current directory, which is always there.
int MemoryPlatform::ParentState(std::string_view path) const {
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos || cut == 0) return 0;
  const std::string_view parent = path.substr(0, cut);
  if (directories_.contains(parent)) return 0;
  return files_.contains(parent) ? ENOTDIR : ENOENT;
}

MemoryPlatform::OpenFile* MemoryPlatform::Find(Handle handle) {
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
  Handle handle = nextHandle_;
  while (open_.contains(handle))
    ++handle;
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
  if (name.empty()) return Refuse(ENOENT, ErrorContext::MissingPath);
  if (directories_.contains(name) || files_.contains(name)) return Refuse(EEXIST);
  if (const int missing = ParentState(name)) return Refuse(missing, ErrorContext::MissingPath);
  directories_.emplace(name);
  return Succeed(0);
}

Outcome MemoryPlatform::OpenExistingForReading(std::string_view path) {
  if (const Failure failure = Begin(PathRequest(RequestKind::OpenExistingForReading, path));
      failure.error != 0) {
    return Fail(failure);
  }
  if (files_.contains(path)) return OpenHandle(std::string(path), false);
  if (directories_.contains(DirectoryName(path))) return Refuse(EISDIR);
  if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
  return Refuse(ENOENT);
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
  if (const Failure failure = Begin(PathRequest(RequestKind::OpenExistingForWriting, path));
      failure.error != 0) {
    return Fail(failure);
  }
  if (files_.contains(path)) return OpenHandle(std::string(path), true);
  if (directories_.contains(DirectoryName(path))) return Refuse(EISDIR);
  if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
  return Refuse(ENOENT);
}

// A handle used against its access: "access denied" in the program's numbers, given with the
// system's "bad handle", as the POSIX platform gives it.
Outcome MemoryPlatform::Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) {
  if (Watched(RequestKind::Read)) {
    Request request = HandleRequest(RequestKind::Read, handle);
    request.count = count;
    if (const Failure failure = Begin(std::move(request)); failure.error != 0) {
      return Fail(failure);
    }
  } else {
    Count(RequestKind::Read, 1);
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
Platform::ByteReads MemoryPlatform::ReadBytewise(Handle handle, std::uint8_t* bytes,
                                                 std::uint16_t count) {
  OpenFile* file = Find(handle);
  if (Watched(RequestKind::Read) || count == 0 || file == nullptr || file->writable) {
    return Platform::ReadBytewise(handle, bytes, count);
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
  if (Watched(RequestKind::Write)) {
    Request request = HandleRequest(RequestKind::Write, handle);
    request.count = count;
    if (const Failure failure = Begin(std::move(request)); failure.error != 0) {
      return Fail(failure);
    }
  } else {
    Count(RequestKind::Write, 1);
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
  if (Watched(RequestKind::Seek)) {
    Request request = HandleRequest(RequestKind::Seek, handle);
    request.method = method;
    request.offset = offset;
    if (const Failure failure = Begin(std::move(request)); failure.error != 0) {
      return Fail(failure);
    }
  } else {
    Count(RequestKind::Seek, 1);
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
  if (const Failure failure = Begin(std::move(request)); failure.error != 0) return Fail(failure);
  if (open_.erase(handle) == 0) return Refuse(EBADF);
  return Succeed(0);
}

Outcome MemoryPlatform::WriteConsole(std::string_view bytes) {
  Request request = HandleRequest(RequestKind::WriteConsole, NoHandle);
  request.count = static_cast<std::uint32_t>(bytes.size());
  if (const Failure failure = Begin(std::move(request)); failure.error != 0) return Fail(failure);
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
  pagers_.push_back(pager);
  paging_ = !pagerMissing_;
  return paging_;
}

std::uint16_t MemoryPlatform::ConsoleState() {
  return consoleClosed_ ? DosError(EBADF) : 0;
}

void MemoryPlatform::WriteErrorChannel(std::string_view bytes) {
  errorChannel_.append(bytes);
}

std::string MemoryPlatform::DescribeSystemError(int systemError) {
  return SystemErrorText(systemError);
}

}  // namespace helpforge

namespace helpforge {
namespace {

// Whether `path` lies inside the directory `directory`.
bool Inside(std::string_view path, std::string_view directory) {
  return path.size() > directory.size() && path.starts_with(directory) &&
         path[directory.size()] == '\\';
}

std::uint64_t InodeOf(std::string_view path) {
  return std::hash<std::string_view>{}(path) | 1;
}

template <class Map>
void MovePrefix(Map& map, std::string_view from, std::string_view to) {
  std::vector<std::pair<std::string, typename Map::mapped_type>> moved;
  for (auto it = map.begin(); it != map.end();) {
    if (Inside(it->first, from)) {
      moved.emplace_back(std::string(to) + it->first.substr(from.size()), std::move(it->second));
      it = map.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [path, value] : moved)
    map.insert_or_assign(std::move(path), std::move(value));
}

void MovePrefix(std::set<std::string, std::less<>>& set, std::string_view from,
                std::string_view to) {
  std::vector<std::string> moved;
  for (auto it = set.begin(); it != set.end();) {
    if (Inside(*it, from)) {
      moved.push_back(std::string(to) + it->substr(from.size()));
      it = set.erase(it);
    } else {
      ++it;
    }
  }
  for (std::string& path : moved)
    set.insert(std::move(path));
}

Request TwoPathRequest(RequestKind kind, std::string_view path, std::string_view target) {
  Request request = PathRequest(kind, path);
  request.target = std::string(target);
  return request;
}

}  // namespace

Outcome MemoryPlatform::Inspect(std::string_view path, bool /*follow*/, EntryStatus& status) {
  status = EntryStatus{};
  if (const Failure failure = Begin(PathRequest(RequestKind::Inspect, path)); failure.error != 0)
    return Fail(failure);
  const std::string_view name = DirectoryName(path);
  if (files_.contains(name)) {
    status.kind = EntryStatus::Kind::File;
  } else if (directories_.contains(name) || name.empty() || name == ".") {
    status.kind = EntryStatus::Kind::Directory;
  } else {
    return Succeed(0);
  }
  status.device = 1;
  status.inode = InodeOf(name);
  status.mode = 0755;
  if (const auto mode = modes_.find(name); mode != modes_.end()) {
    status.mode = mode->second.first;
    status.group = mode->second.second;
  }
  return Succeed(0);
}

Outcome MemoryPlatform::InspectOpen(Handle handle, EntryStatus& status) {
  status = EntryStatus{};
  if (const Failure failure = Begin(HandleRequest(RequestKind::InspectOpen, handle));
      failure.error != 0) {
    return Fail(failure);
  }
  std::string path = consoleFile_;
  if (handle != NoHandle) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) return Refuse(EBADF);
    path = file->path;
  }
  if (!path.empty()) {
    status.kind = EntryStatus::Kind::File;
    status.device = 1;
    status.inode = InodeOf(path);
  }
  return Succeed(0);
}

Outcome MemoryPlatform::CreateNewFile(std::string_view path) {
  if (const Failure failure = Begin(PathRequest(RequestKind::CreateNewFile, path));
      failure.error != 0) {
    return Fail(failure);
  }
  if (files_.contains(path) || directories_.contains(DirectoryName(path))) return Refuse(EEXIST);
  if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
  Outcome outcome = OpenHandle(std::string(path), true);
  if (outcome.error == 0) {
    files_[std::string(path)].clear();
    if (countOnly_) countedSizes_[std::string(path)] = 0;
  }
  return outcome;
}

Outcome MemoryPlatform::Rename(std::string_view from, std::string_view to) {
  if (const Failure failure = Begin(TwoPathRequest(RequestKind::Rename, from, to));
      failure.error != 0) {
    return Fail(failure);
  }
  EntriesMoved();
  const std::string source(DirectoryName(from));
  const std::string target(DirectoryName(to));
  if (const int missing = ParentState(target)) return Refuse(missing, ErrorContext::MissingPath);
  if (files_.contains(source)) {
    if (directories_.contains(target)) return Refuse(EISDIR);
    auto node = files_.extract(source);
    node.key() = target;
    files_.insert_or_assign(target, std::move(node.mapped()));
    if (const auto counted = countedSizes_.find(source); counted != countedSizes_.end()) {
      countedSizes_[target] = counted->second;
      countedSizes_.erase(counted);
    }
    return Succeed(0);
  }
  if (!directories_.contains(source)) return Refuse(ENOENT);
  if (files_.contains(target)) return Refuse(ENOTDIR);
  if (directories_.contains(target)) {
    // Only an empty directory is replaced.
    const auto inside = [&](const auto& entry) { return Inside(entry, target); };
    if (std::any_of(directories_.begin(), directories_.end(), inside)) return Refuse(ENOTEMPTY);
    for (const auto& [path, bytes] : files_) {
      if (Inside(path, target)) return Refuse(ENOTEMPTY);
    }
    directories_.erase(target);
  }
  directories_.erase(source);
  directories_.insert(target);
  MovePrefix(files_, source, target);
  MovePrefix(countedSizes_, source, target);
  MovePrefix(directories_, source, target);
  return Succeed(0);
}

Outcome MemoryPlatform::Exchange(std::string_view first, std::string_view second) {
  if (const Failure failure = Begin(TwoPathRequest(RequestKind::Exchange, first, second));
      failure.error != 0) {
    return Fail(failure);
  }
  EntriesMoved();
  const std::string one(DirectoryName(first));
  const std::string other(DirectoryName(second));
  if (!directories_.contains(one) || !directories_.contains(other)) return Refuse(ENOENT);
  const std::string swap = one + "\\\x01swap";
  MovePrefix(files_, one, swap);
  MovePrefix(directories_, one, swap);
  MovePrefix(countedSizes_, one, swap);
  MovePrefix(files_, other, one);
  MovePrefix(directories_, other, one);
  MovePrefix(countedSizes_, other, one);
  MovePrefix(files_, swap, other);
  MovePrefix(directories_, swap, other);
  MovePrefix(countedSizes_, swap, other);
  std::swap(modes_[one], modes_[other]);
  return Succeed(0);
}

Outcome MemoryPlatform::Remove(std::string_view path) {
  if (const Failure failure = Begin(PathRequest(RequestKind::Remove, path)); failure.error != 0)
    return Fail(failure);
  EntriesMoved();
  const std::string name(DirectoryName(path));
  files_.erase(name);
  countedSizes_.erase(name);
  if (directories_.erase(name) != 0) {
    std::erase_if(files_, [&](const auto& entry) { return Inside(entry.first, name); });
    std::erase_if(countedSizes_, [&](const auto& entry) { return Inside(entry.first, name); });
    std::erase_if(directories_, [&](const auto& entry) { return Inside(entry, name); });
  }
  return Succeed(0);
}

Outcome MemoryPlatform::List(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  if (const Failure failure = Begin(PathRequest(RequestKind::List, path)); failure.error != 0)
    return Fail(failure);
  const std::string name(DirectoryName(path));
  const bool current = name.empty() || name == ".";
  if (!current && !directories_.contains(name))
    return Refuse(files_.contains(name) ? ENOTDIR : ENOENT);
  const auto child = [&](const std::string& entry) {
    if (current) {
      if (entry.find('\\') == std::string::npos) names.push_back(entry);
    } else if (Inside(entry, name) && entry.find('\\', name.size() + 1) == std::string::npos) {
      names.push_back(entry.substr(name.size() + 1));
    }
  };
  for (const auto& [file, bytes] : files_)
    child(file);
  for (const std::string& directory : directories_)
    child(directory);
  return Succeed(0);
}

Outcome MemoryPlatform::ReadSmallFile(std::string_view path, std::size_t limit,
                                      std::string& bytes) {
  bytes.clear();
  if (const Failure failure = Begin(PathRequest(RequestKind::ReadSmallFile, path));
      failure.error != 0) {
    return Fail(failure);
  }
  const auto found = files_.find(path);
  if (found == files_.end()) return Refuse(ENOENT);
  bytes.assign(found->second.begin(), found->second.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  limit, found->second.size())));
  return Succeed(0);
}

Outcome MemoryPlatform::SetModeAndGroup(std::string_view path, std::uint32_t mode,
                                        std::uint32_t group) {
  if (const Failure failure = Begin(PathRequest(RequestKind::SetModeAndGroup, path));
      failure.error != 0) {
    return Fail(failure);
  }
  modes_[std::string(DirectoryName(path))] = {mode, group};
  return Succeed(0);
}

Outcome MemoryPlatform::Lock(std::string_view path, LockPlace place) {
  if (const Failure failure = Begin(PathRequest(RequestKind::Lock, path)); failure.error != 0)
    return Fail(failure);
  const std::string name(DirectoryName(path));
  if (place == LockPlace::Directory) {
    if (!directories_.contains(name)) return Refuse(files_.contains(name) ? ENOTDIR : ENOENT);
  } else if (directories_.contains(name)) {
    return Refuse(EISDIR);
  } else if (!files_.contains(name)) {
    if (const int missing = ParentState(path)) return Refuse(missing, ErrorContext::MissingPath);
    files_[name].clear();
  }
  ++locks_;
  return Succeed(0);
}

void MemoryPlatform::Unlock(std::uint32_t /*token*/, std::string_view path, LockPlace place) {
  if (place == LockPlace::File) files_.erase(std::string(DirectoryName(path)));
  if (locks_ > 0) --locks_;
}

Outcome MemoryPlatform::Resolve(std::string_view path, std::string& resolved) {
  if (const Failure failure = Begin(PathRequest(RequestKind::Resolve, path)); failure.error != 0)
    return Fail(failure);
  resolved = std::string(DirectoryName(path));
  return Succeed(0);
}

}  // namespace helpforge
