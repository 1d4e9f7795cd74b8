// Finding a keyword as a person types it: case, accents and the German transliterations do not
// count, and a suggestion after a miss is one a typo away.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "lookup/finding.h"
#include "lookup/lookup.h"
#include "text/terminal.h"
#include "text/utf8.h"

namespace helpforge::lookup {

// One code point for each byte, so the result is as long as `bytes`. The cast matters where char
// is signed: byte 0xE4 would otherwise reach CodePoint as a negative value.
std::u32string KeywordCharacters(const CodePage& codePage, std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (const char byte : bytes)
    out += codePage.CodePoint(static_cast<std::uint8_t>(byte));
  return out;
}

// Swaps each tab, LF and CR for a visible glyph, so "a\tb" becomes "a○b" and a list row cannot
// break. Going byte by byte is sound in UTF-8, where the bytes of a multibyte character are all
// 0x80 or above.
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

// The conversion comes first, so a control character that ToUtf8 lets through still becomes a
// glyph.
std::string KeywordText(const CodePage& codePage, std::string_view bytes) {
  return OneLine(codePage.ToUtf8(bytes));
}

std::string ShownWord(std::string_view utf8) {
  return text::TerminalText(utf8, text::Keep::Utf8Characters);
}

std::u32string ShownKeywordCharacters(const CodePage& codePage, std::string_view bytes) {
  return KeywordCharacters(codePage, document::ShownKeyword(bytes));
}

namespace {

// Whether the query is a method keyword's two names, in either order and between any signs
// (`TPanel.Paint`, `TPanel Paint`, `Paint TPanel`, `Paint,TPanel` for `Paint,TPanel`).
bool NamesMethod(const Query& query, const document::MethodNames& method,
                 const CodePage& codePage) {
  if (query.words.size() != 2) return false;
  const std::u32string name = text::Folded(KeywordCharacters(codePage, method.method));
  const std::u32string object = text::Folded(KeywordCharacters(codePage, method.object));
  return (query.words[0] == object && query.words[1] == name) ||
         (query.words[0] == name && query.words[1] == object);
}

}  // namespace

Match FindKeyword(const document::Index& index, const CodePage& codePage, std::string_view word) {
  const Query query = Typed(word);
  Match exact{true, {}};
  std::vector<std::size_t> transliterated;  // exact only once "ae" is "a": after the others
  Match prefix{false, {}};
  for (std::size_t entry = 0; entry < index.entries.size(); ++entry) {
    const std::string& stored = index.entries[entry].keyword;
    const document::MethodNames method = document::MethodKeyword(stored);
    const std::u32string keyword = method.Empty() ? KeywordCharacters(codePage, stored)
                                                  : ShownKeywordCharacters(codePage, stored);
    const std::u32string folded = text::Folded(keyword);
    if (!method.Empty() && NamesMethod(query, method, codePage)) {
      exact.entries.push_back(entry);
    } else if (folded == query.folded) {
      const bool asTyped = text::CaseAndAccentFolded(keyword) == query.untransliterated;
      (asTyped ? exact.entries : transliterated).push_back(entry);
    } else if (folded.starts_with(query.folded) ||
               (!method.Empty() &&
                text::Folded(KeywordCharacters(codePage, stored)).starts_with(query.folded))) {
      // A method's keyword starts with its own name as stored (`Paint` for `Paint,TPanel`).
      prefix.entries.push_back(entry);
    }
  }
  exact.entries.insert(exact.entries.end(), transliterated.begin(), transliterated.end());
  return exact.entries.empty() ? prefix : exact;
}

std::vector<std::string> ClosestKeywords(const document::HelpFile& file, const CodePage& codePage,
                                         std::string_view word, std::size_t most) {
  std::vector<std::string> closest;
  for (const std::size_t entry : ClosestGroups(file, codePage, word, most))
    closest.push_back(
        KeywordText(codePage, document::ShownKeyword(file.index.entries[entry].keyword)));
  return closest;
}

std::vector<std::size_t> ClosestGroups(const document::HelpFile& file, const CodePage& codePage,
                                       std::string_view word, std::size_t most) {
  const document::Index& index = file.index;
  const Query query = Typed(word);
  struct Near {
    Rank rank;
    std::size_t length;  // at the same rank, the keyword that adds fewest letters comes first
    std::size_t entry;
  };
  std::vector<Near> near;
  // One keyword per group: a group's members share it.
  for (const document::IndexGroup& group : index.groups) {
    const auto begin = index.entries.begin() + static_cast<std::ptrdiff_t>(group.first);
    if (std::none_of(begin, begin + static_cast<std::ptrdiff_t>(group.count),
                     [&](const document::IndexEntry& entry) { return file.HasText(entry.topic); }))
      continue;
    const Folding keyword(ShownKeywordCharacters(codePage, index.entries[group.first].keyword));
    Found found;
    MatchNames(query, Named{{&keyword}, nullptr}, found);
    const bool named =
        found.exact != Tier::Text || (!query.words.empty() && found.Count() == query.words.size());
    if (named) near.push_back({RankOf(found), keyword.folded.size(), group.first});
  }
  const std::size_t kept = std::min(most, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(kept), near.end(),
                    [](const Near& a, const Near& b) {
                      if (Before(a.rank, b.rank)) return true;
                      if (Before(b.rank, a.rank)) return false;
                      if (a.length != b.length) return a.length < b.length;
                      return a.entry < b.entry;
                    });
  std::vector<std::size_t> closest;
  for (std::size_t k = 0; k < kept; ++k)
    closest.push_back(near[k].entry);
  return closest;
}

}  // namespace helpforge::lookup
