// The sink whose operations another thread performs: they reach the sink behind it in the
// order asked, each file's bytes to the file the sink gave it, and the sink's first failure
// ends the writing and reaches the caller as the sink threw it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output/write_behind.h"
#include "recording_sink.h"
#include "support/runstop.h"
#include "support/threads.h"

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
    ThreadStarter threads;
    WriteBehind sink(threads, behind, nullptr, bound);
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
      ThreadStarter threads;
      WriteBehind sink(threads, behind, nullptr, 1);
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

// Ten files, one after another; with two threads the even ones go to the first sink.
constexpr int ManyFiles = 10;
void WriteMany(Sink& sink) {
  for (int n = 0; n < ManyFiles; ++n) {
    const FileId file = sink.Create("f" + std::to_string(n));
    sink.Append(file, "bytes of f" + std::to_string(n));
    sink.Close(file);
  }
}

// What the sink of the files `first, first + 2, ...` is asked, in order.
std::vector<std::string> EveryOther(int first) {
  std::vector<std::string> asked;
  for (int n = first; n < ManyFiles; n += 2) {
    asked.push_back("create f" + std::to_string(n));
    asked.push_back("append 0 bytes of f" + std::to_string(n));
    asked.push_back("close 0");
  }
  return asked;
}

TEST(WriteBehind, TwoThreadsWriteEachFileWholeAndInOrder) {
  for (const std::size_t bound : {std::size_t{1}, WriteBehind::QueueBytes}) {
    RecordingSink first;
    RecordingSink second;
    ThreadStarter threads;
    WriteBehind sink(threads, first, &second, bound);
    WriteMany(sink);
    sink.Finish();
    EXPECT_EQ(first.done, EveryOther(0)) << bound;
    EXPECT_EQ(second.done, EveryOther(1)) << bound;
  }
}

// The system starts fewer threads than asked: with none, every operation reaches the sink as it
// is asked, a failure included; with one of two, that one writes every file, in order, and the
// second way in is left unused. What the sinks see is what they see without threads.
TEST(WriteBehind, FewerThreadsThanAskedWriteWhatOneThreadWrites) {
  RecordingSink direct;
  WriteMany(direct);
  struct Case {
    const char* what;
    bool second;
    unsigned refusedFrom;  // the first start refused
    unsigned started;
  };
  for (const Case& row : std::vector<Case>{{"one of one refused", false, 0, 0},
                                           {"two of two refused", true, 0, 0},
                                           {"the second of two refused", true, 1, 1}}) {
    const ThreadRefusal refusal([&](unsigned start) { return start >= row.refusedFrom; });
    RecordingSink first;
    RecordingSink second;
    ThreadStarter threads;
    WriteBehind sink(threads, first, row.second ? &second : nullptr, 1);
    EXPECT_EQ(threads.Started(), row.started) << row.what;
    EXPECT_EQ(threads.Refused(), (row.second ? 2 : 1) - row.started) << row.what;
    EXPECT_EQ(threads.Reason(), EAGAIN) << row.what;
    WriteMany(sink);
    if (row.started == 0) {
      EXPECT_EQ(first.done, direct.done) << row.what << ": done as asked";
    }
    sink.Finish();
    EXPECT_EQ(first.done, direct.done) << row.what;
    EXPECT_TRUE(second.done.empty()) << row.what;
  }
  // With no thread, the failing operation throws where it is asked, and nothing after it is
  // done; `Finish` has nothing more to tell.
  const ThreadRefusal refusal([](unsigned) { return true; });
  RecordingSink failing(4);
  ThreadStarter threads;
  WriteBehind sink(threads, failing);
  std::optional<RunStop> caught;
  try {
    WriteMany(sink);
  } catch (const RunStop& stop) {
    caught = stop;
  }
  ASSERT_TRUE(caught);
  EXPECT_EQ(caught->Where(), direct.done[4]);
  EXPECT_EQ(failing.done, std::vector<std::string>(direct.done.begin(), direct.done.begin() + 4));
  EXPECT_NO_THROW(sink.Finish());
}

}  // namespace
}  // namespace helpforge::output
