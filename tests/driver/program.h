// Runs the real helpforge executable in a directory of its own, the way a user does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// A fresh temporary directory, removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

ProgramRun RunProgram(const std::filesystem::path& directory,
                      const std::vector<std::string>& arguments, ProgramOptions options = {});

}  // namespace helpforge
