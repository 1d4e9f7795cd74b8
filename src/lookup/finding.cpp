#include "lookup/finding.h"

#include <algorithm>

#include "text/utf8.h"

namespace helpforge::lookup {
namespace {

std::vector<std::u32string> FoldedWords(std::u32string_view text) {
  std::vector<std::u32string> words;
  for (text::Word& word : text::Words(text))
    words.push_back(std::move(word.folded));
  return words;
}

bool Better(const WordMatch& a, const WordMatch& b) {
  if (a.found != b.found) return a.found;
  if (a.edits != b.edits) return a.edits < b.edits;
  return a.whole && !b.whole;
}

}  // namespace

Folding::Folding(std::u32string_view text)
    : folded(text::Folded(text)),
      untransliterated(text::CaseAndAccentFolded(text)),
      words(FoldedWords(text)) {}

Query Typed(std::string_view utf8) {
  return Folding(text::DecodeUtf8(utf8));
}

WordMatch MatchWord(std::u32string_view query, const std::vector<std::u32string>& words,
                    bool fuzzy) {
  const std::size_t tolerance = fuzzy ? text::Tolerance(query) : 0;
  WordMatch best;
  for (const std::u32string& word : words) {
    if (word == query) return {true, 0, true};
    WordMatch match;
    if (word.starts_with(query)) {
      match = {true, 0, false};
    } else if (tolerance > 0) {
      const std::size_t edits = text::EditDistance(query, word, tolerance);
      if (edits <= tolerance) match = {true, edits, false};
    }
    if (Better(match, best)) best = match;
  }
  return best;
}

bool Before(const Rank& a, const Rank& b) {
  if (a.tier != b.tier) return a.tier < b.tier;
  if (a.untransliterated != b.untransliterated) return a.untransliterated;
  if (a.edits != b.edits) return a.edits < b.edits;
  return a.wholeWords > b.wholeWords;
}

bool RankOf(const Query& query, const Named& named, const TextWords& textWords, Rank& rank) {
  rank = Rank();
  for (const Folding* keyword : named.keywords) {
    if (keyword->folded != query.folded) continue;
    rank.tier = Tier::ExactKeyword;
    rank.untransliterated =
        rank.untransliterated || keyword->untransliterated == query.untransliterated;
  }
  if (rank.tier != Tier::ExactKeyword && named.heading != nullptr &&
      named.heading->folded == query.folded) {
    rank.tier = Tier::ExactHeading;
    rank.untransliterated = named.heading->untransliterated == query.untransliterated;
  }
  if (rank.tier <= Tier::ExactHeading) {
    rank.wholeWords = query.words.size();
    return true;
  }
  // Every word of the query, in a keyword or the heading, else in the text.
  if (query.words.empty()) return false;
  bool inText = false;
  for (const std::u32string& word : query.words) {
    WordMatch best;
    for (const Folding* keyword : named.keywords) {
      const WordMatch match = MatchWord(word, keyword->words, true);
      if (Better(match, best)) best = match;
    }
    if (named.heading != nullptr) {
      const WordMatch match = MatchWord(word, named.heading->words, true);
      if (Better(match, best)) best = match;
    }
    if (!best.found) {
      best = MatchWord(word, textWords(), false);
      if (!best.found) return false;
      inText = true;
    }
    rank.edits += best.edits;
    rank.wholeWords += best.whole ? 1 : 0;
  }
  rank.tier = inText ? Tier::Text : rank.edits == 0 ? Tier::Names : Tier::NearNames;
  return true;
}

}  // namespace helpforge::lookup
