// The lookup's place in a build without it: the WebAssembly module, which has no terminal or
// pipe to answer on. Its options are still read, so that they are refused by name rather than
// taken for a file.
#include "driver/lookup_run.h"
#include "driver/options.h"

namespace helpforge {

int RunLookup(Messages& messages, Conversion& /*conversion*/, const CodePage& /*codePage*/,
              const lookup::Request& /*request*/, std::uint32_t /*jobs*/) {
  messages.Error("this build has no lookup: --show, --search, --topic and --list are refused");
  return UsageErrorCode;
}

}  // namespace helpforge
