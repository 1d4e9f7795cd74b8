#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/console.h"
#include "fileio/memory_platform.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

// The tests make no platform requests besides the console's, so each request's count is the size
// of one handover.
std::vector<std::size_t> Handovers(const MemoryPlatform& platform) {
  std::vector<std::size_t> sizes;
  for (const Request& request : platform.Requests())
    sizes.push_back(request.count);
  return sizes;
}

TEST(Console, HandsOverAtEachLineEndOnly) {
  MemoryPlatform platform;
  Console console(platform.GetStreams());
  console.Write({"Opening ", "x.tph"});
  console.Write({" reading [....]\r"});  // a progress line: no line end yet
  EXPECT_TRUE(platform.Requests().empty());
  console.Write({"ok\r"});
  console.Write({"\n"});  // the CR LF is split between two statements
  EXPECT_EQ(Handovers(platform), (std::vector<std::size_t>{33}));
  console.WriteLn({"a", "b"});
  console.WriteLn();
  EXPECT_EQ(Handovers(platform), (std::vector<std::size_t>{33, 4, 2}));
  console.Write({"tail"});
  console.Flush();
  console.Flush();  // nothing held: no request
  EXPECT_EQ(platform.ConsoleText(), "Opening x.tph reading [....]\rok\r\nab\r\n\r\ntail");
  EXPECT_EQ(Handovers(platform), (std::vector<std::size_t>{33, 4, 2, 4}));
}

TEST(Console, HandsOverWhenTheHoldIsFull) {
  MemoryPlatform platform;
  Console console(platform.GetStreams());
  const std::string lots(ConsoleHoldLimit + 100, 'x');
  console.Write({lots});
  EXPECT_EQ(Handovers(platform), (std::vector<std::size_t>{ConsoleHoldLimit}));
  console.Flush();
  EXPECT_EQ(Handovers(platform), (std::vector<std::size_t>{ConsoleHoldLimit, 100}));
  EXPECT_EQ(platform.ConsoleText(), lots);
}

TEST(Console, AFailedHandoverIsARunStop) {
  MemoryPlatform platform;
  platform.SetConsoleClosed(true);
  Console console(platform.GetStreams());
  console.Write({"held"});
  EXPECT_FALSE(console.Failed());
  try {
    console.WriteLn({" and ended"});
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), 6);
    EXPECT_EQ(stop.Where(), "console");
  }
  EXPECT_TRUE(console.Failed());
  // Once failed, the console takes nothing more, so the stop's own message cannot fail again.
  console.WriteLn({"more"});
  console.Flush();
  EXPECT_EQ(platform.Requests().size(), 1u);
}

}  // namespace
}  // namespace helpforge
