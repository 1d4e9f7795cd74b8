// A fresh temporary directory for tests that run on the real file system, removed with
// everything in it when the object goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace helpforge {

// A fresh temporary directory, removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // The file `name` inside the directory, whole (see ReadFile).
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace helpforge
