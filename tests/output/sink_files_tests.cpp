// The classic pages' text device writing into a sink: its requests become the sink's files,
// its bytes arrive whole and in order in appends of about a buffer each, and a failure of the
// sink reaches the device's caller as the sink threw it.
#include <gtest/gtest.h>

#include <string>

#include "fileio/fileops.h"
#include "fileio/textdevice.h"
#include "output/sink_files.h"
#include "recording_sink.h"
#include "support/runstop.h"

namespace helpforge::output {
namespace {

// A page of some 100 KiB in statements of the device's size and less, then a small one.
void WritePages(FileLayer& files, std::string& written) {
  TextDevice page(files);
  AssignDevice(page, "0000.html");
  OpenForWriting(page);
  for (int line = 0; line < 1500; ++line) {
    const std::string text = "line " + std::to_string(line) + std::string(line % 130, 'x');
    WriteLn(page, {text});
    written += text + "\r\n";
  }
  Close(page);
  AssignDevice(page, "index.html");
  OpenForWriting(page);
  Write(page, {"<html>"});
  Close(page);
}

TEST(SinkFiles, TheDevicesFilesBecomeTheSinksFiles) {
  RecordingSink sink;
  SinkFiles sinkFiles(sink);
  FileLayer files(sinkFiles);
  std::string written;
  WritePages(files, written);

  ASSERT_GE(sink.done.size(), 6U);
  EXPECT_EQ(sink.done.front(), "create 0000.html");
  std::string arrived;
  std::size_t index = 1;
  for (; sink.done[index].starts_with("append 0 "); ++index) {
    const std::string bytes = sink.done[index].substr(9);
    EXPECT_LE(bytes.size(), File::FlushSize + DeviceCapacity);
    arrived += bytes;
  }
  EXPECT_EQ(arrived, written);
  EXPECT_GE(index, 4U);  // several appends, not one
  const std::vector<std::string> rest(sink.done.begin() + static_cast<std::ptrdiff_t>(index),
                                      sink.done.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"close 0", "create index.html", "append 0 <html>",
                                            "close 0"}));
}

TEST(SinkFiles, TheSinksFailureIsItsOwnStop) {
  RecordingSink sink(2);  // the second append
  SinkFiles sinkFiles(sink);
  FileLayer files(sinkFiles);
  std::string written;
  try {
    WritePages(files, written);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), 39);
    EXPECT_TRUE(stop.Where().starts_with("append 0 ")) << stop.Where();
  }
}

}  // namespace
}  // namespace helpforge::output
