#include "fileio/fileops.h"

namespace helpforge {

namespace {

// Only the low byte of the service's code reaches `FileError`.
std::uint16_t LowByte(std::uint16_t error) {
  return error & 0xFF;
}

}  // namespace

void FileLayer::Record(const Outcome& outcome) {
  Record(LowByte(outcome.error), outcome.systemError);
}

// A successful outcome records 0 and 0, so `FileError` is reset as by every operation.
Handle FileLayer::Opened(const Outcome& outcome) {
  Record(outcome);
  return outcome.error != 0 ? NoHandle : static_cast<Handle>(outcome.value);
}

void FileLayer::MakeDir(std::string_view name) {
  Record(0, 0);
  Record(files_.CreateDirectory(name));
}

// The platform offers exactly the three opens the program makes, one request each.
Handle FileLayer::OpenRead(std::string_view name) {
  return Opened(files_.OpenExistingForReading(name));
}

Handle FileLayer::OpenWrite(std::string_view name) {
  return Opened(files_.OpenForReplacing(name));
}

Handle FileLayer::OpenNew(std::string_view name) {
  return Opened(files_.CreateNewFile(name));
}

Handle FileLayer::OpenAppend(std::string_view name) {
  const Handle handle = Opened(files_.OpenExistingForWriting(name));
  if (fileError_ == 0) FileSeek(handle, SeekMethod::FromEnd, 0);
  return handle;
}

std::uint16_t FileLayer::FileRead(Handle handle, void* buffer, std::uint16_t count) {
  Record(0, 0);
  const Outcome outcome = files_.Read(handle, static_cast<std::uint8_t*>(buffer), count);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::uint16_t>(outcome.value);
}

// A failure whose number has 0 in its low byte is none to `FileError`, and none here.
FileLayer::ByteFailure FileLayer::ReadBytewise(Handle handle, std::uint8_t* bytes,
                                               std::uint16_t count) {
  if (count == 0) return {};
  const Files::ByteReads reads = files_.ReadBytewise(handle, bytes, count);
  Record(reads.last);
  const std::uint16_t first = LowByte(reads.firstFailure.error);
  return {first, first != 0 ? reads.firstFailure.systemError : 0};
}

std::uint16_t FileLayer::FileWrite(Handle handle, const void* buffer, std::uint16_t count) {
  Record(0, 0);
  const Outcome outcome = files_.Write(handle, static_cast<const std::uint8_t*>(buffer), count);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::uint16_t>(outcome.value);
}

std::int32_t FileLayer::FileSeek(Handle handle, SeekMethod method, std::int32_t offset) {
  Record(0, 0);
  const Outcome outcome = files_.Seek(handle, method, offset);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::int32_t>(outcome.value);
}

void FileLayer::FileClose(Handle handle) {
  Record(0, 0);
  Record(files_.Close(handle));
}

std::int32_t CurrentPosition(FileLayer& files, Handle handle) {
  return files.FileSeek(handle, SeekMethod::FromCurrent, 0);
}

}  // namespace helpforge
