// The platform shared by the threads of one run (the pages rendered on one, their files
// written on one or two others): every request goes to the platform behind it one at a time, so a
// platform that keeps state of its own (the POSIX one's collected writes, the memory one's
// record of requests) sees them as from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/platform.h"

namespace helpforge {

class SerializedPlatform final : public Platform {
 public:
  explicit SerializedPlatform(Platform& platform) : platform_(platform) {}

 private:
  // Defined before its callers: they deduce their results from it.
  template <class Request>
  auto Locked(Request request) {
    const std::lock_guard lock(mutex_);
    return request();
  }

 public:
  Outcome CreateDirectory(std::string_view path) override {
    return Locked([&] { return platform_.CreateDirectory(path); });
  }
  Outcome OpenExistingForReading(std::string_view path) override {
    return Locked([&] { return platform_.OpenExistingForReading(path); });
  }
  Outcome OpenForReplacing(std::string_view path) override {
    return Locked([&] { return platform_.OpenForReplacing(path); });
  }
  Outcome OpenExistingForWriting(std::string_view path) override {
    return Locked([&] { return platform_.OpenExistingForWriting(path); });
  }
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) override {
    return Locked([&] { return platform_.Read(handle, buffer, count); });
  }
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) override {
    return Locked([&] { return platform_.ReadBytewise(handle, bytes, count); });
  }
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override {
    return Locked([&] { return platform_.Write(handle, buffer, count); });
  }
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) override {
    return Locked([&] { return platform_.Seek(handle, method, offset); });
  }
  Outcome Close(Handle handle) override {
    return Locked([&] { return platform_.Close(handle); });
  }
  Outcome WriteConsole(std::string_view bytes) override {
    return Locked([&] { return platform_.WriteConsole(bytes); });
  }
  std::uint16_t ConsoleState() override {
    return Locked([&] { return platform_.ConsoleState(); });
  }
  void WriteErrorChannel(std::string_view bytes) override {
    return Locked([&] { return platform_.WriteErrorChannel(bytes); });
  }
  void FlushAll() override {
    return Locked([&] { return platform_.FlushAll(); });
  }
  std::string DescribeSystemError(int systemError) override {
    return Locked([&] { return platform_.DescribeSystemError(systemError); });
  }
  bool IsTerminal(Channel channel) override {
    return Locked([&] { return platform_.IsTerminal(channel); });
  }
  std::uint32_t OutputColumns() override {
    return Locked([&] { return platform_.OutputColumns(); });
  }
  std::optional<std::string> Environment(std::string_view name) override {
    return Locked([&] { return platform_.Environment(name); });
  }
  bool StartPager(const PagerCommand& pager) override {
    return Locked([&] { return platform_.StartPager(pager); });
  }
  void EndPager() override {
    return Locked([&] { return platform_.EndPager(); });
  }
  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) override {
    return Locked([&] { return platform_.Inspect(path, follow, status); });
  }
  Outcome InspectOpen(Handle handle, EntryStatus& status) override {
    return Locked([&] { return platform_.InspectOpen(handle, status); });
  }
  Outcome CreateNewFile(std::string_view path) override {
    return Locked([&] { return platform_.CreateNewFile(path); });
  }
  Outcome Rename(std::string_view from, std::string_view to) override {
    return Locked([&] { return platform_.Rename(from, to); });
  }
  Outcome Exchange(std::string_view first, std::string_view second) override {
    return Locked([&] { return platform_.Exchange(first, second); });
  }
  Outcome Remove(std::string_view path) override {
    return Locked([&] { return platform_.Remove(path); });
  }
  Outcome List(std::string_view path, std::vector<std::string>& names) override {
    return Locked([&] { return platform_.List(path, names); });
  }
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) override {
    return Locked([&] { return platform_.ReadSmallFile(path, limit, bytes); });
  }
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group) override {
    return Locked([&] { return platform_.SetModeAndGroup(path, mode, group); });
  }
  Outcome Resolve(std::string_view path, std::string& resolved) override {
    return Locked([&] { return platform_.Resolve(path, resolved); });
  }
  Outcome Lock(std::string_view path, LockPlace place) override {
    return Locked([&] { return platform_.Lock(path, place); });
  }
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place) override {
    Locked([&] { platform_.Unlock(token, path, place); });
  }
  std::uint32_t ProcessId() override {
    return Locked([&] { return platform_.ProcessId(); });
  }
  bool ProcessRuns(std::uint32_t id) override {
    return Locked([&] { return platform_.ProcessRuns(id); });
  }
  void WatchInterrupts(bool watch) override {
    return Locked([&] { return platform_.WatchInterrupts(watch); });
  }
  int Interruption() override {
    return Locked([&] { return platform_.Interruption(); });
  }
  void EndByInterruption(int signal) override {
    return Locked([&] { return platform_.EndByInterruption(signal); });
  }

 private:
  Platform& platform_;
  std::mutex mutex_;
};

}  // namespace helpforge
