// The platform shared by the threads of one run (the pages rendered on one, their files
// written on one or two others): every request goes to the platform behind it one at a time, so a
// platform that keeps state of its own (the POSIX one's collected writes, the memory one's
// record of requests) sees them as from one thread. All four interfaces take the one lock: the
// memory platform records the console's requests and the entries' in the same list as the files'.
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

namespace serialized {

// One request of `Interface` on `behind`, carried out while the run's one lock is held.
template <class Interface>
class Serialized {
 public:
  Serialized(Interface& behind, std::mutex& mutex) : behind_(behind), mutex_(mutex) {}

 protected:
  template <class Request>
  auto Locked(Request request) {
    const std::lock_guard lock(mutex_);
    return request(behind_);
  }

 private:
  Interface& behind_;
  std::mutex& mutex_;
};

class SerializedFiles final : public Files, Serialized<Files> {
 public:
  using Serialized::Serialized;

  Outcome CreateDirectory(std::string_view path) override {
    return Locked([&](Files& files) { return files.CreateDirectory(path); });
  }
  Outcome OpenExistingForReading(std::string_view path) override {
    return Locked([&](Files& files) { return files.OpenExistingForReading(path); });
  }
  Outcome OpenForReplacing(std::string_view path) override {
    return Locked([&](Files& files) { return files.OpenForReplacing(path); });
  }
  Outcome OpenExistingForWriting(std::string_view path) override {
    return Locked([&](Files& files) { return files.OpenExistingForWriting(path); });
  }
  Outcome CreateNewFile(std::string_view path) override {
    return Locked([&](Files& files) { return files.CreateNewFile(path); });
  }
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) override {
    return Locked([&](Files& files) { return files.Read(handle, buffer, count); });
  }
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) override {
    return Locked([&](Files& files) { return files.ReadBytewise(handle, bytes, count); });
  }
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override {
    return Locked([&](Files& files) { return files.Write(handle, buffer, count); });
  }
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) override {
    return Locked([&](Files& files) { return files.Seek(handle, method, offset); });
  }
  Outcome Close(Handle handle) override {
    return Locked([&](Files& files) { return files.Close(handle); });
  }
  void FlushAll() override {
    Locked([](Files& files) { files.FlushAll(); });
  }
};

class SerializedEntries final : public Entries, Serialized<Entries> {
 public:
  using Serialized::Serialized;

  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) override {
    return Locked([&](Entries& entries) { return entries.Inspect(path, follow, status); });
  }
  Outcome InspectOpen(Handle handle, EntryStatus& status) override {
    return Locked([&](Entries& entries) { return entries.InspectOpen(handle, status); });
  }
  Outcome Rename(std::string_view from, std::string_view to) override {
    return Locked([&](Entries& entries) { return entries.Rename(from, to); });
  }
  Outcome Exchange(std::string_view first, std::string_view second) override {
    return Locked([&](Entries& entries) { return entries.Exchange(first, second); });
  }
  Outcome Remove(std::string_view path) override {
    return Locked([&](Entries& entries) { return entries.Remove(path); });
  }
  Outcome List(std::string_view path, std::vector<std::string>& names) override {
    return Locked([&](Entries& entries) { return entries.List(path, names); });
  }
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) override {
    return Locked([&](Entries& entries) { return entries.ReadSmallFile(path, limit, bytes); });
  }
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group) override {
    return Locked([&](Entries& entries) { return entries.SetModeAndGroup(path, mode, group); });
  }
  Outcome Lock(std::string_view path, LockPlace place) override {
    return Locked([&](Entries& entries) { return entries.Lock(path, place); });
  }
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place) override {
    Locked([&](Entries& entries) { entries.Unlock(token, path, place); });
  }
  Outcome Resolve(std::string_view path, std::string& resolved) override {
    return Locked([&](Entries& entries) { return entries.Resolve(path, resolved); });
  }
};

class SerializedStreams final : public Streams, Serialized<Streams> {
 public:
  using Serialized::Serialized;

  Outcome WriteConsole(std::string_view bytes) override {
    return Locked([&](Streams& streams) { return streams.WriteConsole(bytes); });
  }
  std::uint16_t ConsoleState() override {
    return Locked([](Streams& streams) { return streams.ConsoleState(); });
  }
  void WriteErrorChannel(std::string_view bytes) override {
    Locked([&](Streams& streams) { streams.WriteErrorChannel(bytes); });
  }
  bool IsTerminal(Channel channel) override {
    return Locked([&](Streams& streams) { return streams.IsTerminal(channel); });
  }
  std::uint32_t OutputColumns() override {
    return Locked([](Streams& streams) { return streams.OutputColumns(); });
  }
  bool StartPager(const PagerCommand& pager) override {
    return Locked([&](Streams& streams) { return streams.StartPager(pager); });
  }
  void EndPager() override {
    Locked([](Streams& streams) { streams.EndPager(); });
  }
};

class SerializedProcess final : public Process, Serialized<Process> {
 public:
  using Serialized::Serialized;

  std::optional<std::string> Environment(std::string_view name) override {
    return Locked([&](Process& process) { return process.Environment(name); });
  }
  std::string DescribeSystemError(int systemError) override {
    return Locked([&](Process& process) { return process.DescribeSystemError(systemError); });
  }
  std::uint32_t ProcessId() override {
    return Locked([](Process& process) { return process.ProcessId(); });
  }
  bool ProcessRuns(std::uint32_t id) override {
    return Locked([&](Process& process) { return process.ProcessRuns(id); });
  }
  void WatchInterrupts(bool watch) override {
    Locked([&](Process& process) { process.WatchInterrupts(watch); });
  }
  int Interruption() override {
    return Locked([](Process& process) { return process.Interruption(); });
  }
  void EndByInterruption(int signal) override {
    Locked([&](Process& process) { process.EndByInterruption(signal); });
  }
};

}  // namespace serialized

class SerializedPlatform final : public Platform {
 public:
  explicit SerializedPlatform(Platform& platform)
      : files_(platform.GetFiles(), mutex_),
        entries_(platform.GetEntries(), mutex_),
        streams_(platform.GetStreams(), mutex_),
        process_(platform.GetProcess(), mutex_) {}

  Files& GetFiles() override { return files_; }
  Entries& GetEntries() override { return entries_; }
  Streams& GetStreams() override { return streams_; }
  Process& GetProcess() override { return process_; }

 private:
  std::mutex mutex_;
  serialized::SerializedFiles files_;
  serialized::SerializedEntries entries_;
  serialized::SerializedStreams streams_;
  serialized::SerializedProcess process_;
};

}  // namespace helpforge
