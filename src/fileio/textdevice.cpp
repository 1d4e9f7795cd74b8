#include "fileio/textdevice.h"

#include <cstring>
#include <string>

#include "support/runstop.h"

namespace helpforge {

namespace {

// The stream's own refusals, by their numbers in HelpForge's table of exit codes.
constexpr std::uint16_t FileNotAssigned = 102;
constexpr std::uint16_t FileNotOpen = 103;
constexpr std::uint16_t FileNotOpenForOutput = 105;

bool IsOpen(const TextDevice& device) {
  return device.streamMode == ModeInput || device.streamMode == ModeOutput ||
         device.streamMode == ModeInOut;
}

// An operation's failure, with the system's own reason, which the layer holds only until its
// next operation.
void Fail(TextDevice& device, std::uint16_t result) {
  device.pendingError = result;
  device.pendingSystemError = device.files->SystemError();
}

// The first error of a statement is the one kept: a later one would only hide its cause.
void Keep(TextDevice& device, std::uint16_t result) {
  if (device.pendingError == 0 && result != 0) Fail(device, result);
}

void CloseStream(TextDevice& device) {
  if (device.streamMode == ModeOutput && device.transferOp != nullptr) {
    Keep(device, device.transferOp(device));
  }
  if (device.closeOp != nullptr) Keep(device, device.closeOp(device));
  device.streamMode = ModeClosed;
}

void OpenStream(TextDevice& device, std::uint16_t mode) {
  if (device.pendingError != 0) return;
  if (device.openOp == nullptr) {
    device.pendingError = FileNotAssigned;
    return;
  }
  if (IsOpen(device)) {
    CloseStream(device);
    if (device.pendingError != 0) return;
  }
  device.openedName = device.files->PendingName;
  device.streamMode = mode;
  device.nextIndex = 0;
  device.endIndex = 0;
  const std::uint16_t result = device.openOp(device);
  if (result != 0) {
    Fail(device, result);
    device.streamMode = ModeClosed;
  }
}

}  // namespace

void AssignDevice(TextDevice& device, std::string_view name) {
  device.fileHandle = NoHandle;
  device.streamMode = ModeClosed;
  device.capacity = DeviceCapacity;
  device.bufferRef = device.ownBuffer.data();
  device.openOp = DeviceOpen;
  device.nameArea.fill('\0');
  device.files->PendingName.assign(name);
}

std::uint16_t DeviceOpen(TextDevice& device) {
  FileLayer& files = *device.files;
  const std::string& name = files.PendingName;
  switch (device.streamMode) {
    case ModeInput:
      device.fileHandle = files.OpenRead(name);
      device.transferOp = DeviceReadBuffer;
      device.flushOp = DeviceReadBuffer;
      break;
    case ModeOutput:
      device.fileHandle = files.OpenWrite(name);
      device.transferOp = DeviceWriteBuffer;
      device.flushOp = DeviceWriteBuffer;
      break;
    case ModeInOut:
      device.fileHandle = files.OpenAppend(name);
      device.transferOp = DeviceWriteBuffer;
      device.flushOp = DeviceWriteBuffer;
      if (files.FileError() == 0) device.streamMode = ModeOutput;
      break;
    default:
      return 5;
  }
  device.closeOp = DeviceClose;
  return files.FileError();
}

// Makes its request also for 0 bytes: the device is always at the end of its file, where an
// empty write changes nothing, and the request pattern stays one per flush.
std::uint16_t DeviceWriteBuffer(TextDevice& device) {
  device.files->FileWrite(device.fileHandle, device.bufferRef, device.nextIndex);
  device.nextIndex = 0;
  return device.files->FileError();
}

std::uint16_t DeviceReadBuffer(TextDevice& device) {
  if (device.endIndex != 0 && device.nextIndex < device.endIndex) return 0;
  const std::uint16_t count =
      device.files->FileRead(device.fileHandle, device.bufferRef, device.capacity);
  const std::uint16_t error = device.files->FileError();
  // After a failed read the count is the error code, not bytes: the buffer holds nothing.
  device.endIndex = error == 0 ? count : 0;
  device.nextIndex = 0;
  return error;
}

std::uint16_t DeviceClose(TextDevice& device) {
  device.files->FileClose(device.fileHandle);
  return device.files->FileError();
}

namespace unchecked {

void OpenForWriting(TextDevice& device) {
  OpenStream(device, ModeOutput);
}
void OpenForReading(TextDevice& device) {
  OpenStream(device, ModeInput);
}
void OpenForAppending(TextDevice& device) {
  OpenStream(device, ModeInOut);
}

void Write(TextDevice& device, std::initializer_list<std::string_view> pieces, bool lineEnd) {
  if (device.pendingError != 0) return;
  if (device.streamMode != ModeOutput) {
    device.pendingError = device.streamMode == ModeInput ? FileNotOpenForOutput : FileNotOpen;
    return;
  }
  // Copies as much as fits before the buffer is full, so the transfer runs at exactly the
  // bytes where a copy of one byte at a time would run it.
  auto put = [&device](std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t room =
          device.nextIndex < device.capacity ? device.capacity - device.nextIndex : 1;
      const std::size_t take = room < bytes.size() ? room : bytes.size();
      std::memcpy(device.bufferRef + device.nextIndex, bytes.data(), take);
      device.nextIndex = static_cast<std::uint16_t>(device.nextIndex + take);
      bytes.remove_prefix(take);
      if (device.nextIndex >= device.capacity) {
        const std::uint16_t result = device.transferOp(device);
        if (result != 0) {
          Fail(device, result);
          return false;
        }
      }
    }
    return true;
  };
  for (const std::string_view piece : pieces) {
    if (!put(piece)) return;
  }
  if (lineEnd && !put("\r\n")) return;
  Keep(device, device.flushOp(device));
}

void Close(TextDevice& device) {
  if (device.pendingError != 0) return;
  if (!IsOpen(device)) {
    device.pendingError = FileNotOpen;
    return;
  }
  CloseStream(device);
}

}  // namespace unchecked

void CheckDevice(TextDevice& device, std::string_view operation) {
  if (device.pendingError == 0) return;
  std::string where(operation);
  if (!device.openedName.empty()) where += " " + device.openedName;
  throw RunStop(device.pendingError, std::move(where), device.pendingSystemError);
}

void OpenForWriting(TextDevice& device) {
  unchecked::OpenForWriting(device);
  CheckDevice(device, "open");
}

void OpenForReading(TextDevice& device) {
  unchecked::OpenForReading(device);
  CheckDevice(device, "open");
}

void OpenForAppending(TextDevice& device) {
  unchecked::OpenForAppending(device);
  CheckDevice(device, "open");
}

void Write(TextDevice& device, std::initializer_list<std::string_view> pieces) {
  unchecked::Write(device, pieces, false);
  CheckDevice(device, "write");
}

void WriteLn(TextDevice& device, std::initializer_list<std::string_view> pieces) {
  unchecked::Write(device, pieces, true);
  CheckDevice(device, "write");
}

void Close(TextDevice& device) {
  unchecked::Close(device);
  CheckDevice(device, "close");
}

}  // namespace helpforge
