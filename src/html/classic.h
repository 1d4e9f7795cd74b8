// The classic run's pages: every topic page and then "index.html", written into the output
// directory through one text device, with the progress lines of the original program.
#pragma once

#include <cstddef>
#include <string_view>

#include "document/document.h"
#include "fileio/console.h"
#include "fileio/textdevice.h"

namespace helpforge {

// `outputDir` ends in the program's separator. Returns the number of pages written. Asks
// `topics` for each topic only once its page is open, and ends the topics before the index
// page, which needs only the tables. The original's progress lines and byte-0 reports go to
// `console`; without one (option mode) the pages are written silently.
std::size_t WriteClassicPages(const document::HelpFile& file, document::TopicSource& topics,
                              std::string_view outputDir, TextDevice& page, Console* console);

}  // namespace helpforge
