/*
 * Copies a file's bytes unchanged into a string: binary mode and stream-buffer iterators neither
 * translate nor skip any.
 */
#include "testsupport/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace helpforge {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace helpforge
