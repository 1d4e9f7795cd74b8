// The files of a writer that opens them by path, through the file layer (the classic pages'
// text device), carried out through a sink: the device's requests stay what they are, and only
// where they land changes. A file opened for replacing is a file of the sink under that name, its
// writes collect in a buffer that goes out at `File::FlushSize`, and its close closes it in the
// sink. So the pages reach the staged output, and a thread that writes it behind them, as every
// other format's files do. A failure of the sink is the `RunStop` it throws, which names the file
// as the sink knows it. The writer makes no other request; each is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/platform.h"
#include "output/sink.h"

namespace helpforge::output {

class SinkPlatform final : public Platform {
 public:
  explicit SinkPlatform(Sink& sink) : sink_(sink) {}

  Outcome OpenForReplacing(std::string_view path) override;
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override;
  Outcome Close(Handle handle) override;

  Outcome CreateDirectory(std::string_view /*path*/) override { return Refused(); }
  Outcome OpenExistingForReading(std::string_view /*path*/) override { return Refused(); }
  Outcome OpenExistingForWriting(std::string_view /*path*/) override { return Refused(); }
  Outcome Read(Handle /*handle*/, std::uint8_t* /*buffer*/, std::uint16_t /*count*/) override {
    return Refused();
  }
  Outcome Seek(Handle /*handle*/, SeekMethod /*method*/, std::int32_t /*offset*/) override {
    return Refused();
  }
  Outcome WriteConsole(std::string_view /*bytes*/) override { return Refused(); }
  std::uint16_t ConsoleState() override { return Refused().error; }
  void WriteErrorChannel(std::string_view /*bytes*/) override {}
  void FlushAll() override {}
  std::string DescribeSystemError(int /*systemError*/) override { return {}; }
  bool IsTerminal(Channel /*channel*/) override { return false; }
  std::uint32_t OutputColumns() override { return 0; }
  std::optional<std::string> Environment(std::string_view /*name*/) override { return {}; }
  bool StartPager(const PagerCommand& /*pager*/) override { return false; }
  void EndPager() override {}
  Outcome Inspect(std::string_view /*path*/, bool /*follow*/, EntryStatus& /*status*/) override {
    return Refused();
  }
  Outcome InspectOpen(Handle /*handle*/, EntryStatus& /*status*/) override { return Refused(); }
  Outcome CreateNewFile(std::string_view /*path*/) override { return Refused(); }
  Outcome Rename(std::string_view /*from*/, std::string_view /*to*/) override { return Refused(); }
  Outcome Exchange(std::string_view /*first*/, std::string_view /*second*/) override {
    return Refused();
  }
  Outcome Remove(std::string_view /*path*/) override { return Refused(); }
  Outcome List(std::string_view /*path*/, std::vector<std::string>& /*names*/) override {
    return Refused();
  }
  Outcome ReadSmallFile(std::string_view /*path*/, std::size_t /*limit*/,
                        std::string& /*bytes*/) override {
    return Refused();
  }
  Outcome SetModeAndGroup(std::string_view /*path*/, std::uint32_t /*mode*/,
                          std::uint32_t /*group*/) override {
    return Refused();
  }
  Outcome Resolve(std::string_view /*path*/, std::string& /*resolved*/) override {
    return Refused();
  }
  Outcome Lock(std::string_view /*path*/, LockPlace /*place*/) override { return Refused(); }
  void Unlock(std::uint32_t /*token*/, std::string_view /*path*/, LockPlace /*place*/) override {}
  std::uint32_t ProcessId() override { return 0; }
  bool ProcessRuns(std::uint32_t /*id*/) override { return false; }
  void WatchInterrupts(bool /*watch*/) override {}
  int Interruption() override { return 0; }
  void EndByInterruption(int /*signal*/) override {}

 private:
  struct Open {
    FileId file = 0;
    std::string collected;
    bool open = false;
  };
  static Outcome Refused();

  Sink& sink_;
  // By handle; an entry is used again once its file is closed.
  std::vector<Open> open_;
};

}  // namespace helpforge::output
