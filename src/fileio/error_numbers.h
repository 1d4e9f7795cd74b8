// The error numbers of the file access room: how a system error (an errno value) is reported
// in HelpForge's own table of error numbers, so that an exit code means the same on every
// system. Both platforms take their numbers from the one table behind `DosError`, and the
// in-memory platform goes the other way with `SystemErrorFor`.
#pragma once

#include <cstdint>
#include <string>

namespace helpforge {

// The numbers the platforms give, by the kind of failure each stands for.
namespace dos {
inline constexpr std::uint16_t FileNotFound = 2;
inline constexpr std::uint16_t PathNotFound = 3;  // also: a directory on the way is missing
inline constexpr std::uint16_t TooManyOpenFiles = 4;
// Also: exists, is a directory, read-only file system, and a handle used against its access.
inline constexpr std::uint16_t AccessDenied = 5;
inline constexpr std::uint16_t InvalidHandle = 6;
inline constexpr std::uint16_t InsufficientMemory = 8;
inline constexpr std::uint16_t WriteFault = 29;
inline constexpr std::uint16_t ReadFault = 30;
inline constexpr std::uint16_t GeneralFailure = 31;  // whatever has no number of its own
inline constexpr std::uint16_t DiskFull = 39;        // also: quota, file size limit
inline constexpr std::uint16_t BrokenPipe = 109;
// A move before the start of the file, or beyond what a position can hold: the platforms
// refuse it before it reaches the system, which might accept it silently.
inline constexpr std::uint16_t NegativeSeek = 131;
}  // namespace dos

// What, beside the system's error, decides the number: the table numbers an I/O error by the
// direction of the request, and tells a missing file from a missing directory on the way to
// it, which the system reports alike.
enum class ErrorContext : std::uint8_t {
  Any,          // opens, directories, seeks
  Reading,      // a read of a file
  Writing,      // a write to a file or the console, and a close, which hands over what is held
  MissingPath,  // a missing entry whose own directory is missing as well
};

// The DOS number of `systemError` (nonzero) in `context`; 31 for an error the table lacks.
std::uint16_t DosError(int systemError, ErrorContext context = ErrorContext::Any);

// The system error that a DOS number most plausibly stands for: the first that the table
// reports as it (5 is EACCES, 3 ENOENT, 39 ENOSPC); EIO for a number that no system error has.
int SystemErrorFor(std::uint16_t dosError);

// The system's own text for `systemError` ("No such file or directory").
std::string SystemErrorText(int systemError);

}  // namespace helpforge
