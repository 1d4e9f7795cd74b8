// Option mode: `helpforge [OPTION]... FILE.TPH`, every format, with the conventions of today's
// command-line tools: output only where a format puts it, progress, warnings, a summary and
// errors on standard error, and a usage error apart from every run-time stop.
#pragma once

#include <span>
#include <string>

#include "driver/driver.h"
#include "driver/options.h"

namespace helpforge {

inline constexpr std::string_view ProgramVersion = HELPFORGE_VERSION;

// Returns the exit code; fills `report` as far as the run got.
// `opener` is the terminal of --browse, where the program has one.
int RunOptionMode(Platform& platform, std::span<const std::string> arguments, RunReport& report,
                  browse::TerminalOpener* opener = nullptr);

}  // namespace helpforge
