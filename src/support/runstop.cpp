#include "support/runstop.h"

#include <utility>

namespace helpforge {

RunStop::RunStop(int code, std::string where, int systemError)
    : Stop(code),
      systemError_(systemError),
      where_(std::move(where)),
      message_("Runtime error " + std::to_string(code) + " at " + where_ + ".") {}

void StopOutOfMemory(std::string_view what) {
  throw RunStop(OutOfMemoryCode, "obtain " + std::string(what));
}

std::string RunStopMessage(const RunStop& stop) {
  return std::string(stop.what()) + "\r\n";
}

}  // namespace helpforge
