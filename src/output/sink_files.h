// The files of a writer that opens them by path, through the file layer (the classic pages'
// text device), carried out through a sink: the device's requests stay what they are, and only
// where they land changes. A file opened for replacing is a file of the sink under that name, its
// writes collect in a buffer that goes out at `File::FlushSize`, and its close closes it in the
// sink. So the pages reach the staged output, and a thread that writes it behind them, as every
// other format's files do. A failure of the sink is the `RunStop` it throws, which names the file
// as the sink knows it. A sink's files are new and write only: it has nothing to read, seek in
// or open again, and refuses that as access denied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/platform.h"
#include "output/sink.h"

namespace helpforge::output {

class SinkFiles final : public Files {
 public:
  explicit SinkFiles(Sink& sink) : sink_(sink) {}

  Outcome OpenForReplacing(std::string_view path) override;
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) override;
  Outcome Close(Handle handle) override;
  // What is collected goes out at the file's close: a run that stops before it has its sink's
  // output taken away, where nothing waits for the bytes.
  void FlushAll() override {}

  Outcome CreateDirectory(std::string_view /*path*/) override { return Refused(); }
  Outcome OpenExistingForReading(std::string_view /*path*/) override { return Refused(); }
  Outcome OpenExistingForWriting(std::string_view /*path*/) override { return Refused(); }
  Outcome CreateNewFile(std::string_view /*path*/) override { return Refused(); }
  Outcome Read(Handle /*handle*/, std::uint8_t* /*buffer*/, std::uint16_t /*count*/) override {
    return Refused();
  }
  Outcome Seek(Handle /*handle*/, SeekMethod /*method*/, std::int32_t /*offset*/) override {
    return Refused();
  }

 private:
  struct Open {
    FileId file = 0;
    std::string collected;
    bool open = false;
  };
  static Outcome Refused();

  Sink& sink_;
  // By handle; an entry is used again once its file is closed.
  std::vector<Open> open_;
};

}  // namespace helpforge::output
