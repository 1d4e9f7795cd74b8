// The JSON export: the whole help file as one JSON document (docs/helpforge.schema.json), for
// scripts and search engines. It is written as a stream, a topic's text at a time, so memory
// stays bounded whatever the file holds; every string is UTF-8 decoded through the code page.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/document.h"
#include "fileio/console.h"
#include "fileio/fileops.h"

namespace helpforge::json {

// The version of the document's layout, as the schema and every document state it.
inline constexpr int SchemaVersion = 1;

// Writes the document into the file `path` (the program's own path). The whole file's facts
// are computed on the way, in the one reading of the texts.
void WriteJson(const document::HelpFile& file, document::TopicSource& topics, FileLayer& files,
               std::string_view path);
// Writes the same bytes to standard output.
void WriteJson(const document::HelpFile& file, document::TopicSource& topics, Console& console);

}  // namespace helpforge::json
