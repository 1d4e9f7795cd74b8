// The lookup's list of keywords: one line for each group of the index, in the index's order.
#include <string>

#include "lookup/answers.h"

namespace helpforge::lookup {

Answer List(const Lookup& lookup) {
  Answer answer;
  for (const document::IndexGroup& group : lookup.file.index.groups)
    answer.text +=
        KeywordText(lookup.codePage, lookup.file.index.entries[group.first].keyword) + "\n";
  return answer;
}

}  // namespace helpforge::lookup
