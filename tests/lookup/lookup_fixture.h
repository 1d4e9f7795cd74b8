// The help file the lookup's tests read: keywords that differ in case and accents, a group, a
// prefix shared by several keywords, a keyword without text and a hostile keyword and topic
// that hold escape sequences.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The help file of finding: the tiers of "Window" (0x0A to 0x0F), a transliteration both ways
// (0x02 and 0x08), methods of two objects (0x03, 0x04), a heading that two topics share and no
// keyword names (0x05, 0x06), and keywords a typo away from others (0x09). Code page 437: 0x84
// is "ä", 0xE1 "ß".
inline tph::Bytes FindingGuide() {
  tph::HelpFileBuilder file;
  file.Compression();
  std::vector<tph::ContextEntry> context;
  for (std::size_t topic = 0; topic < 16; ++topic)
    context.emplace_back(tph::TopicAt(topic));
  file.Context(context);
  file.Index({{"Write", 0},
              {"WriteLn", 1},
              {"Aufz\x84hlungstyp", 2},
              {"HandleInput", 3},
              {"HandleInput", 4},
              {"TPrompt", 7},
              {"Aufzaehlungstyp", 8},
              {"White", 9},
              {"Brown", 9},
              {"Window", 10},
              {"Windows", 13}});
  file.AddTopic("Write procedure\r\n\r\nWrites values to a file.\r\n");
  file.AddTopic("WriteLn procedure\r\n\r\nWrites a line end too.\r\n");
  file.AddTopic("Aufz\x84hlungstyp\r\n\r\nEin Typ mit benannten Werten.\r\n");
  file.AddTopic("TToggle.HandleInput\r\n\r\nHandles an event of the button.\r\n");
  file.AddTopic("TPrompt.HandleInput\r\n\r\nHandles an event of the dialog.\r\n");
  file.AddTopic("Division durch Null\r\n\r\nLaufzeitfehler 200.\r\n");
  file.AddTopic("Division durch Null\r\n\r\nCompilerfehler 15.\r\n");
  file.AddTopic("TPrompt\r\n\r\nA dialog box; see HandleInput.\r\n");
  file.AddTopic("Aufzaehlungstyp (ASCII)\r\n\r\nDas Wort ohne Umlaut.\r\n");
  file.AddTopic(
      "Colours\r\n\r\nWhite and Brown, Gro\xE1"
      "e.\r\n");
  file.AddTopic("Window object\r\n\r\nThe screen's frame.\r\n");
  file.AddTopic("Window\r\n\r\nWhat a window is.\r\n");
  file.AddTopic("Widow\r\n\r\nA word one edit away.\r\n");
  file.AddTopic("Several\r\n\r\nThe plural.\r\n");
  file.AddTopic("Window manager\r\n\r\nPlaces them.\r\n");
  file.AddTopic(
      "Frames\r\n\r\nEvery frame of the screen is drawn with box characters of the code page, "
      "line by line, and a window is one of them.\r\n");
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
