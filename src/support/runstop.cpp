/*
 * Builds the run-time stop and throws it, with its message ready made.
 */
#include "support/runstop.h"

#include <utility>

namespace helpforge {

// `message_` reads `where_`, since the parameter has been moved from by then.
RunStop::RunStop(int code, std::string where, int systemError)
    : code_(code),
      systemError_(systemError),
      where_(std::move(where)),
      message_("Runtime error " + std::to_string(code_) + " at " + where_ + ".") {}

void StopRun(int code, std::string where) {
  throw RunStop(code, std::move(where));
}

std::string RunStopMessage(const RunStop& stop) {
  return std::string(stop.what()) + "\r\n";
}

}  // namespace helpforge
