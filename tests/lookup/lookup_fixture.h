// The help file the lookup's tests read: keywords that differ in case and accents, a group, a
// prefix shared by several keywords, a keyword without text and a hostile keyword and topic
// that hold escape sequences.
#pragma once

#include <string>

#include "builder/helpfile_builder.h"

namespace helpforge::lookup_test {

using namespace std::string_literals;

// Bytes of the help file's text (code page 437): 2 a link, 5 a code example, 20 italics.
inline tph::Bytes LookupGuide() {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context(
      {tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2), tph::TopicAt(3), -1, tph::TopicAt(4)});
  file.Index({{"Caf\x82", 3},
              {"Evil\x1b[2J\x1b]0;owned\x07", 5},
              {"NoText", 4},
              {"Read", 2},
              {"Write", 0},
              {"WriteLn", 1},
              {"Writing", 0}});
  file.Tags({{0, "Guide"}, {2, "ReadTag"}});
  file.AddTopic(
      "Write procedure\r\n"
      "\r\n"
      "Writes \x14values\x14 to a file; see \x02WriteLn\x02, \x02Read\x02 and \x02WriteLn\x02.\r\n"
      "\x05Write(F, X);\x05\r\n",
      {1, 2, 1});
  file.AddTopic("WriteLn procedure\r\n\r\nWrites a line end too.\r\n");
  file.AddTopic("Read procedure\r\n\r\nReads.\r\n");
  file.AddTopic("Caf\x82 au lait\r\n\r\nA cup.\r\n");
  file.AddTopic("Evil \x1b[31mred\x1b[0m\r\n\r\nThe bell \x07 and \x1b[2J a clear.\r\n");
  return file.Build();
}

// The ESC bytes that are ours, taken out: what stays must hold none.
inline std::string WithoutOwnStyles(std::string text) {
  for (const std::string& sequence : {"\x1b[1m"s, "\x1b[22m"s, "\x1b[1;34m"s, "\x1b[22;39m"s,
                                      "\x1b[3m"s, "\x1b[23m"s, "\x1b[36m"s, "\x1b[39m"s}) {
    for (std::size_t at = text.find(sequence); at != std::string::npos; at = text.find(sequence))
      text.erase(at, sequence.size());
  }
  return text;
}

}  // namespace helpforge::lookup_test
