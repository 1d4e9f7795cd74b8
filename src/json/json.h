// The JSON export: the whole help file as one JSON document (docs/helpforge.schema.json), for
// scripts and search engines. It is written as a stream, a topic's text at a time, so memory
// stays bounded whatever the file holds; every string is UTF-8 decoded through the code page.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/document.h"
#include "output/sink.h"
#include "support/threads.h"
#include "writing/writer.h"

namespace helpforge::json {

// The version of the document's layout, as the schema and every document state it.
inline constexpr int SchemaVersion = 3;

// What the document is written with.
struct Options {
  // The language it states, a checked tag; where empty, the one the facts tell, which is known
  // only once every text is read.
  std::string_view language;
  // What the document's `title` says (UTF-8) in place of the help file's title, where given.
  std::string_view title{};
};

// The writer of the document: one file, whatever name the sink gives it. It writes each text
// as the facts pass reads it (whole topics: the tokens are part of the document), then the
// index, the topics and the language. With `textsBehind` each text is written on a thread it
// starts, behind the pass (writing/texts_behind.h): the same bytes.
std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options = {},
                                            ThreadStarter* textsBehind = nullptr);

}  // namespace helpforge::json
