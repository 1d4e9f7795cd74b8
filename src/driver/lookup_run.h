// The lookup on the command line: the answer from the help file's reader, on standard output,
// through the user's pager when that is a terminal.
#pragma once

#include "codepage/codepage.h"
#include "driver/conversion.h"
#include "driver/messages.h"
#include "lookup/lookup.h"

namespace helpforge {

// Reads the topics it shows and nothing more; with `jobs` above 1 a search takes a second
// thread. Returns the exit code.
int RunLookup(Messages& messages, Conversion& conversion, const CodePage& codePage,
              const lookup::Request& request, std::uint32_t jobs);

}  // namespace helpforge
