// The buffered text device through which every page is written: a record with a 128-byte
// buffer and its own table of four operations, and the stream side that calls them at fixed
// points. The device allocates nothing; binding, opening and writing only fill the record.
//
// One write statement is one call of `Write` or `WriteLn` with all its pieces: the pieces are
// copied into the buffer in order (the transfer runs whenever the buffer fills), `WriteLn` adds
// the line end, and then the flush runs once. Every stream call ends with the caller's test of
// the pending error: a nonzero error is a run-time stop with that number as its exit code.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fileio/fileops.h"

namespace helpforge {

inline constexpr std::uint16_t ModeClosed = 0xD7B0;
inline constexpr std::uint16_t ModeInput = 0xD7B1;
inline constexpr std::uint16_t ModeOutput = 0xD7B2;
inline constexpr std::uint16_t ModeInOut = 0xD7B3;

inline constexpr std::uint16_t DeviceCapacity = 128;

struct TextDevice;
using DeviceOperation = std::uint16_t (*)(TextDevice& device);

struct TextDevice {
  explicit TextDevice(FileLayer& layer) : files(&layer) {}

  Handle fileHandle = NoHandle;
  std::uint16_t streamMode = ModeClosed;
  std::uint16_t capacity = DeviceCapacity;
  std::uint16_t spareWord = 0;
  std::uint16_t nextIndex = 0;
  std::uint16_t endIndex = 0;
  std::uint8_t* bufferRef = nullptr;
  DeviceOperation openOp = nullptr;
  DeviceOperation transferOp = nullptr;
  DeviceOperation flushOp = nullptr;
  DeviceOperation closeOp = nullptr;
  std::array<std::uint8_t, 16> userArea{};
  std::array<char, 80> nameArea{};
  std::array<std::uint8_t, DeviceCapacity> ownBuffer{};

  // The stream side's own state: the layer the operations go through, the pending error, and
  // the name the device was opened with (for the stop's message).
  FileLayer* files;
  std::uint16_t pendingError = 0;
  int pendingSystemError = 0;  // the system's reason for `pendingError`, where it has one
  std::string openedName;
};

// Binds the device to `name` (kept in the layer's single `PendingName`); touches no file.
void AssignDevice(TextDevice& device, std::string_view name);

// The four device operations, as the stream calls them through the record.
std::uint16_t DeviceOpen(TextDevice& device);
std::uint16_t DeviceWriteBuffer(TextDevice& device);
std::uint16_t DeviceReadBuffer(TextDevice& device);
std::uint16_t DeviceClose(TextDevice& device);

// The stream side. Each call is one statement followed by the caller's test.
void OpenForWriting(TextDevice& device);  // creates or empties the file
void OpenForReading(TextDevice& device);
void OpenForAppending(TextDevice& device);  // an existing file; what is written follows it
void Write(TextDevice& device, std::initializer_list<std::string_view> pieces);
void WriteLn(TextDevice& device, std::initializer_list<std::string_view> pieces = {});
void Close(TextDevice& device);

// The same statements without the test: they leave a failure in `pendingError` and return.
// The stream calls above are these followed by `CheckDevice`. While an error is pending every
// statement does nothing, and the first error is the one kept. The stream's own refusals have
// numbers of HelpForge's own table: 102 a device never bound, 103 writing to or closing a closed
// stream, 105 writing to a stream open for reading.
namespace unchecked {
void OpenForWriting(TextDevice& device);
void OpenForReading(TextDevice& device);
void OpenForAppending(TextDevice& device);
void Write(TextDevice& device, std::initializer_list<std::string_view> pieces, bool lineEnd);
void Close(TextDevice& device);
}  // namespace unchecked

// The caller's test: a pending error is a run-time stop with it as the exit code; `operation`
// names the statement ("open", "write", "close") in the stop's message, with the file.
void CheckDevice(TextDevice& device, std::string_view operation);

}  // namespace helpforge
