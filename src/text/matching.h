// Finding text as a person types it, one rule for the terminal's lookup and the site's search:
// the fold that makes "Aufzaehlungstyp" and "Aufzählungstyp" one word, the split of a text into
// words, and the edit distance that forgives a typo, with the tolerance a word's length earns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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
  bool compound = false;  // words joined by hyphens, as one
};
// Every character that is not a letter or a digit ends a word: "TToggle.HandleInput" is
// "ttoggle" and "handleinput". The same words as splitting `Folded(text)`. Words joined by
// single hyphens stand also as one, after them: "run-time" is "run", "time" and the compound
// "runtime", so that either spelling finds the other.
std::vector<Word> Words(std::u32string_view text);
// What is typed: the same words, but words joined by hyphens only as their compound, since
// "run-time" typed means the one word.
std::vector<Word> TypedWords(std::u32string_view text);

namespace detail {
void AppendFoldedBeyondAscii(std::u32string& out, char32_t c);
bool IsWordCharacterBeyondAscii(char32_t c);
}  // namespace detail

// Case and accents folded off one character, which may fold to none (a mark) or several.
inline void AppendCaseAndAccentFolded(std::u32string& out, char32_t c) {
  if (c < 0x80) {
    out += c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
  } else {
    detail::AppendFoldedBeyondAscii(out, c);
  }
}
inline bool IsWordCharacter(char32_t c) {
  if (c < 0x80)
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  if (c >= 0x2500 && c <= 0x25FF) return false;  // frames, shades and shapes
  return detail::IsWordCharacterBeyondAscii(c);
}

// The words of a text as its characters come, without a list: `seen(folded, begin, end,
// compound)` for each word as `Words` gives them, its folded text valid for the call only.
// Positions are what the caller gives with each character.
class WordScanner {
 public:
  template <class Seen>
  void Feed(char32_t c, std::size_t at, Seen&& seen) {
    if (c < 0x80) {
      const char32_t lower = c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
      Take(lower, at, seen);
      return;
    }
    // Frames and shades, which DOS help draws with, are signs that fold to themselves.
    if (c >= 0x2500 && c <= 0x25FF) {
      Take(c, at, seen);
      return;
    }
    character_.clear();
    detail::AppendFoldedBeyondAscii(character_, c);
    for (const char32_t f : character_)
      Take(f, at, seen);
  }
  // A run of ASCII letters and digits, `at` the place of its first: the same as feeding each,
  // without the walk through the general case for every one.
  template <class Seen>
  void FeedAsciiWord(std::string_view run, std::size_t at, Seen&& seen) {
    if (run.empty()) return;
    StartWord(at, seen);
    for (const char byte : run) {
      const char32_t f = byte >= 'A' && byte <= 'Z' ? static_cast<char32_t>(byte - 'A' + 'a')
                                                    : static_cast<char32_t>(byte);
      if (f != U'e' || !TakesE(last_)) folded_ += f;
      last_ = f;
    }
  }
  template <class Seen>
  void Finish(std::size_t at, Seen&& seen) {
    EndWord(at, seen);
    EndChain(seen);
  }

 private:
  static constexpr bool TakesE(char32_t c) { return c == U'a' || c == U'o' || c == U'u'; }

  // A word begins at `at` unless one goes on; a hyphen just before it joins it to the last.
  template <class Seen>
  void StartWord(std::size_t at, Seen&& seen) {
    if (inWord_) return;
    if (!hyphen_) EndChain(seen);
    hyphen_ = false;
    inWord_ = true;
    last_ = 0;
    begin_ = at;
  }
  template <class Seen>
  void Take(char32_t f, std::size_t at, Seen&& seen) {
    if (IsWordCharacter(f)) {
      StartWord(at, seen);
      // Transliterated as it grows ("ß" as "ss", the "e" after "a", "o", "u" dropped): what
      // `Folded` does to a whole text, without a second walk.
      if (f == U'ß') {
        folded_.append(U"ss");
      } else if (f != U'e' || !TakesE(last_)) {
        folded_ += f;
      }
      last_ = f;
      return;
    }
    const bool ended = inWord_;
    EndWord(at, seen);
    // One hyphen right after a word may join it to the next.
    if (f == U'-' && ended) {
      hyphen_ = true;
    } else {
      hyphen_ = false;
      EndChain(seen);
    }
  }
  template <class Seen>
  void EndWord(std::size_t at, Seen&& seen) {
    if (!inWord_) return;
    // The compound is the parts transliterated as one word: an "e" that starts a part after
    // one that ends in "a", "o" or "u" goes.
    seen(std::u32string_view(folded_), begin_, at, false);
    // A word that may start a compound keeps its letters by taking the buffer over, not by a
    // copy: most words start none.
    if (parts_ == 0) {
      chainBegin_ = begin_;
      std::swap(chain_, folded_);
    } else {
      chain_.append(folded_, folded_[0] == U'e' && TakesE(chainLast_) ? 1 : 0);
    }
    folded_.clear();
    chainLast_ = last_;
    ++parts_;
    end_ = at;
    inWord_ = false;
  }
  template <class Seen>
  void EndChain(Seen&& seen) {
    if (parts_ > 1) seen(std::u32string_view(chain_), chainBegin_, end_, true);
    parts_ = 0;
    hyphen_ = false;
  }

  std::u32string character_;  // what one character beyond ASCII folds to
  std::u32string folded_;     // the word so far, folded and transliterated
  bool inWord_ = false;
  char32_t last_ = 0;  // the word's last character, case and accents folded
  std::size_t begin_ = 0;
  std::u32string chain_;  // the words joined by hyphens so far, as one
  char32_t chainLast_ = 0;
  std::size_t chainBegin_ = 0;
  std::size_t end_ = 0;
  std::size_t parts_ = 0;
  bool hyphen_ = false;  // a hyphen right after the last word
};

// The Levenshtein distance of `a` and `b` (an insertion, a deletion or a substitution count one
// each) where it is at most `bound`, else `bound + 1`: the work stops as soon as no path can
// stay within the bound.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b, std::size_t bound);

// The edits a folded query word may be away from a word it finds: none below 4 letters, where
// one edit makes another common word, 1 for 4 to 6, 2 from 7.
std::size_t Tolerance(std::u32string_view folded);

}  // namespace helpforge::text
