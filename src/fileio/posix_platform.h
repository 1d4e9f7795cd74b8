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

class PosixPlatform final : public Platform {
 public:
  PosixPlatform();
  ~PosixPlatform() override;  // flushes and closes whatever is still open
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Files& GetFiles() override;
  Entries& GetEntries() override;
  Streams& GetStreams() override;
  Process& GetProcess() override;
  bool ServeThreads() override;

 private:
  struct Impl;
  // The four interfaces over the one state (posix_impl.h).
  class OpenFiles;
  class FileSystem;
  class StandardStreams;
  class ThisProcess;
  std::unique_ptr<Impl> impl_;
};

// Ignores SIGPIPE and SIGXFSZ, so that a console that cannot be written, or a file over the
// size limit, is a failed write (a run-time stop) rather than the end of the process.
void IgnoreWriteSignals();

}  // namespace helpforge
