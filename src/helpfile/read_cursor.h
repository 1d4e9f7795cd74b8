// The reader's one way into its help file: every read and seek the reader makes, each the one
// request of the file layer it was before, and the first of them that failed, kept. The file
// layer's own error says how the last operation went and is reset by the next; the cursor's
// first failure stays, so a caller looks at it once a topic (or once the tables are read)
// instead of after each read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fileio/fileops.h"

namespace helpforge {

class ReadCursor {
 public:
  struct Failure {
    std::uint16_t error = 0;  // the layer's number, 0 while every read and seek went well
    int systemError = 0;      // the system's reason, for messages
  };

  explicit ReadCursor(FileLayer& files, Handle handle = NoHandle)
      : files_(files), handle_(handle) {}

  // Whether the open worked the layer's `FileError` tells, as after any open.
  void Open(std::string_view name) { handle_ = files_.OpenRead(name); }
  void Close() {
    files_.FileClose(handle_);
    handle_ = NoHandle;
  }
  Handle GetHandle() const { return handle_; }

  // One `FileRead`: the bytes delivered, 0 after a failure (which reports its number in place
  // of a count), the buffer then left as it was.
  std::uint16_t Read(void* buffer, std::uint16_t count) {
    const std::uint16_t got = files_.FileRead(handle_, buffer, count);
    if (files_.FileError() == 0) return got;
    Failed();
    return 0;
  }
  // `count` reads of one byte each (`FileLayer::ReadBytewise`).
  void ReadBytewise(std::uint8_t* bytes, std::uint16_t count);
  // One `FileSeek`: the new position; after a failure the error number, the failure kept.
  std::int32_t Seek(SeekMethod method, std::int32_t offset) {
    const std::int32_t position = files_.FileSeek(handle_, method, offset);
    if (files_.FileError() != 0) Keep(files_.FileError(), files_.SystemError());
    return position;
  }
  std::int32_t Position() { return Seek(SeekMethod::FromCurrent, 0); }
  // Whether the last read or seek failed: the block walk ends there.
  bool LastFailed() const { return files_.FileError() != 0; }

  const Failure& FirstFailure() const { return first_; }

  // From here on a read that fails is a run-time stop at `where` with the read's own number,
  // thrown by the read itself, so that nothing of the run follows a read that delivered
  // nothing (the classic run, once its help file is open). The byte reads of one
  // `ReadBytewise` are one operation: the stop comes after the last of them. A failed seek is
  // only kept.
  void StopAtFailedRead(std::string where) { stopAt_ = std::move(where); }

 private:
  void Keep(std::uint16_t error, int systemError) {
    if (first_.error == 0) first_ = {error, systemError};
  }
  // A read failed as the layer recorded it: kept, and the stop thrown where one is asked for.
  void Failed() { Failed(files_.FileError(), files_.SystemError()); }
  void Failed(std::uint16_t error, int systemError);

  FileLayer& files_;
  Handle handle_;
  Failure first_;
  std::string stopAt_;  // empty: a failed read is only kept
};

}  // namespace helpforge
