// The lookup's topic by its number: its page, or where it is outside the table or has no text,
// the keywords of the topics nearest to it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "lookup/answers.h"

namespace helpforge::lookup {
namespace {

// The keywords of the topics with text nearest to `number`.
Answer Near(const Lookup& lookup, std::string message, std::uint32_t number) {
  struct Candidate {
    std::uint32_t distance;
    std::size_t entry;
  };
  std::vector<Candidate> candidates;
  for (std::size_t entry = 0; entry < lookup.file.index.entries.size(); ++entry) {
    const std::uint16_t topic = lookup.file.index.entries[entry].topic;
    if (!lookup.file.HasText(topic)) continue;
    candidates.push_back({topic > number ? topic - number : number - topic, entry});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<std::string> keywords;
  for (const Candidate& candidate : candidates) {
    if (keywords.size() == ClosestShown) break;
    const document::IndexEntry& entry = lookup.file.index.entries[candidate.entry];
    std::string keyword =
        KeywordText(lookup.codePage, entry.keyword) + " (" + TopicNumber(entry.topic) + ")";
    if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
      keywords.push_back(std::move(keyword));
  }
  return Lookup::Failed(std::move(message), "nearest keywords", keywords);
}

}  // namespace

Answer Topic(const Lookup& lookup, std::uint32_t number) {
  if (number >= lookup.file.ContextCount()) {
    std::string range =
        lookup.file.ContextCount() == 0
            ? "the help file has no topics"
            : "the topics run from 0x0000 to " + TopicNumber(lookup.file.ContextCount() - 1u);
    return Near(lookup, "topic " + TopicNumber(number) + " is outside the table (" + range + ")",
                number);
  }
  if (!lookup.file.HasText(number))
    return Near(lookup, "topic " + TopicNumber(number) + " has no text", number);
  return lookup.Page(static_cast<std::uint16_t>(number));
}

}  // namespace helpforge::lookup
