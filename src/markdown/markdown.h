// The Markdown export: one CommonMark file per topic with text, an index and a table of
// contents, in UTF-8 with LF line ends. Help text is escaped only where CommonMark would read
// markup, so that it reads as plain text and renders as the help file says it, and no help
// file can make a link, an image or raw HTML of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "document/document.h"
#include "fileio/fileops.h"

namespace helpforge::markdown {

// Writes `XXXX.md` for every topic with text, `index.md` and `contents.md` into `outputDir`
// (the program's own path, its separator included); returns the number of files written. The
// topic files are written as the whole file's facts are computed, in one reading of the texts.
std::size_t WriteMarkdown(const document::HelpFile& file, document::TopicSource& topics,
                          FileLayer& files, std::string_view outputDir);

// A line of running text as CommonMark (UTF-8) that renders as exactly this text, its blanks at
// both ends left out, wherever it stands: also where a heading, a list or a fence could start.
std::string EscapedLine(std::u32string_view text);

}  // namespace helpforge::markdown
