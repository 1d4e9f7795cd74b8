// The sink whose operations another thread performs: they reach the sink behind it in the
// order asked, each file's bytes to the file the sink gave it, and the sink's first failure
// ends the writing and reaches the caller as the sink threw it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output/write_behind.h"
#include "recording_sink.h"
#include "support/runstop.h"

namespace helpforge::output {
namespace {

// Two files open at once, as the site writes its search data beside its pages, then a third
// that takes the first one's place behind.
void Operate(Sink& sink) {
  sink.CreateDirectory("D");
  const FileId data = sink.Create("data");
  const FileId page = sink.Create("D\\page");
  sink.Append(page, "one");
  sink.Append(data, "two");
  sink.Close(data);
  const FileId next = sink.Create("next");
  sink.Append(next, "three");
  sink.Close(next);
  sink.Close(page);
}

TEST(WriteBehind, OperationsArriveInOrderWhateverTheBound) {
  RecordingSink direct;
  Operate(direct);
  // A bound below one operation makes every hand-over wait for the one before.
  for (const std::size_t bound : {std::size_t{1}, WriteBehind::QueueBytes}) {
    RecordingSink behind;
    WriteBehind sink(behind, bound);
    Operate(sink);
    sink.Finish();
    EXPECT_EQ(behind.done, direct.done) << bound;
  }
}

TEST(WriteBehind, TheFirstFailureStopsTheWritingAndReachesTheCaller) {
  RecordingSink direct;
  Operate(direct);
  for (std::size_t failing = 0; failing < direct.done.size(); ++failing) {
    RecordingSink behind(failing);
    std::optional<RunStop> caught;
    try {
      WriteBehind sink(behind, 1);
      try {
        Operate(sink);
      } catch (const RunStop&) {
        // Met at a hand-over: Finish tells the same failure.
      }
      sink.Finish();
    } catch (const RunStop& stop) {
      caught = stop;
    }
    ASSERT_TRUE(caught) << failing;
    EXPECT_EQ(caught->Code(), 39);
    EXPECT_EQ(caught->Where(), direct.done[failing]);
    EXPECT_EQ(caught->SystemError(), 28);
    // Nothing after the failure was done.
    EXPECT_EQ(behind.done,
              std::vector<std::string>(direct.done.begin(),
                                       direct.done.begin() + static_cast<std::ptrdiff_t>(failing)));
  }
}

}  // namespace
}  // namespace helpforge::output
