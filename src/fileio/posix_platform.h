// The platform over POSIX. Files are created 0666 and directories 0777, under the umask. The
// backslashes of the program's own paths become '/', except in the input file's name.
//
// Reads are served from a read-ahead window per open file, kept correct across seeks, and
// writes are collected per file and handed to the system in large pieces (at the latest at the
// file's close, before any seek or read of it, and on `FlushAll`), so a caller that reads one
// byte or writes one statement at a time does not make one system call for each.
#pragma once

#include <memory>

#include "fileio/platform.h"

namespace helpforge {

class PosixPlatform final : public FullPlatform {
 public:
  PosixPlatform();
  ~PosixPlatform() override;  // flushes and closes whatever is still open

  bool ServeThreads() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Outcome CreateDirectory(std::string_view path) override;
  Outcome OpenExistingForReading(std::string_view path) override;
  Outcome OpenForReplacing(std::string_view path) override;
  Outcome OpenExistingForWriting(std::string_view path) override;
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) override;
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) override;
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override;
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) override;
  Outcome Close(Handle handle) override;
  Outcome WriteConsole(std::string_view bytes) override;
  std::uint16_t ConsoleState() override;
  void WriteErrorChannel(std::string_view bytes) override;
  void FlushAll() override;
  std::string DescribeSystemError(int systemError) override;
  bool IsTerminal(Channel channel) override;
  std::uint32_t OutputColumns() override;
  std::optional<std::string> Environment(std::string_view name) override;
  // `sh -c` for a command through the shell; the pager gets standard input from a pipe and
  // keeps the program's standard output and error.
  bool StartPager(const PagerCommand& pager) override;
  void EndPager() override;
  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) override;
  Outcome InspectOpen(Handle handle, EntryStatus& status) override;
  Outcome CreateNewFile(std::string_view path) override;
  Outcome Rename(std::string_view from, std::string_view to) override;
  Outcome Exchange(std::string_view first, std::string_view second) override;
  Outcome Remove(std::string_view path) override;
  Outcome List(std::string_view path, std::vector<std::string>& names) override;
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) override;
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group) override;
  Outcome Resolve(std::string_view path, std::string& resolved) override;
  Outcome Lock(std::string_view path, LockPlace place) override;
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place) override;
  std::uint32_t ProcessId() override;
  bool ProcessRuns(std::uint32_t id) override;
  void WatchInterrupts(bool watch) override;
  int Interruption() override;
  void EndByInterruption(int signal) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ignores SIGPIPE and SIGXFSZ, so that a console that cannot be written, or a file over the
// size limit, is a failed write (a run-time stop) rather than the end of the process.
void IgnoreWriteSignals();

}  // namespace helpforge
