// Reading what a run left on the real file system.
#pragma once

#include <filesystem>
#include <string>

namespace helpforge {

// Every byte of the file. A file that cannot be opened throws, naming it: a page the program
// failed to write must not compare as if it were empty.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace helpforge
