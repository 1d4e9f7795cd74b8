// What the search knows of a topic's text beyond its words, the same for the site's search and
// the terminal's: how many words it holds (the shorter text ranks first) and the terms it
// defines, a line's first word that a declaration sign or a column's gap follows, as a table's
// first cell or a constant's declaration stands ("cxClose    closes the window").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/structure.h"

namespace helpforge::writing {

// The plain text of a topic after its heading, line ends as LF: what the search reads.
std::string BodyText(const document::Topic& topic, const CodePage& codePage,
                     const document::Heading& heading);

// Whether the word that ends at `end` of `plain`, the first of its line, is a term: `=` or `:`
// follows it past blanks, or two blanks or more and then more text.
inline bool TermEndsAt(std::string_view plain, std::size_t end) {
  std::size_t at = end;
  while (at < plain.size() && (plain[at] == ' ' || plain[at] == '\t'))
    ++at;
  if (at >= plain.size()) return false;
  return plain[at] == '=' || plain[at] == ':' || (at - end >= 2 && plain[at] != '\n');
}

struct BodyWords {
  std::size_t count = 0;
  std::vector<std::string> terms;  // UTF-8 as they stand, each once
};
// The words of `plain` as runs of letters, digits and marks, and its terms.
BodyWords CountBodyWords(std::string_view plain);

}  // namespace helpforge::writing
