// A help file whose index has one keyword twice, apart, for two different topics, and another
// twice for two topics of one heading, so that only their texts tell them apart. Every list of
// keywords has to show which entry leads where.
#pragma once

#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

inline Bytes RepeatedKeywordsHelpFile() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3), TopicAt(4)});
  file.Tags({{0, "Panels"}});
  // "Open" for topic 1 twice: the same topic listed twice is no collision of its own.
  file.Index({{"Open", 1}, {"Paint", 3}, {"Open", 2}, {"Panels", 0}, {"Paint", 4}, {"Open", 1}});
  file.AddTopic("Panels\r\nThe panels of the screen.\r\n");
  file.AddTopic("Open,TPanel\r\nShows the panel.\r\n");
  file.AddTopic("Open,TBorder\r\nShows the frame.\r\n");
  file.AddTopic("Paint\r\nDraws the panel.\r\n");
  file.AddTopic("Paint\r\nDraws the frame.\r\n");
  return file.Build();
}

// Each keyword entry as a reader sees it, in the index's order: its text, the entry it leads
// to.
struct ShownKeyword {
  const char* text;
  const char* topic;  // "0001"
};
inline const std::vector<ShownKeyword> RepeatedKeywordsShown = {
    {"Open (Open,TPanel)", "0001"},       {"Paint (Draws the panel.)", "0003"},
    {"Open (Open,TBorder)", "0002"},      {"Panels", "0000"},
    {"Paint (Draws the frame.)", "0004"}, {"Open (Open,TPanel)", "0001"},
};

}  // namespace helpforge::tph
