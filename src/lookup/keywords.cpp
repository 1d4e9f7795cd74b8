// Finding a keyword as a person types it: case and accents do not count.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "lookup/lookup.h"
#include "text/terminal.h"
#include "text/utf8.h"

namespace helpforge::lookup {
namespace {

// U+00C0 to U+00FF folded: the base letter, two letters for the ligatures, and the character
// itself (empty) for the signs and letters without a Latin base.
constexpr std::array<std::u32string_view, 64> Latin1Folds = {
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae",     U"c",   // À to Ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",      U"i",   // È to Ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",      U"",    // Ð to ×
    U"o", U"u", U"u", U"u", U"u", U"y", U"\u00FE", U"ss",  // Ø to ß
    U"a", U"a", U"a", U"a", U"a", U"a", U"ae",     U"c",   // à to ç
    U"e", U"e", U"e", U"e", U"i", U"i", U"i",      U"i",   // è to ï
    U"d", U"n", U"o", U"o", U"o", U"o", U"o",      U"",    // ð to ÷
    U"o", U"u", U"u", U"u", U"u", U"y", U"",       U"y",   // ø to ÿ
};

// U+0100 to U+017F (Latin Extended-A, capital and small letter in turn): the base letter.
constexpr std::string_view LatinExtendedAFolds =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(LatinExtendedAFolds.size() == 0x80);

void AppendFolded(std::u32string& out, char32_t c) {
  // Latin, Greek and Cyrillic capitals that lie 0x20 below their small letters.
  if ((c >= U'A' && c <= U'Z') || (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F)) {
    out += static_cast<char32_t>(c + 0x20);
  } else if (c >= 0xC0 && c <= 0xFF) {
    const std::u32string_view fold = Latin1Folds[c - 0xC0];
    if (fold.empty()) {
      out += c;
    } else {
      out += fold;
    }
  } else if (c >= 0x100 && c <= 0x17F) {
    out += static_cast<char32_t>(LatinExtendedAFolds[c - 0x100]);
  } else if (c >= 0x400 && c <= 0x40F) {
    out += static_cast<char32_t>(c + 0x50);  // Ѐ to Џ
  } else {
    out += c;
  }
}

// The stored keyword folded into `out`, which a caller going through the index reuses.
void FoldKeyword(const CodePage& codePage, std::string_view bytes, std::u32string& out) {
  out.clear();
  for (const char byte : bytes)
    AppendFolded(out, codePage.CodePoint(static_cast<std::uint8_t>(byte)));
}

// Levenshtein distance, in one row.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::u32string FoldedText(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const char32_t c : text)
    AppendFolded(out, c);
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
  const std::u32string wanted = FoldedText(text::DecodeUtf8(word));
  Match exact{true, {}};
  Match prefix{false, {}};
  std::u32string keyword;
  for (std::size_t entry = 0; entry < index.entries.size(); ++entry) {
    FoldKeyword(codePage, index.entries[entry].keyword, keyword);
    if (keyword == wanted) {
      exact.entries.push_back(entry);
    } else if (exact.entries.empty() && keyword.starts_with(wanted)) {
      prefix.entries.push_back(entry);
    }
  }
  return exact.entries.empty() ? prefix : exact;
}

std::vector<std::string> ClosestKeywords(const document::HelpFile& file, const CodePage& codePage,
                                         std::string_view word, std::size_t most) {
  const document::Index& index = file.index;
  const std::u32string wanted = FoldedText(text::DecodeUtf8(word));
  struct Near {
    std::size_t distance;
    bool prefix;  // at the same distance, a keyword that starts with the word comes first
    std::size_t entry;
  };
  std::vector<Near> near;
  near.reserve(index.groups.size());
  std::u32string keyword;
  // One keyword per group: a group's members share it.
  for (const document::IndexGroup& group : index.groups) {
    const auto begin = index.entries.begin() + static_cast<std::ptrdiff_t>(group.first);
    if (std::none_of(begin, begin + static_cast<std::ptrdiff_t>(group.count),
                     [&](const document::IndexEntry& entry) { return file.HasText(entry.topic); }))
      continue;
    FoldKeyword(codePage, index.entries[group.first].keyword, keyword);
    const bool prefix = keyword.starts_with(wanted);
    const std::size_t distance =
        prefix ? keyword.size() - wanted.size() : EditDistance(wanted, keyword);
    near.push_back({distance, prefix, group.first});
  }
  const std::size_t kept = std::min(most, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(kept), near.end(),
                    [](const Near& a, const Near& b) {
                      if (a.distance != b.distance) return a.distance < b.distance;
                      if (a.prefix != b.prefix) return a.prefix;
                      return a.entry < b.entry;
                    });
  std::vector<std::string> closest;
  for (std::size_t k = 0; k < kept; ++k)
    closest.push_back(KeywordText(codePage, index.entries[near[k].entry].keyword));
  return closest;
}

}  // namespace helpforge::lookup
