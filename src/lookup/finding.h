// How the lookup finds topics from what was typed: the README's "How finding works" over the
// text room's fold, words and edit distance, with the tiers a search ranks its hits in. It
// sees keywords, headings and texts as characters, never a help file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/matching.h"

namespace helpforge::lookup {

// A text as it is compared: whole, folded both ways, and its folded words.
struct Folding {
  explicit Folding(std::u32string_view text);
  std::u32string folded;
  std::u32string untransliterated;  // `CaseAndAccentFolded`
  std::vector<std::u32string> words;
};

// What was typed, folded once.
using Query = Folding;
Query Typed(std::string_view utf8);

// How one query word met a topic's words.
struct WordMatch {
  bool found = false;
  std::size_t edits = 0;
  bool whole = false;  // the word itself, not a longer one it starts or a near one
};

// The best match of a query word among `words`: the word itself, a word it starts, or (where
// `fuzzy`) a word within its tolerance, fewest edits first.
WordMatch MatchWord(std::u32string_view query, const std::vector<std::u32string>& words,
                    bool fuzzy);

// The tiers of a hit, best first.
enum class Tier : std::uint8_t {
  ExactKeyword = 1,  // the whole query is a whole keyword
  ExactHeading,      // the whole query is the heading
  Names,             // every word in a keyword or the heading, as it stands or as a prefix
  NearNames,         // every word there, some within their tolerance
  Text,              // some word only in the text
};

struct Rank {
  Tier tier = Tier::Text;
  bool untransliterated = false;  // an exact name equal before transliteration: first of its tier
  std::size_t edits = 0;
  std::size_t wholeWords = 0;
};
// Better first: the tier, then fewer edits, then more words matched whole; the caller breaks a
// tie by topic number.
bool Before(const Rank& a, const Rank& b);

// A topic as the search sees it: its keywords and its heading.
struct Named {
  std::vector<const Folding*> keywords;
  const Folding* heading = nullptr;
};
// The folded words of a topic's text, asked for only when its names leave a query word
// unmatched: reading the text costs most.
using TextWords = std::function<const std::vector<std::u32string>&()>;

// The rank of `named` for `query` into `rank`, or false where it does not match.
bool RankOf(const Query& query, const Named& named, const TextWords& textWords, Rank& rank);

}  // namespace helpforge::lookup
