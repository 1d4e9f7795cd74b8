#include "text/matching.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <utility>

namespace helpforge::text {
namespace {

// "ß" as "ss" and the transliterations, over text folded for case and accents. One pass does
// both: an "s" that "ß" gives starts no transliteration. Where no "ß" stands the text only
// shrinks, so it is done in place.
void Transliterate(std::u32string& light) {
  if (light.find(U'ß') != std::u32string::npos) {
    std::u32string out;
    out.reserve(light.size() + 4);
    for (std::size_t at = 0; at < light.size(); ++at) {
      const char32_t c = light[at];
      if (c == U'ß') {
        out += U"ss";
        continue;
      }
      out += c;
      if ((c == U'a' || c == U'o' || c == U'u') && at + 1 < light.size() && light[at + 1] == U'e')
        ++at;
    }
    light = std::move(out);
    return;
  }
  std::size_t kept = 0;
  for (std::size_t at = 0; at < light.size(); ++at) {
    const char32_t c = light[at];
    light[kept++] = c;
    if ((c == U'a' || c == U'o' || c == U'u') && at + 1 < light.size() && light[at + 1] == U'e')
      ++at;
  }
  light.resize(kept);
}

}  // namespace

namespace detail {

void AppendFoldedBeyondAscii(std::u32string& out, char32_t c) {
  // A canonical decomposition is at most four code points; the room is for safety.
  std::array<utf8proc_int32_t, 16> parts{};
  int boundClass = 0;
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(c), parts.data(), parts.size(),
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK), &boundClass);
  // A value utf8proc refuses (beyond U+10FFFF) is compared as it is.
  if (count < 0 || static_cast<std::size_t>(count) > parts.size()) {
    out += c;
    return;
  }
  for (utf8proc_ssize_t k = 0; k < count; ++k) {
    const auto lower = static_cast<char32_t>(utf8proc_tolower(parts[static_cast<std::size_t>(k)]));
    // Greek's lower case has a sigma for the end of a word, which "ΛΟΓΟΣ" lowered one letter
    // at a time does not give: both are one letter as case does not count.
    out += lower == U'ς' ? U'σ' : lower;
  }
}

bool IsWordCharacterBeyondAscii(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

}  // namespace detail

std::u32string CaseAndAccentFolded(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const char32_t c : text)
    AppendCaseAndAccentFolded(out, c);
  return out;
}

std::u32string Folded(std::u32string_view text) {
  std::u32string out = CaseAndAccentFolded(text);
  Transliterate(out);
  return out;
}

std::vector<Word> Words(std::u32string_view text) {
  std::vector<Word> words;
  const auto seen = [&](std::u32string_view folded, std::size_t begin, std::size_t end,
                        bool compound) {
    words.push_back({begin, end, std::u32string(folded), compound});
  };
  WordScanner scanner;
  for (std::size_t at = 0; at < text.size(); ++at)
    scanner.Feed(text[at], at, seen);
  scanner.Finish(text.size(), seen);
  return words;
}

std::vector<Word> TypedWords(std::u32string_view text) {
  std::vector<Word> words = Words(text);
  // A compound follows its parts: they are the words just before it that lie within it.
  std::vector<Word> typed;
  typed.reserve(words.size());
  for (Word& word : words) {
    if (word.compound) {
      while (!typed.empty() && typed.back().begin >= word.begin)
        typed.pop_back();
    }
    typed.push_back(std::move(word));
  }
  return typed;
}

std::size_t EditDistance(std::u32string_view a, std::u32string_view b, std::size_t bound) {
  if (a.size() > b.size()) std::swap(a, b);
  const std::size_t beyond = bound + 1;
  if (b.size() - a.size() > bound) return beyond;
  // One row of the table over the shorter word, and of it only the band within `bound` of the
  // diagonal: a cell outside it is beyond already, so a long word costs its length, not its
  // square. The cells the band leaves hold `beyond`.
  std::vector<std::size_t> row(a.size() + 1, beyond);
  for (std::size_t i = 0; i <= std::min(a.size(), bound); ++i)
    row[i] = i;
  for (std::size_t j = 1; j <= b.size(); ++j) {
    const std::size_t from = j > bound ? j - bound : 1;
    const std::size_t to = std::min(a.size(), j + bound);
    std::size_t diagonal = row[from - 1];
    row[from - 1] = from == 1 ? std::min(j, beyond) : beyond;
    std::size_t least = row[from - 1];
    for (std::size_t i = from; i <= to; ++i) {
      const std::size_t above = row[i];
      const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[i] = std::min({above + 1, row[i - 1] + 1, substitution, beyond});
      diagonal = above;
      least = std::min(least, row[i]);
    }
    // Every path goes through this row: none can come back within the bound.
    if (least > bound) return beyond;
  }
  return row[a.size()];
}

std::size_t Tolerance(std::u32string_view folded) {
  if (folded.size() < 4) return 0;
  return folded.size() < 7 ? 1 : 2;
}

}  // namespace helpforge::text
