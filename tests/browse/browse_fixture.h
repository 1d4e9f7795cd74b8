// The help file the browser's tests read: a contents topic that links to the others, a page
// long enough to scroll with a link at its end, a group of three topics for up, a keyword of
// two topics, and a text that a search finds only in its body.
#pragma once

#include <string>

#include "builder/helpfile_builder.h"

namespace helpforge::browse_test {

inline tph::Bytes BrowseGuide() {
  tph::HelpFileBuilder file;
  file.Compression();
  file.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2), tph::TopicAt(3), tph::TopicAt(4),
                tph::TopicAt(5), tph::TopicAt(6)});
  file.Index({{"Colours", 6},
              {"Contents", 0},
              {"Draw", 3},
              {"Draw", 4},
              {"Read", 2},
              {"TToggle", 3},
              {"Write", 1}});
  file.AddTopic("Contents\r\n\r\nSee \x02Write\x02, \x02Read\x02 and \x02TToggle\x02.\r\n",
                {1, 2, 3});
  std::string write = "Write procedure\r\n\r\nWrites values; see \x02Read\x02.\r\n";
  for (int line = 1; line <= 40; ++line)
    write += "Line " + std::to_string(line) + " of the text.\r\n\r\n";
  write += "At the end: \x02TToggle.Init\x02.\r\n";
  file.AddTopic(write, {2, 4});
  // Two lines of text: one short line alone would make it a placeholder, which the contents'
  // order puts last.
  file.AddTopic("Read procedure\r\n\r\nReads values.\r\nThe file must be open.\r\n");
  file.AddTopic("TToggle.Draw\r\n\r\nDraws the toggle.\r\n");
  file.AddTopic("TToggle.Init\r\n\r\nMakes the toggle.\r\n");
  file.AddTopic("TToggle.Done\r\n\r\nEnds the toggle.\r\n");
  file.AddTopic("Colours\r\n\r\nThe window frame is white, the window text yellow.\r\n");
  return file.Build();
}

}  // namespace helpforge::browse_test
