#include "document/language.h"

#include <algorithm>
#include <string>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "text/utf8.h"

namespace helpforge::document {
namespace {

// Each language's most frequent short words, by the order of `GuessedLanguages`. A word as
// common in two of them as "de", "la", "en" or "is" tells neither and stands in no list (a word
// far more common in one, as "die" is in German, is that one's). Pascal's reserved words
// ("and", "of", "to", "in", "not") stand in none: declarations in running text would read as
// English. Nor do single letters: Spanish "y" and Italian "e" are as often a parameter's name
// in a declaration or a formula.
constexpr std::array<std::string_view, GuessedLanguages.size()> Words = {
    "der die das den dem ein eine einem einen einer eines und ist sind nicht mit von "
    "für auf auch wird werden sich dass daß oder wenn kann nur noch bei nach aus über durch "
    "diese dieser dieses zum zur im kein keine",
    "the this that these those which are be been being it its you your from by as can will "
    "has have had were when there they than into only each any may must would should such "
    "other",
    "le les et est une des du qui pour dans pas sur par ce cette ces sont avec ou au aux être "
    "peut plus lorsque vous leur été elle ne nous",
    "el los las del por para su sus como más pero este esta estos esto puede cuando sin "
    "sobre también hay muy son ser está desde donde",
    "il che di non della delle dei degli nel nella alla allo gli questo questa questi anche "
    "più può viene essere dal dalla ad ed ma quando sono è per",
    "het een niet van dat met voor zijn worden wordt op aan bij ook naar deze uit maar wel dit "
    "er kunnen kan moet hebben heeft geen om tot nog waar wanneer door dan",
};

struct Word {
  std::string_view text;
  std::uint8_t language = 0;
  constexpr bool operator<(const Word& other) const { return text < other.text; }
};

constexpr std::size_t CountWords() {
  std::size_t count = 0;
  for (const std::string_view list : Words)
    count += static_cast<std::size_t>(std::count(list.begin(), list.end(), ' ')) + 1;
  return count;
}

// Every word of every list, sorted: found by a binary search, with no table built at run time.
constexpr auto SortedWords() {
  std::array<Word, CountWords()> all{};
  std::size_t n = 0;
  for (std::size_t language = 0; language < Words.size(); ++language) {
    const std::string_view list = Words[language];
    for (std::size_t at = 0;;) {
      const std::size_t end = std::min(list.find(' ', at), list.size());
      all[n++] = {list.substr(at, end - at), static_cast<std::uint8_t>(language)};
      if (end == list.size()) break;
      at = end + 1;
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

constexpr auto Table = SortedWords();

constexpr bool EachWordOnce() {
  for (std::size_t i = 1; i < Table.size(); ++i) {
    if (Table[i - 1].text == Table[i].text) return false;
  }
  return true;
}
static_assert(EachWordOnce(), "a word that two languages share tells them apart from neither");

// In UTF-8 bytes: a longer word is none of the lists', and is not kept whole.
constexpr std::size_t Longest() {
  std::size_t longest = 0;
  for (const Word& word : Table)
    longest = std::max(longest, word.text.size());
  return longest;
}
constexpr std::size_t LongestWord = Longest();

constexpr char32_t Folded(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1's capitals
  return c;
}

}  // namespace

void LanguageGuess::Read(const Topic& topic, const CodePage& codePage) {
  // The word so far, folded, as UTF-8: a word longer than any of the table's is none of them,
  // and only its end is looked for. Kept in place, as every character of a text passes here.
  std::array<char, LongestWord + 4> word{};
  std::size_t length = 0;
  bool tooLong = false;
  const auto finish = [&] {
    if (length == 0 && !tooLong) return;
    ++words_;
    if (!tooLong) {
      const std::string_view text(word.data(), length);
      const auto found = std::lower_bound(Table.begin(), Table.end(), Word{text});
      if (found != Table.end() && found->text == text) ++hits_[found->language];
    }
    length = 0;
    tooLong = false;
  };
  for (const Piece& piece : topic.pieces) {
    if (piece.kind != PieceKind::Text) continue;
    for (const char byte : topic.Bytes(piece)) {
      const char32_t c = codePage.CodePoint(static_cast<std::uint8_t>(byte));
      const bool letter =
          c < 0x80 ? (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   : IsLetterOrDigit(c);
      if (letter) {
        if (tooLong) continue;
        const char32_t folded = Folded(c);
        if (folded < 0x80) {
          word[length++] = static_cast<char>(folded);
        } else {
          length += text::EncodeUtf8(folded, word.data() + length);
        }
        tooLong = length > LongestWord;
        continue;
      }
      finish();
      if (Full()) return;
    }
    finish();
    if (Full()) return;
  }
}

std::string_view LanguageGuess::Language() const {
  std::size_t best = 0;
  std::uint32_t runnerUp = 0;
  for (std::size_t i = 1; i < hits_.size(); ++i) {
    if (hits_[i] > hits_[best]) {
      runnerUp = hits_[best];
      best = i;
    } else {
      runnerUp = std::max(runnerUp, hits_[i]);
    }
  }
  if (hits_[best] < MinimumHits || hits_[best] < 2 * runnerUp) return UnsureLanguage;
  return GuessedLanguages[best];
}

}  // namespace helpforge::document
