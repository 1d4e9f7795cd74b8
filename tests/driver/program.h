// Runs the real helpforge executable in a directory of its own, the way a user does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "builder/scratch_directory.h"

namespace helpforge {

struct ProgramRun {
  int code = -1;
  std::string console;  // standard output
  std::string errors;   // standard error
};

enum class Output { File, Closed, Full };

struct ProgramOptions {
  Output output = Output::File;
  std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
};

ProgramRun RunProgram(const std::filesystem::path& directory,
                      const std::vector<std::string>& arguments, ProgramOptions options = {});

}  // namespace helpforge
