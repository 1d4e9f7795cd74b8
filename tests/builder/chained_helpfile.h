// A plain help file of any size for tests of whole runs: topics linked in a chain, each named
// in the index, and a tag; the more topics, the more files each directory format writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

// `topics` topics of at least `length` bytes of text each; `warnings` adds what a run warns
// about: an unknown block and a byte 0 in the first text.
inline Bytes ChainedHelpFile(std::size_t topics, std::size_t length = 40, bool warnings = false) {
  HelpFileBuilder file;
  file.Compression();
  if (warnings) file.Block(9, {1});
  std::vector<ContextEntry> context;
  std::vector<IndexKeyword> keywords;
  for (std::size_t n = 0; n < topics; ++n) {
    context.emplace_back(TopicAt(n));
    keywords.push_back({"Word" + std::to_string(n), static_cast<std::uint16_t>(n)});
  }
  file.Context(context);
  file.Index(keywords);
  file.Tags({{0, "Guide"}});
  for (std::size_t n = 0; n < topics; ++n) {
    std::string text = "Topic " + std::to_string(n) + " leads to \x02the next\x02.\r\n";
    while (text.size() < length)
      text += "More words on the page of a topic, \x14in italics\x14 here and there.\r\n";
    // A byte 0 is followed by the line end, as the format has it.
    if (warnings && n == 0) text += std::string("A byte 0 here: \0\r\n", 18);
    file.AddTopic(text, {static_cast<std::uint16_t>((n + 1) % topics)});
  }
  return file.Build();
}

}  // namespace helpforge::tph
