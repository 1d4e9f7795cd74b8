// A help file held by the in-memory platform and opened for reading, with the console and the
// tables a reader or the decoder works on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/classic_console.h"
#include "fileio/console.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "helpfile/read_cursor.h"
#include "helpfile/tables.h"

namespace helpforge {

struct Session {
  explicit Session(const std::vector<std::uint8_t>& file, std::int32_t at = 0) {
    platform.AddFile("TEST.TPH", file);
    in.Open("TEST.TPH");
    handle = in.GetHandle();
    files.FileSeek(handle, SeekMethod::FromStart, at);
    platform.ClearRequests();
  }

  std::int32_t Position() { return CurrentPosition(files, handle); }
  std::string ConsoleText() {
    console.Flush();
    return platform.ConsoleText();
  }
  // The counts of the read requests made so far, in order.
  std::vector<std::uint32_t> ReadCounts() const {
    std::vector<std::uint32_t> counts;
    for (const Request& request : platform.Requests()) {
      if (request.kind == RequestKind::Read) counts.push_back(request.count);
    }
    return counts;
  }

  MemoryPlatform platform;
  FileLayer files{platform.GetFiles()};
  // The readers' and the decoder's way into the file.
  ReadCursor in{files};
  Console console{platform.GetStreams()};
  // The readers' progress, as the classic console prints it.
  ClassicConsole progress{console};
  HelpTables tables;
  CrossRefs refs;
  Handle handle = NoHandle;
};

}  // namespace helpforge
