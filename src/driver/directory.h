// The output directory: its name in the classic run's rules, its creation, and the one place
// a failed creation is told: when the first file in it cannot be opened.
#pragma once

#include <string>
#include <string_view>

#include "fileio/fileops.h"
#include "support/runstop.h"

namespace helpforge {

// A name that can only ever be one entry directly inside the current directory, from the title
// or else the input file's name, or "untitled".
std::string OutputDirectoryName(std::string_view title, std::string_view inputName);

// How creating the directory went. An existing directory is no error to the run; anything
// else shows only if the first file in it cannot be opened, and is then the run's error.
struct DirectoryAttempt {
  std::string path;  // the program's own, separator included
  std::uint16_t error = 0;
  int systemError = 0;

  // Called with the stop that ended the writing: where it is the failed opening of the run's
  // first file and the creation had failed for another reason than the directory being there
  // already, the creation's own error is the one to tell, as a stop "create directory PATH".
  void Explain(const RunStop& stop, std::string_view firstFile) const;
};

DirectoryAttempt CreateOutputDirectory(FileLayer& files, std::string_view path);

}  // namespace helpforge
