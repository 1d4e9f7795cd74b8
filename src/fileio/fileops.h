// The handle file operations: eight operations on named files and directories, each one
// request to the platform (a successful `OpenAppend` two). They never print and raise nothing:
// the outcome of the last operation is `FileError`, which every operation first resets to 0,
// so it is not sticky (the block walk relies on that), and callers that care test it; the
// reader keeps its first failure itself (helpfile/read_cursor.h). `SystemError` beside it keeps the
// system's own reason for the same failure, for messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  // The first of the byte reads of a `ReadBytewise` that failed with a number: 0 and 0 where
  // none did.
  struct ByteFailure {
    std::uint16_t error = 0;
    int systemError = 0;
  };
  // `count` reads of one byte each, into `bytes` (a byte whose read failed is left as it was):
  // the same requests, failures and `FileError` as that many `FileRead`s of one byte.
  ByteFailure ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count);
  // Bytes written; after a failure the error code.
  std::uint16_t FileWrite(Handle handle, const void* buffer, std::uint16_t count);
  // The new position; after a failure the error code.
  std::int32_t FileSeek(Handle handle, SeekMethod method, std::int32_t offset);
  void FileClose(Handle handle);

  std::uint16_t FileError() const { return fileError_; }
  // The system error (an errno value) of the last operation: 0 when it succeeded, else the
  // platform's reason, also where `FileError` lost it to the low byte or to a shared number.
  int SystemError() const { return systemError_; }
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
  Files& files_;
  std::uint16_t fileError_ = 0;
  int systemError_ = 0;
};

// `FileSeek`(handle, from the current position, 0): where the handle stands.
std::int32_t CurrentPosition(FileLayer& files, Handle handle);

}  // namespace helpforge
