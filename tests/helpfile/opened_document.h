// A help file read into the document as a writer sees it: its tables in the model, the reader
// as the topic source. For the tests that hold a writer's output against the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "helpfile/format.h"
#include "helpfile/helpfile_reader.h"

namespace helpforge {

struct OpenedDocument {
  // A file without tags takes its title from `name`.
  explicit OpenedDocument(const std::vector<std::uint8_t>& bytes,
                          const CodePage& codePage = CodePage::Cp437(),
                          const std::string& name = "GUIDE.TPH") {
    platform.AddFile(name, bytes);
    reader.Open(name);
    opened = reader.SignatureMatches() && reader.ReadVersion() == FormatVersion;
    if (!opened) return;
    reader.ReadTables();
    file = reader.MakeDocument(codePage);
  }

  MemoryPlatform platform;
  FileLayer files{platform.GetFiles()};
  ReadObserver quiet;
  HelpFileReader reader{files, quiet};
  bool opened = false;
  document::HelpFile file;
};

}  // namespace helpforge
