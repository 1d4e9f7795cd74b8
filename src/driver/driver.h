// The conversion driver: one run from the argument list to the exit code. It validates the help
// file, walks its blocks, creates the output directory, writes every topic page and the index
// page, and turns a run-time stop into its console message and exit code.
#pragma once

#include <span>
#include <string>

#include "fileio/platform.h"

namespace helpforge {

// `arguments` are the command-line arguments after the program name. Returns the exit code.
int RunHelpForge(Platform& platform, std::span<const std::string> arguments);

}  // namespace helpforge
