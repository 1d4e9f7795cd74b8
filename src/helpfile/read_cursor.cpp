#include "helpfile/read_cursor.h"

#include "support/runstop.h"

namespace helpforge {

void ReadCursor::ReadBytewise(std::uint8_t* bytes, std::uint16_t count) {
  const FileLayer::ByteFailure failure = files_.ReadBytewise(handle_, bytes, count);
  if (failure.error != 0) Failed(failure.error, failure.systemError);
}

// A refusal whose number has 0 in its low byte leaves the layer's error at 0, as for every
// operation: the cursor reads on there, having no number to stop with.
void ReadCursor::Failed(std::uint16_t error, int systemError) {
  Keep(error, systemError);
  if (!stopAt_.empty()) throw RunStop(error, stopAt_, systemError);
}

}  // namespace helpforge
