// What leads to a topic from another one's text: the words a reader saw before following a
// link. A table of errors links "150  Table overflow" to the error's own topic, whose text may
// never name its number; the search finds the topic by them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/structure.h"

namespace helpforge {
class CodePage;
}

namespace helpforge::document {

struct LinkedText {
  std::uint16_t target = 0;
  std::string text;  // UTF-8, line ends as blanks
};
// Where such a text stands in the topic's text, for a reader that takes its words from there.
struct LinkedRange {
  std::uint16_t target = 0;
  ByteRange range;
};

// For each link of `topic` to a topic number (not beyond its targets), its own text, or the
// whole line that holds it where it is that line's only link (a table's row, an entry of a
// list of errors). A line of several links ("See also: Write, WriteLn") says nothing about
// one of them, so each gives its own text alone. One target's equal texts are given once.
std::vector<LinkedText> LinkedTexts(const Topic& topic, const CodePage& codePage);
// The same texts as places: one target's equal places once.
std::vector<LinkedRange> LinkedRanges(const Topic& topic);

}  // namespace helpforge::document
