// A platform whose four interfaces are served by one object over one state: the memory
// platform, which records every kind of request in one list and numbers them together for its
// failure rules. `Whole` has each request as a plain member function of the interface's name
// and signature; each interface here passes its requests on to it, so `Whole` itself needs no
// virtual member and a test can make any request of it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/platform.h"

namespace helpforge {

template <class Whole>
class WholePlatform : public Platform {
 public:
  using ByteReads = Files::ByteReads;
  using Channel = Streams::Channel;
  using LockPlace = Entries::LockPlace;

  WholePlatform() = default;
  // A copy's interfaces serve the copy: each keeps the whole it was made for.
  WholePlatform(const WholePlatform& /*other*/) : Platform() {}
  WholePlatform& operator=(const WholePlatform& /*other*/) { return *this; }
  ~WholePlatform() override = default;

  Files& GetFiles() final { return files_; }
  Entries& GetEntries() final { return entries_; }
  Streams& GetStreams() final { return streams_; }
  Process& GetProcess() final { return process_; }

 private:
  // One interface's side of the whole. The interfaces are made before the whole is, so the
  // cast to it waits for a request, when it is built.
  class Side {
   public:
    explicit Side(WholePlatform& platform) : platform_(platform) {}

   protected:
    Whole& Serving() const { return static_cast<Whole&>(platform_); }

   private:
    WholePlatform& platform_;
  };

  class WholeFiles final : public Files, Side {
   public:
    using Side::Side;
    Outcome CreateDirectory(std::string_view path) override {
      return this->Serving().CreateDirectory(path);
    }
    Outcome OpenExistingForReading(std::string_view path) override {
      return this->Serving().OpenExistingForReading(path);
    }
    Outcome OpenForReplacing(std::string_view path) override {
      return this->Serving().OpenForReplacing(path);
    }
    Outcome OpenExistingForWriting(std::string_view path) override {
      return this->Serving().OpenExistingForWriting(path);
    }
    Outcome CreateNewFile(std::string_view path) override {
      return this->Serving().CreateNewFile(path);
    }
    Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) override {
      return this->Serving().Read(handle, buffer, count);
    }
    ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) override {
      return this->Serving().ReadBytewise(handle, bytes, count);
    }
    Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override {
      return this->Serving().Write(handle, buffer, count);
    }
    Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) override {
      return this->Serving().Seek(handle, method, offset);
    }
    Outcome Close(Handle handle) override { return this->Serving().Close(handle); }
    void FlushAll() override { this->Serving().FlushAll(); }
  };

  class WholeEntries final : public Entries, Side {
   public:
    using Side::Side;
    Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) override {
      return this->Serving().Inspect(path, follow, status);
    }
    Outcome InspectOpen(Handle handle, EntryStatus& status) override {
      return this->Serving().InspectOpen(handle, status);
    }
    Outcome Rename(std::string_view from, std::string_view to) override {
      return this->Serving().Rename(from, to);
    }
    Outcome Exchange(std::string_view first, std::string_view second) override {
      return this->Serving().Exchange(first, second);
    }
    Outcome Remove(std::string_view path) override { return this->Serving().Remove(path); }
    Outcome List(std::string_view path, std::vector<std::string>& names) override {
      return this->Serving().List(path, names);
    }
    Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) override {
      return this->Serving().ReadSmallFile(path, limit, bytes);
    }
    Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode,
                            std::uint32_t group) override {
      return this->Serving().SetModeAndGroup(path, mode, group);
    }
    Outcome Lock(std::string_view path, LockPlace place) override {
      return this->Serving().Lock(path, place);
    }
    void Unlock(std::uint32_t token, std::string_view path, LockPlace place) override {
      this->Serving().Unlock(token, path, place);
    }
    Outcome Resolve(std::string_view path, std::string& resolved) override {
      return this->Serving().Resolve(path, resolved);
    }
  };

  class WholeStreams final : public Streams, Side {
   public:
    using Side::Side;
    Outcome WriteConsole(std::string_view bytes) override {
      return this->Serving().WriteConsole(bytes);
    }
    std::uint16_t ConsoleState() override { return this->Serving().ConsoleState(); }
    void WriteErrorChannel(std::string_view bytes) override {
      this->Serving().WriteErrorChannel(bytes);
    }
    bool IsTerminal(Channel channel) override { return this->Serving().IsTerminal(channel); }
    std::uint32_t OutputColumns() override { return this->Serving().OutputColumns(); }
    bool StartPager(const PagerCommand& pager) override {
      return this->Serving().StartPager(pager);
    }
    void EndPager() override { this->Serving().EndPager(); }
  };

  class WholeProcess final : public Process, Side {
   public:
    using Side::Side;
    std::optional<std::string> Environment(std::string_view name) override {
      return this->Serving().Environment(name);
    }
    std::string DescribeSystemError(int systemError) override {
      return this->Serving().DescribeSystemError(systemError);
    }
    std::uint32_t ProcessId() override { return this->Serving().ProcessId(); }
    bool ProcessRuns(std::uint32_t id) override { return this->Serving().ProcessRuns(id); }
    void WatchInterrupts(bool watch) override { this->Serving().WatchInterrupts(watch); }
    int Interruption() override { return this->Serving().Interruption(); }
    void EndByInterruption(int signal) override { this->Serving().EndByInterruption(signal); }
  };

  WholeFiles files_{*this};
  WholeEntries entries_{*this};
  WholeStreams streams_{*this};
  WholeProcess process_{*this};
};

}  // namespace helpforge
