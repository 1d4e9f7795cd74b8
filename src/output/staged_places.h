// What the two halves of a staged output share: the names and paths of staging places, locks
// and markers. Only staged.cpp and staged_replace.cpp include it.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/error_numbers.h"
#include "fileio/platform.h"
#include "output/staged.h"

namespace helpforge::output::staged {

inline constexpr std::string_view MarkerHead = "helpforge-output 1";
// A marker longer than this is no marker of ours.
inline constexpr std::size_t MarkerLimit = std::size_t{16} * 1024 * 1024;
// The staging directory inside a target that is replaced file by file.
inline constexpr std::string_view InnerStaging = ".helpforge-";
// After the target's name, beside it: the file that runs into the target lock.
inline constexpr std::string_view LockSuffix = ".helpforge-lock";
// A marker being written, in the staging directory.
inline constexpr std::string_view MarkerDraft = ".helpforge.draft";

// The name of a staging place: `prefix`, the number of the process it is of, '-' and the
// attempt. 0 for any other name, which is no staging place but may well be the user's.
inline std::uint32_t StagingProcess(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  const std::string_view rest = name.substr(prefix.size());
  std::uint32_t process = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
  return error != std::errc() || end == rest.data() + rest.size() || *end != '-' ? 0 : process;
}

inline std::string Join(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path(directory);
  if (path.back() != '\\') path += '\\';
  return path + std::string(name);
}

inline std::string ParentOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) return "";
  if (cut == 0) return "\\";
  return std::string(path.substr(0, cut));
}

// The directory as the system is asked about it: the current one has no name of its own.
inline std::string Named(const std::string& directory) {
  return directory.empty() ? std::string(".") : directory;
}

// A name a marker may list: one entry of the directory itself, nothing that leads elsewhere.
inline bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && name != MarkerName;
}

// What a file system answers where it cannot swap two directories in one step.
inline bool CannotExchange(int systemError) {
  return systemError == EXDEV || systemError == EINVAL || systemError == ENOSYS ||
         systemError == EBUSY || systemError == ENOTSUP || systemError == EPERM;
}

inline Outcome SystemOutcome(int systemError) {
  return Outcome{0, DosError(systemError), static_cast<std::uint16_t>(systemError)};
}

}  // namespace helpforge::output::staged
