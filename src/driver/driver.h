// The conversion driver: one run from the argument list to the exit code. It picks the writer,
// runs the reader into it, and turns a run-time stop into its message and exit code.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "fileio/platform.h"

namespace helpforge {

// What a run did, for tests and the fuzz targets as much as for `main`.
struct RunReport {
  int exitCode = 0;
  std::size_t pagesWritten = 0;  // output files completed, the index page included
  std::string outputDirectory;   // as the program names it, separator included; empty if none
};

// `arguments` are the command-line arguments after the program name.
RunReport RunHelpForge(Platform& platform, std::span<const std::string> arguments);

}  // namespace helpforge
