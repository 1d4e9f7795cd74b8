// Runs whole conversions in one process on the in-memory platform.
#pragma once

#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"

namespace helpforge {

struct RunResult {
  int code = 0;
  std::string console;
};

// Puts `file` into `platform` under `name` and converts it.
inline RunResult Convert(MemoryPlatform& platform, const tph::Bytes& file,
                         const std::string& name = "GUIDE.TPH") {
  platform.AddFile(name, file);
  const std::vector<std::string> arguments{name};
  const int code = RunHelpForge(platform, arguments).exitCode;
  return {code, platform.ConsoleText()};
}

// A progress line: the label, `dots` dots and the rest of the `width` in blanks, "]" and CR.
inline std::string Bar(const std::string& label, int dots, int width = 49,
                       const std::string& tail = "") {
  return label + std::string(static_cast<std::size_t>(dots), '.') +
         std::string(static_cast<std::size_t>(width - dots), ' ') + "]" + tail + "\r";
}

inline const std::string kHead =
    "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ok\r\nFormat version 52\r\n";

}  // namespace helpforge
