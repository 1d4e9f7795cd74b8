// The handle file operations: eight operations on named files and directories, each one
// request to the platform (a successful `OpenAppend` two). They never print, and raise nothing
// unless asked to stop at a failed read (`StopAtFailedRead`): the outcome of the last operation
// is `FileError`, which every operation first resets to 0, so it is not sticky (the block walk
// relies on that), and callers that care test it. `SystemError` beside it keeps the system's
// own reason for the same failure, for messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fileio/platform.h"

namespace helpforge {

class FileLayer {
 public:
  explicit FileLayer(Files& files) : files_(files) {}

  void MakeDir(std::string_view name);
  Handle OpenRead(std::string_view name);
  Handle OpenWrite(std::string_view name);
  // A new file, write only; refused where anything, a link included, is at `name`.
  Handle OpenNew(std::string_view name);
  // Opens an existing file write only and moves to its end; the handle is returned also when
  // that seek failed (`FileError` tells).
  Handle OpenAppend(std::string_view name);
  // Bytes read; after a failure the error code, and the buffer is left as it was.
  std::uint16_t FileRead(Handle handle, void* buffer, std::uint16_t count);
  // `count` reads of one byte each, into `bytes` (a byte whose read failed is left as it was):
  // the same requests, failures and `FileError` as that many `FileRead`s of one byte.
  void ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count);
  // Bytes written; after a failure the error code.
  std::uint16_t FileWrite(Handle handle, const void* buffer, std::uint16_t count);
  // The new position; after a failure the error code.
  std::int32_t FileSeek(Handle handle, SeekMethod method, std::int32_t offset);
  void FileClose(Handle handle);

  std::uint16_t FileError() const { return fileError_; }
  // The system error (an errno value) of the last operation: 0 when it succeeded, else the
  // platform's reason, also where `FileError` lost it to the low byte or to a shared number.
  int SystemError() const { return systemError_; }
  // The first read or seek that failed, kept: option mode stops at it and says why. 0 and 0
  // when none has. (The program seeks only in the help file.)
  std::uint16_t ReadFailure() const { return readFailure_; }
  int ReadFailureReason() const { return readFailureReason_; }

  // From here on a read that fails is a run-time stop at `where` with the read's own number,
  // thrown by the read itself, so that nothing of the run follows a read that delivered
  // nothing (the classic run, once its help file is open). The byte reads of one
  // `ReadBytewise` are one operation: the stop comes after the last of them. A failed seek is
  // only kept.
  void StopAtFailedRead(std::string where) { stopAtFailedRead_ = std::move(where); }

  // The name that the next `DeviceOpen` of any text device opens (`AssignDevice` sets it). It
  // lives here, once for the whole layer, like the layer's other scratch state.
  std::string PendingName;

 private:
  // The handle of a successful open; after a failure `NoHandle`, with the failure recorded.
  Handle Opened(const Outcome& outcome);
  void Record(std::uint16_t error, int systemError) {
    fileError_ = error;
    systemError_ = systemError;
  }
  void Record(const Outcome& outcome);
  void KeepReadFailure() {
    if (readFailure_ != 0) return;
    readFailure_ = fileError_;
    readFailureReason_ = systemError_;
  }
  // The stop `StopAtFailedRead` asks for, after a read whose failure is recorded.
  void StopIfAsked() const;

  Files& files_;
  std::uint16_t fileError_ = 0;
  int systemError_ = 0;
  std::uint16_t readFailure_ = 0;
  int readFailureReason_ = 0;
  std::string stopAtFailedRead_;  // empty: a failed read is only recorded
};

// `FileSeek`(handle, from the current position, 0): where the handle stands.
std::int32_t CurrentPosition(FileLayer& files, Handle handle);

}  // namespace helpforge
