// The Markdown export: one GitHub Flavored Markdown file per topic with text (CommonMark and its
// pipe tables), an index and a table of contents, in UTF-8 with LF line ends. Help text is
// escaped only where GFM would read markup, so that it reads as plain text and renders as the
// help file says it, and no help file can make a link (but of a bare mail address, see
// escape.cpp), an image or raw HTML of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "document/document.h"
#include "output/sink.h"
#include "writing/writer.h"

namespace helpforge::markdown {

// What the export is written with.
struct Options {
  // What heads the index and the contents (UTF-8) in place of the help file's title, where
  // given.
  std::string_view title{};
};

// The writer of `XXXX.md` for every topic with text, `index.md` and `contents.md`. The topic
// files are written as the whole file's facts are worked out, in one reading of the texts.
std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options = {});

// Follows the topic number in the name of a topic's file.
inline constexpr std::string_view TopicExtension = ".md";

// Whether an entry of that name and type is one the export writes.
bool WritesEntry(std::string_view name, bool directory);

// A line of running text as CommonMark (UTF-8) that renders as exactly this text, its blanks at
// both ends left out, wherever it stands: also where a heading, a list or a fence could start.
std::string EscapedLine(std::u32string_view text);

}  // namespace helpforge::markdown
