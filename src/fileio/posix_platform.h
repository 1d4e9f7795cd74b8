// The platform over POSIX. Files are created 0666 and directories 0777, under the umask. The
// backslashes of the program's own paths become '/', except in the input file's name.
//
// Reads are served from a read-ahead window per open file, kept correct across seeks, and
// writes are collected per file and handed to the system in large pieces (at the latest at the
// file's close, before any seek or read of it, and on `FlushAll`), so a caller that reads one
// byte or writes one statement at a time does not make one system call for each.
#pragma once

#include <memory>

#include "fileio/whole_platform.h"

namespace helpforge {

class PosixPlatform final : public WholePlatform<PosixPlatform> {
 public:
  PosixPlatform();
  ~PosixPlatform() override;  // flushes and closes whatever is still open

  bool ServeThreads() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Outcome CreateDirectory(std::string_view path);
  Outcome OpenExistingForReading(std::string_view path);
  Outcome OpenForReplacing(std::string_view path);
  Outcome OpenExistingForWriting(std::string_view path);
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count);
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count);
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count);
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset);
  Outcome Close(Handle handle);
  Outcome WriteConsole(std::string_view bytes);
  std::uint16_t ConsoleState();
  void WriteErrorChannel(std::string_view bytes);
  void FlushAll();
  std::string DescribeSystemError(int systemError);
  bool IsTerminal(Channel channel);
  std::uint32_t OutputColumns();
  std::optional<std::string> Environment(std::string_view name);
  // `sh -c` for a command through the shell; the pager gets standard input from a pipe and
  // keeps the program's standard output and error.
  bool StartPager(const PagerCommand& pager);
  void EndPager();
  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status);
  Outcome InspectOpen(Handle handle, EntryStatus& status);
  Outcome CreateNewFile(std::string_view path);
  Outcome Rename(std::string_view from, std::string_view to);
  Outcome Exchange(std::string_view first, std::string_view second);
  Outcome Remove(std::string_view path);
  Outcome List(std::string_view path, std::vector<std::string>& names);
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes);
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group);
  Outcome Resolve(std::string_view path, std::string& resolved);
  Outcome Lock(std::string_view path, LockPlace place);
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place);
  std::uint32_t ProcessId();
  bool ProcessRuns(std::uint32_t id);
  void WatchInterrupts(bool watch);
  int Interruption();
  void EndByInterruption(int signal);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ignores SIGPIPE and SIGXFSZ, so that a console that cannot be written, or a file over the
// size limit, is a failed write (a run-time stop) rather than the end of the process.
void IgnoreWriteSignals();

}  // namespace helpforge
