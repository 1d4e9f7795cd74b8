// The one conversion both modes run: open and check the help file, read its tables, then
// write it in a format of the format table into an output, or hand the reader to the lookup.
// What it meets is told to the presenter; a failure of the output is a `RunStop`.
#pragma once

#include <cstddef>
#include <string>

#include "codepage/codepage.h"
#include "driver/formats.h"
#include "driver/presenter.h"
#include "fileio/fileops.h"
#include "helpfile/helpfile_reader.h"

namespace helpforge {

// The exit code of a file that is no help file, or cannot be read as one.
inline constexpr int RejectedCode = 1;

class Conversion {
 public:
  Conversion(Platform& platform, Presenter& presenter);

  // Opens the help file, checks it and reads its tables; false when it was rejected (and the
  // presenter told why).
  bool Open(const std::string& input);
  std::string Title() const { return reader_.Title(); }
  HelpFileReader& Reader() { return reader_; }

  struct Written {
    std::size_t files = 0;
    std::size_t topics = 0;  // with text
  };
  // Writes the help file as `format` into `target`: a directory (the program's own path, its
  // separator included), a file, or "-" for standard output.
  Written Write(const Format& format, const std::string& target, const CodePage& codePage);

 private:
  Platform& platform_;
  Presenter& presenter_;
  FileLayer files_;
  HelpFileReader reader_;
};

}  // namespace helpforge
