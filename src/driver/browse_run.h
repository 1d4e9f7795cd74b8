// The browser on the command line: the help file's reader under the model, shown on the
// terminal that the program's side opens.
#pragma once

#include <optional>
#include <string>

#include "browse/terminal.h"
#include "codepage/codepage.h"
#include "driver/conversion.h"
#include "driver/messages.h"
#include "lookup/lookup.h"

namespace helpforge {

// Why the browser cannot run (no terminal to open, or standard input or output is none), for
// a usage error before the help file is read; empty where it can.
std::string BrowseRefusal(browse::TerminalOpener* opener);

// Opens on `request`'s topic (--show, --topic) or the help's contents topic and browses until
// the user leaves. Returns the exit code; a stop (a failed read) leaves the terminal restored
// before it is told.
int RunBrowse(Messages& messages, Conversion& conversion, const CodePage& codePage,
              const std::optional<lookup::Request>& request, browse::TerminalOpener& opener);

}  // namespace helpforge
