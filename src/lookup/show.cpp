// The lookup's keyword: the topic it leads to, the candidates where it leads to several, and
// after a miss the topics that the word names by their heading.
#include <algorithm>
#include <string>
#include <vector>

#include "document/facts.h"
#include "lookup/answers.h"
#include "lookup/finding.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/names.h"

namespace helpforge::lookup {
namespace {

Answer Candidates(const Lookup& lookup, const std::string& shown,
                  const std::vector<std::size_t>& entries) {
  std::vector<std::string> keywords;
  std::vector<std::uint16_t> topics;
  std::size_t width = 0;
  for (const std::size_t entry : entries) {
    keywords.push_back(KeywordText(
        lookup.codePage, document::ShownKeyword(lookup.file.index.entries[entry].keyword)));
    width = std::max(width, Columns(keywords.back()));
    topics.push_back(lookup.file.index.entries[entry].topic);
  }
  // Their headings: a list of thousands of candidates sharing one large block costs one
  // reading of it.
  const document::Facts facts = document::Facts::ComputeFor(lookup.file, lookup.topics, topics);
  Answer answer;
  answer.topics = topics;
  answer.text =
      shown + " has " + std::to_string(entries.size()) + " candidates; choose one with --pick N:\n";
  // Told apart among the candidates that show a name: one without text shows none.
  std::vector<std::uint16_t> named;
  for (const std::uint16_t topic : topics) {
    if (lookup.file.HasText(topic)) named.push_back(topic);
  }
  const std::vector<std::string> names = writing::TopicNames(lookup.file, facts).Names(named);
  std::size_t nextName = 0;
  const std::size_t numberWidth = std::to_string(entries.size()).size();
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::uint16_t topic = lookup.file.index.entries[entries[k]].topic;
    answer.text +=
        Lookup::Row(k, numberWidth, keywords[k] + std::string(width - Columns(keywords[k]), ' '),
                    lookup.file.HasText(topic) ? OneLine(names[nextName++]) : "(no text)");
  }
  return answer;
}

// Nothing that the word names: where exactly one keyword is within its tolerance (a typo), and
// it leads to one topic with text, that topic, with a note of the keyword taken; else the
// closest keywords.
Answer NearMiss(const Lookup& lookup, const std::string& word, const std::string& shown) {
  const std::string missing = "no keyword " + shown + " in the index";
  const std::vector<std::size_t> close = ClosestGroups(lookup.file, lookup.codePage, word, 2);
  if (close.size() == 1) {
    const document::Index& index = lookup.file.index;
    const auto group =
        std::find_if(index.groups.begin(), index.groups.end(),
                     [&](const document::IndexGroup& g) { return g.first == close[0]; });
    const document::IndexEntry& entry = index.entries[close[0]];
    if (group != index.groups.end() && !group->IsGroup() && lookup.file.HasText(entry.topic)) {
      Answer page = lookup.Page(entry.topic);
      page.error = missing + "; showing '" +
                   KeywordText(lookup.codePage, document::ShownKeyword(entry.keyword)) + "'";
      return page;
    }
  }
  return lookup.Missing(missing, word);
}

// After a keyword misses: the topics whose heading is the word, else, for "Object.Method" and
// its other orders, those that a keyword among its words leads to and whose heading holds
// every word. Every heading is read for it.
Answer ShowHeading(const Lookup& lookup, const std::string& word, const std::string& shown,
                   std::optional<std::size_t> pick) {
  const Query query = Typed(word);
  const document::Facts facts = document::Facts::Compute(lookup.file, lookup.topics);
  std::vector<bool> keyed(lookup.file.ContextCount());
  if (query.words.size() > 1) {
    for (const document::IndexEntry& entry : lookup.file.index.entries) {
      const std::u32string keyword =
          text::Folded(KeywordCharacters(lookup.codePage, entry.keyword));
      if (entry.topic < keyed.size() &&
          std::find(query.words.begin(), query.words.end(), keyword) != query.words.end())
        keyed[entry.topic] = true;
    }
  }
  // One topic for each text: those that share it show the same page.
  std::vector<bool> textTaken(lookup.file.ContextCount());
  const auto add = [&](std::vector<std::uint16_t>& found, std::uint16_t topic) {
    const std::uint16_t first = facts.SameBlock(topic).front();
    if (!textTaken[first]) found.push_back(topic);
    textTaken[first] = true;
  };
  const auto holdsEvery = [&](const std::vector<std::u32string>& words) {
    return std::all_of(query.words.begin(), query.words.end(), [&](const std::u32string& w) {
      return std::find(words.begin(), words.end(), w) != words.end();
    });
  };
  std::vector<std::uint16_t> equal;
  std::vector<std::uint16_t> method;
  for (const std::uint16_t topic : lookup.file.topics) {
    const Folding heading(text::DecodeUtf8(facts.HeadingOf(topic).text));
    if (heading.folded == query.folded) {
      add(equal, topic);
    } else if (keyed[topic] && holdsEvery(heading.words)) {
      add(method, topic);
    }
  }
  const std::vector<std::uint16_t>& found = equal.empty() ? method : equal;
  if (found.empty()) return NearMiss(lookup, word, shown);
  if (pick) {
    if (Answer missing; !lookup.Picked(*pick, found.size(), shown, word, missing)) return missing;
    return lookup.Page(found[*pick - 1]);
  }
  if (found.size() == 1) return lookup.Page(found.front());
  Answer answer;
  answer.topics = found;
  answer.text =
      shown + " has " + std::to_string(found.size()) + " candidates; choose one with --pick N:\n";
  const std::size_t numberWidth = std::to_string(found.size()).size();
  for (std::size_t k = 0; k < found.size(); ++k)
    answer.text +=
        Lookup::Row(k, numberWidth, TopicNumber(found[k]), lookup.NameOf(facts, found[k]));
  return answer;
}

}  // namespace

Answer Show(const Lookup& lookup, const std::string& word, std::optional<std::size_t> pick) {
  const Match match = FindKeyword(lookup.file.index, lookup.codePage, word);
  const std::string shown = text::Quoted(word);
  if (match.entries.empty()) return ShowHeading(lookup, word, shown, pick);
  const std::vector<std::size_t>& entries = match.entries;
  std::size_t chosen = entries.front();
  if (pick) {
    if (Answer missing; !lookup.Picked(*pick, entries.size(), shown, word, missing)) return missing;
    chosen = entries[*pick - 1];
  } else if (std::any_of(entries.begin(), entries.end(), [&](std::size_t entry) {
               return lookup.file.index.entries[entry].topic !=
                      lookup.file.index.entries[chosen].topic;
             })) {
    return Candidates(lookup, shown, entries);
  }
  const document::IndexEntry& entry = lookup.file.index.entries[chosen];
  if (!lookup.file.HasText(entry.topic)) {
    return lookup.Missing("keyword '" + KeywordText(lookup.codePage, entry.keyword) +
                              "' leads to topic " + TopicNumber(entry.topic) +
                              ", which has no text",
                          word);
  }
  return lookup.Page(entry.topic);
}

}  // namespace helpforge::lookup
