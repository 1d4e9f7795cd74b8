// The conversion driver: one run from the argument list to the exit code. It picks the writer,
// runs the reader into it, and turns a run-time stop into its message and exit code.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "browse/terminal.h"
#include "fileio/platform.h"

namespace helpforge {

// What a run did, for tests and the fuzz targets as much as for `main`.
struct RunReport {
  int exitCode = 0;
  std::size_t pagesWritten = 0;  // output files completed, the index page included
  std::string outputDirectory;   // as the program names it, separator included; empty if none
};

// `arguments` are the command-line arguments after the program name; `terminal` opens the
// screen of --browse, where the program has one (the executable's side, never a test's
// platform in memory unless it brings its own).
RunReport RunHelpForge(Platform& platform, std::span<const std::string> arguments,
                       browse::TerminalOpener* terminal = nullptr);

}  // namespace helpforge
