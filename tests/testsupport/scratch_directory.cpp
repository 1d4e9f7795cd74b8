/*
 * Creates a uniquely named directory under the system's temporary path, serves files in it by name
 * and deletes the whole tree on destruction.
 */
#include "testsupport/scratch_directory.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "testsupport/files.h"

namespace helpforge {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "helpforge-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code to fill, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name,
                             const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDirectory::Read(const std::string& name) const {
  return ReadFile(path_ / name);
}

}  // namespace helpforge
