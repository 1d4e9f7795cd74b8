#include "fileio/fileops.h"

#include <cerrno>

namespace helpforge {

namespace {

// The action codes of the extended open: open an existing file, empty an existing file, and
// the bit that creates a missing one.
constexpr std::uint16_t ActionOpen = 0x01;
constexpr std::uint16_t ActionReplace = 0x02;
constexpr std::uint16_t ActionCreate = 0x10;

constexpr std::uint16_t AccessMask = 0x07;
constexpr std::uint16_t AccessRead = 0;
constexpr std::uint16_t AccessWrite = 1;

// The answer to a request the layer does not offer: "invalid function", which a POSIX system
// calls an invalid argument.
constexpr std::uint16_t InvalidFunction = 1;

// Only the low byte of the service's code reaches `FileError`.
std::uint16_t LowByte(std::uint16_t error) {
  return error & 0xFF;
}

}  // namespace

void FileLayer::Record(const Outcome& outcome) {
  Record(LowByte(outcome.error), outcome.systemError);
}

Handle FileLayer::OpenFile(std::string_view name, std::uint16_t /*attributes*/, std::uint16_t mode,
                           std::uint16_t /*aliasHint*/) {
  return Open(name, ActionOpen, mode);
}

Handle FileLayer::ReplaceFile(std::string_view name, std::uint16_t /*attributes*/,
                              std::uint16_t mode, std::uint16_t /*aliasHint*/) {
  return Open(name, ActionReplace, mode);
}

// The platform offers exactly the three opens the program makes; any other combination of
// action and access is refused as a request the layer does not know.
Handle FileLayer::Open(std::string_view name, std::uint16_t action, std::uint16_t mode) {
  // The layer's own flag never reaches the service: it becomes the action's create bit.
  if (mode & CreateIfMissing) {
    mode = static_cast<std::uint16_t>(mode & ~CreateIfMissing);
    action |= ActionCreate;
  }
  Record(0, 0);
  const std::uint16_t access = mode & AccessMask;
  Outcome outcome;
  if (action == ActionOpen && access == AccessRead) {
    outcome = platform_.OpenExistingForReading(name);
  } else if (action == ActionOpen && access == AccessWrite) {
    outcome = platform_.OpenExistingForWriting(name);
  } else if (action == (ActionReplace | ActionCreate) && access == AccessWrite) {
    outcome = platform_.OpenForReplacing(name);
  } else {
    outcome.error = InvalidFunction;
    outcome.systemError = EINVAL;
  }
  if (outcome.error != 0) {
    Record(outcome);
    return NoHandle;
  }
  return static_cast<Handle>(outcome.value);
}

void FileLayer::MakeDir(std::string_view name) {
  Record(0, 0);
  Record(platform_.CreateDirectory(name));
}

Handle FileLayer::OpenRead(std::string_view name) {
  return OpenFile(name, 0, AccessRead, 0);
}

Handle FileLayer::OpenWrite(std::string_view name) {
  return ReplaceFile(name, 0, CreateIfMissing | AccessWrite, 0);
}

Handle FileLayer::OpenAppend(std::string_view name) {
  const Handle handle = OpenFile(name, 0, AccessWrite, 0);
  if (fileError_ == 0) FileSeek(handle, SeekMethod::FromEnd, 0);
  return handle;
}

std::uint16_t FileLayer::FileRead(Handle handle, void* buffer, std::uint16_t count) {
  Record(0, 0);
  const Outcome outcome = platform_.Read(handle, static_cast<std::uint8_t*>(buffer), count);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::uint16_t>(outcome.value);
}

std::uint16_t FileLayer::FileWrite(Handle handle, const void* buffer, std::uint16_t count) {
  Record(0, 0);
  const Outcome outcome = platform_.Write(handle, static_cast<const std::uint8_t*>(buffer), count);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::uint16_t>(outcome.value);
}

std::int32_t FileLayer::FileSeek(Handle handle, SeekMethod method, std::int32_t offset) {
  Record(0, 0);
  const Outcome outcome = platform_.Seek(handle, method, offset);
  if (outcome.error != 0) {
    Record(outcome);
    return outcome.error;
  }
  return static_cast<std::int32_t>(outcome.value);
}

void FileLayer::FileClose(Handle handle) {
  Record(0, 0);
  Record(platform_.Close(handle));
}

std::int32_t CurrentPosition(FileLayer& files, Handle handle) {
  return files.FileSeek(handle, SeekMethod::FromCurrent, 0);
}

}  // namespace helpforge
