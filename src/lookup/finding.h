// How the lookup finds topics from what was typed: the README's "How finding works" over the
// text room's fold, words and edit distance, with the tiers a search ranks its hits in. It
// sees keywords, headings and texts as characters, never a help file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/matching.h"

namespace helpforge::lookup {

// A text as it is compared: whole, folded both ways, and its folded words.
struct Folding {
  explicit Folding(std::u32string_view text);
  Folding(std::u32string_view text, const std::vector<text::Word>& split);
  std::u32string folded;
  std::u32string untransliterated;    // `CaseAndAccentFolded`
  std::vector<std::u32string> words;  // compounds too
  std::size_t plainWords = 0;         // the words but compounds, the text's length in words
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
  Linked,            // the words the names lack in the text of links that lead to the topic
  Text,              // some word only in the text
};

struct Rank {
  Tier tier = Tier::Text;
  bool untransliterated = false;  // an exact name equal before transliteration: first of its tier
  // 0 where the words stand where the topic names or defines them: in the tiers of names its
  // heading holds every word; in the others every word the names lack starts a line of the
  // text as a term (a table's first cell, a declaration) or stands in the linked text.
  std::size_t field = 1;
  std::size_t wholeWords = 0;
  std::size_t edits = 0;
  std::size_t length = 0;  // the heading's words in the tiers of names, else the text's characters
};
// Better first, key by key: the tier, an untransliterated exact name, the field, more words
// matched whole, fewer edits, the shorter length; the caller breaks a tie by topic number.
bool Before(const Rank& a, const Rank& b);

// A topic as the search sees it: its keywords and its heading.
struct Named {
  std::vector<const Folding*> keywords;
  const Folding* heading = nullptr;
};

// Where each word of a query was found in one topic.
struct WordFound {
  WordMatch names;         // the best in its keywords and heading
  bool inHeading = false;  // the heading holds it
  WordMatch text;          // in its text, as it stands or begun
  bool term = false;       // a term its text defines
  WordMatch linked;        // in the text of a link that leads to it
  bool Found() const { return names.found || text.found || linked.found; }
};

// What the search knows of one topic after reading it and every text that links to it.
struct Found {
  Tier exact = Tier::Text;  // ExactKeyword or ExactHeading where the whole query is a name
  bool untransliterated = false;
  std::vector<WordFound> words;  // by query word
  std::size_t headingWords = 0;
  std::size_t textLength = 0;  // its text's characters
  std::size_t Count() const;   // the query's words found
};

// How the topic's names meet the query: the exact tiers and each word's match there; what
// `found` knows of the words from elsewhere stays.
void MatchNames(const Query& query, const Named& named, Found& found);

// The rank of a topic from what was found of it, over the query's words it holds: all of
// them, or where no topic holds all, the most words any topic holds.
Rank RankOf(const Found& found);

}  // namespace helpforge::lookup
