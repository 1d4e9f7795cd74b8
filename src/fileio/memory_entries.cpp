// The platform in memory's requests about entries: status, renames and exchanges, removal,
// listing, locks and resolving a path.
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/memory_platform.h"
#include "fileio/memory_requests.h"

namespace helpforge {

using memory::DirectoryName;
using memory::HandleRequest;
using memory::PathRequest;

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
