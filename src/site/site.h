// The modern site: every topic as an HTML5 page with its heading, real characters, balanced
// links and highlighted code, plus a start page with the keyword index, a contents page, a
// search page with its client-side index, and the stylesheet and script all pages share.
// It is written from the document alone, one topic at a time, through the file layer.
#pragma once

#include <cstddef>
#include <string_view>

#include "document/document.h"
#include "document/facts.h"
#include "fileio/fileops.h"

namespace helpforge::site {

// Writes the whole site into `outputDir` (program path with its trailing backslash, e.g.
// "GUIDE-site\\"), which the driver has already created. Returns the number of files written.
// Topics are read once each, in topic order; a failed open, write or close is a `RunStop`.
std::size_t WriteSite(const document::HelpFile& file, document::TopicSource& topics,
                      const document::Facts& facts, FileLayer& files, std::string_view outputDir);

// The most pages a topic's "Linked from" list names; the rest are counted ("and 12 more").
inline constexpr std::size_t LinkedFromShown = 50;

}  // namespace helpforge::site
