// Finding a keyword as a person types it: case, accents and the German transliterations do not
// count, and a suggestion after a miss is one a typo away.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "lookup/finding.h"
#include "lookup/lookup.h"
#include "text/terminal.h"
#include "text/utf8.h"

namespace helpforge::lookup {

std::u32string KeywordCharacters(const CodePage& codePage, std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (const char byte : bytes)
    out += codePage.CodePoint(static_cast<std::uint8_t>(byte));
  return out;
}

std::string OneLine(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    switch (ch) {
      case '\t':
        out += "\u25CB";
        break;
      case '\n':
        out += "\u25D9";
        break;
      case '\r':
        out += "\u266A";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

std::string KeywordText(const CodePage& codePage, std::string_view bytes) {
  return OneLine(codePage.ToUtf8(bytes));
}

std::string ShownWord(std::string_view utf8) {
  return text::TerminalText(utf8, text::Keep::Utf8Characters);
}

Match FindKeyword(const document::Index& index, const CodePage& codePage, std::string_view word) {
  const Query query = Typed(word);
  Match exact{true, {}};
  std::vector<std::size_t> transliterated;  // exact only once "ae" is "a": after the others
  Match prefix{false, {}};
  for (std::size_t entry = 0; entry < index.entries.size(); ++entry) {
    const std::u32string keyword = KeywordCharacters(codePage, index.entries[entry].keyword);
    const std::u32string folded = text::Folded(keyword);
    if (folded == query.folded) {
      const bool asTyped = text::CaseAndAccentFolded(keyword) == query.untransliterated;
      (asTyped ? exact.entries : transliterated).push_back(entry);
    } else if (folded.starts_with(query.folded)) {
      prefix.entries.push_back(entry);
    }
  }
  exact.entries.insert(exact.entries.end(), transliterated.begin(), transliterated.end());
  return exact.entries.empty() ? prefix : exact;
}

std::vector<std::string> ClosestKeywords(const document::HelpFile& file, const CodePage& codePage,
                                         std::string_view word, std::size_t most) {
  const document::Index& index = file.index;
  const Query query = Typed(word);
  struct Near {
    Rank rank;
    std::size_t length;  // at the same rank, the keyword that adds fewest letters comes first
    std::size_t entry;
  };
  std::vector<Near> near;
  const std::vector<std::u32string> noText;
  const TextWords none = [&]() -> const std::vector<std::u32string>& { return noText; };
  // One keyword per group: a group's members share it.
  for (const document::IndexGroup& group : index.groups) {
    const auto begin = index.entries.begin() + static_cast<std::ptrdiff_t>(group.first);
    if (std::none_of(begin, begin + static_cast<std::ptrdiff_t>(group.count),
                     [&](const document::IndexEntry& entry) { return file.HasText(entry.topic); }))
      continue;
    const Folding keyword(KeywordCharacters(codePage, index.entries[group.first].keyword));
    Rank rank;
    if (RankOf(query, Named{{&keyword}, nullptr}, none, rank))
      near.push_back({rank, keyword.folded.size(), group.first});
  }
  const std::size_t kept = std::min(most, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(kept), near.end(),
                    [](const Near& a, const Near& b) {
                      if (Before(a.rank, b.rank)) return true;
                      if (Before(b.rank, a.rank)) return false;
                      if (a.length != b.length) return a.length < b.length;
                      return a.entry < b.entry;
                    });
  std::vector<std::string> closest;
  for (std::size_t k = 0; k < kept; ++k)
    closest.push_back(KeywordText(codePage, index.entries[near[k].entry].keyword));
  return closest;
}

}  // namespace helpforge::lookup
