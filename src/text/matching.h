// Finding text as a person types it, one rule for the terminal's lookup and the site's search:
// the fold that makes "Aufzaehlungstyp" and "Aufzählungstyp" one word, the split of a text into
// words, and the edit distance that forgives a typo, with the tolerance a word's length earns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace helpforge::text {

// The text compared: canonical decomposition (NFD) with every combining mark dropped, lower
// case (the final sigma as the other), then "ß" as "ss" and, left to right, "ae", "oe" and
// "ue" as "a", "o" and "u", so that a German word typed without its umlauts folds as the word
// with them ("Straße" and "Strasse" are "strasse"). Applied to both sides, for every file
// whatever its language.
std::u32string Folded(std::u32string_view text);
// Case and accents only: how an exact match that needed no transliteration is told apart.
std::u32string CaseAndAccentFolded(std::u32string_view text);

// A word of a text: a run of letters and digits (Unicode's letters and numbers; a combining
// mark goes on the word it follows). `begin` and `end` are code points of the text given.
struct Word {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::u32string folded;  // never empty
};
// Every character that is not a letter or a digit ends a word: "TToggle.HandleInput" is
// "ttoggle" and "handleinput". The same words as splitting `Folded(text)`.
std::vector<Word> Words(std::u32string_view text);

// The Levenshtein distance of `a` and `b` (an insertion, a deletion or a substitution count one
// each) where it is at most `bound`, else `bound + 1`: the work stops as soon as no path can
// stay within the bound.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b, std::size_t bound);

// The edits a folded query word may be away from a word it finds: none below 4 letters, where
// one edit makes another common word, 1 for 4 to 6, 2 from 7.
std::size_t Tolerance(std::u32string_view folded);

}  // namespace helpforge::text
