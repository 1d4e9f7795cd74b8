#include "lookup/finding.h"

#include <algorithm>

#include "text/utf8.h"

namespace helpforge::lookup {
namespace {

std::vector<std::u32string> FoldedWords(const std::vector<text::Word>& words) {
  std::vector<std::u32string> folded;
  folded.reserve(words.size());
  for (const text::Word& word : words)
    folded.push_back(word.folded);
  return folded;
}

std::size_t PlainWords(const std::vector<text::Word>& words) {
  return static_cast<std::size_t>(
      std::count_if(words.begin(), words.end(), [](const text::Word& w) { return !w.compound; }));
}

bool Better(const WordMatch& a, const WordMatch& b) {
  if (a.found != b.found) return a.found;
  if (a.edits != b.edits) return a.edits < b.edits;
  return a.whole && !b.whole;
}

}  // namespace

Folding::Folding(std::u32string_view text)
    : folded(text::Folded(text)), untransliterated(text::CaseAndAccentFolded(text)) {
  // Every keyword and heading is folded: its words go straight into the list.
  text::WordScanner scanner;
  const auto seen = [&](std::u32string_view word, std::size_t, std::size_t, bool compound) {
    words.emplace_back(word);
    plainWords += compound ? 0 : 1;
  };
  for (std::size_t at = 0; at < text.size(); ++at)
    scanner.Feed(text[at], at, seen);
  scanner.Finish(text.size(), seen);
}

Folding::Folding(std::u32string_view text, const std::vector<text::Word>& split)
    : folded(text::Folded(text)),
      untransliterated(text::CaseAndAccentFolded(text)),
      words(FoldedWords(split)),
      plainWords(PlainWords(split)) {}

Query Typed(std::string_view utf8) {
  const std::u32string text = text::DecodeUtf8(utf8);
  return Folding(text, text::TypedWords(text));
}

// A prefix counts as found with 0 edits but not whole, so "pri" beats a near miss and loses to an
// exact word.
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
  if (a.field != b.field) return a.field < b.field;
  if (a.wholeWords != b.wholeWords) return a.wholeWords > b.wholeWords;
  if (a.edits != b.edits) return a.edits < b.edits;
  return a.length < b.length;
}

std::size_t Found::Count() const {
  return static_cast<std::size_t>(
      std::count_if(words.begin(), words.end(), [](const WordFound& w) { return w.Found(); }));
}

void MatchNames(const Query& query, const Named& named, Found& found) {
  for (const Folding* keyword : named.keywords) {
    if (keyword->folded != query.folded) continue;
    found.exact = Tier::ExactKeyword;
    found.untransliterated =
        found.untransliterated || keyword->untransliterated == query.untransliterated;
  }
  if (found.exact != Tier::ExactKeyword && named.heading != nullptr &&
      named.heading->folded == query.folded) {
    found.exact = Tier::ExactHeading;
    found.untransliterated = named.heading->untransliterated == query.untransliterated;
  }
  found.words.resize(query.words.size());
  for (std::size_t q = 0; q < query.words.size(); ++q) {
    WordFound& word = found.words[q];
    word.names = {};
    for (const Folding* keyword : named.keywords) {
      const WordMatch match = MatchWord(query.words[q], keyword->words, true);
      if (Better(match, word.names)) word.names = match;
    }
    if (named.heading != nullptr) {
      const WordMatch match = MatchWord(query.words[q], named.heading->words, true);
      word.inHeading = match.found;
      if (Better(match, word.names)) word.names = match;
    }
  }
  found.headingWords = named.heading != nullptr ? named.heading->plainWords : 0;
}

Rank RankOf(const Found& found) {
  Rank rank;
  const std::size_t most = found.Count();
  bool inText = false;
  bool inLinked = false;
  bool inHeading = true;
  bool defined = true;
  for (const WordFound& word : found.words) {
    if (!word.Found()) continue;
    inHeading = inHeading && word.inHeading;
    if (word.names.found) {
      rank.edits += word.names.edits;
      rank.wholeWords += word.names.whole ? 1 : 0;
      continue;
    }
    if (word.linked.found) {
      inLinked = true;
      rank.wholeWords += word.linked.whole || word.text.whole ? 1 : 0;
    } else {
      inText = true;
      rank.wholeWords += word.text.whole ? 1 : 0;
      defined = defined && word.term;
    }
  }
  const bool exact = found.exact != Tier::Text && most == found.words.size();
  if (exact) {
    rank.tier = found.exact;
    rank.untransliterated = found.untransliterated;
  } else if (inLinked) {
    rank.tier = Tier::Linked;
  } else if (inText) {
    rank.tier = Tier::Text;
  } else {
    rank.tier = rank.edits == 0 ? Tier::Names : Tier::NearNames;
  }
  if (rank.tier <= Tier::NearNames) {
    rank.field = inHeading ? 0 : 1;
    rank.length = found.headingWords;
  } else {
    rank.field = defined ? 0 : 1;
    rank.length = found.textLength;
  }
  return rank;
}

}  // namespace helpforge::lookup
