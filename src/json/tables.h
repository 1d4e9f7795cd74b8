// The JSON export's tables beside the texts: the header before them, the index and the topics
// after them.
#pragma once

#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/facts.h"
#include "json/stream.h"

namespace helpforge::json {

// The document's opening: its version, source and code page, its tags. The title is known only
// once the texts are read (a help file without one goes by its contents topic's heading), and
// comes after them.
void WriteHeader(Stream& out, const document::HelpFile& file);

// The index: its sections, entries and groups, each group with the names of its targets.
void WriteIndex(Stream& out, const document::HelpFile& file, const document::Facts& facts);

// Each topic with its keywords, heading, tag name, text and the texts that link to it; `cut`
// by text, whether its topic was cut short.
void WriteTopics(Stream& out, const document::HelpFile& file, const document::Facts& facts,
                 const std::vector<bool>& cut);

}  // namespace helpforge::json
