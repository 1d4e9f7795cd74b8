#include "writing/start_topics.h"

#include <algorithm>
#include <span>
#include <vector>

#include "codepage/codepage.h"
#include "text/matching.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::writing {
namespace {

using FoldedWords = std::vector<std::u32string>;

FoldedWords WordsOf(std::string_view utf8) {
  FoldedWords words;
  // The words as they stand: a hyphenated compound is no word of its own here.
  for (text::Word& word : text::Words(text::DecodeUtf8(utf8))) {
    if (!word.compound) words.push_back(std::move(word.folded));
  }
  return words;
}

// The table's words folded, once for the run.
const std::array<FoldedWords, StartTable.size()>& FoldedTable() {
  static const std::array<FoldedWords, StartTable.size()> table = [] {
    std::array<FoldedWords, StartTable.size()> folded;
    for (std::size_t e = 0; e < StartTable.size(); ++e)
      folded[e] = WordsOf(StartTable[e].words);
    return folded;
  }();
  return table;
}

// The letters the table's words begin with, folded.
const std::u32string& FirstLetters() {
  static const std::u32string letters = [] {
    std::u32string first;
    for (const FoldedWords& entry : FoldedTable()) {
      if (first.find(entry.front().front()) == std::u32string::npos)
        first.push_back(entry.front().front());
    }
    return first;
  }();
  return letters;
}

// Whether the fold of `utf8` may begin with words of the table, told before folding it: every
// heading and keyword is asked, and few of them begin with a letter the table's words begin
// with. An ASCII letter folds to its lower case (a transliteration only joins the letters after
// it), an ASCII character that is no letter or digit parts words, and any other character is
// left to the fold itself.
bool MayBeginWithTheTable(std::string_view utf8) {
  for (const char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    const auto lower = static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
      return FirstLetters().find(lower) != std::u32string::npos;
  }
  return false;
}

enum class Match : std::uint8_t { None, Whole, Begins };

Match Compare(const FoldedWords& words, const FoldedWords& entry) {
  if (words.size() < entry.size() || !std::equal(entry.begin(), entry.end(), words.begin()))
    return Match::None;
  return words.size() == entry.size() ? Match::Whole : Match::Begins;
}

// The first topic found for a role in each way, in the order they count.
struct Found {
  std::optional<std::uint16_t> keyword;
  std::optional<std::uint16_t> wholeHeading;
  std::optional<std::uint16_t> headingStart;

  std::optional<std::uint16_t> Best() const {
    if (keyword) return keyword;
    return wholeHeading ? wholeHeading : headingStart;
  }
};

void Keep(std::optional<std::uint16_t>& found, std::uint16_t topic) {
  if (!found || topic < *found) found = topic;
}

// A topic that can lead a reader somewhere: it has text, and more than a placeholder's.
bool Candidate(const document::HelpFile& file, const document::Facts& facts, std::uint16_t topic) {
  return file.HasText(topic) && facts.Known(topic) && !facts.Placeholder(topic);
}

void ByWords(const document::HelpFile& file, const document::Facts& facts,
             std::array<Found, 2>& found) {
  const auto& table = FoldedTable();
  for (const document::IndexEntry& entry : file.index.entries) {
    if (!Candidate(file, facts, entry.topic)) continue;
    const std::string keyword = file.codePage->ToUtf8(entry.keyword);
    if (!MayBeginWithTheTable(keyword)) continue;
    const FoldedWords words = WordsOf(keyword);
    for (std::size_t e = 0; e < table.size(); ++e) {
      if (Compare(words, table[e]) == Match::Whole)
        Keep(found[static_cast<std::size_t>(StartTable[e].role)].keyword, entry.topic);
    }
  }
  for (const std::uint16_t topic : file.topics) {
    const std::string& heading = facts.HeadingOf(topic).text;
    if (!Candidate(file, facts, topic) || !MayBeginWithTheTable(heading)) continue;
    const FoldedWords words = WordsOf(heading);
    for (std::size_t e = 0; e < table.size(); ++e) {
      Found& role = found[static_cast<std::size_t>(StartTable[e].role)];
      const Match match = Compare(words, table[e]);
      if (match == Match::Whole) Keep(role.wholeHeading, topic);
      if (match == Match::Begins) Keep(role.headingStart, topic);
    }
  }
}

std::optional<std::uint16_t> ByLinks(const document::HelpFile& file, const document::Facts& facts) {
  if (file.topics.empty()) return std::nullopt;
  const std::size_t others = file.topics.size() - 1;
  std::optional<std::uint16_t> best;
  std::size_t most = 0;
  const std::size_t window = std::min(ContentsWindow, file.topics.size());
  for (const std::uint16_t topic : std::span(file.topics).first(window)) {
    const std::span<const std::uint16_t> links = facts.LinksOf(topic);
    const auto reach = static_cast<std::size_t>(
        links.size() - static_cast<std::size_t>(std::count(links.begin(), links.end(), topic)));
    if (reach > most) {
      most = reach;
      best = topic;
    }
  }
  if (most < ContentsLeast || most * ContentsShare < others) return std::nullopt;
  return best;
}

}  // namespace

Start StartTopics(const document::HelpFile& file, const document::Facts& facts) {
  std::array<Found, 2> found;
  ByWords(file, facts, found);
  Start start{found[static_cast<std::size_t>(StartRole::Contents)].Best(),
              found[static_cast<std::size_t>(StartRole::Welcome)].Best()};
  if (!start.contents) start.contents = ByLinks(file, facts);
  return start;
}

bool OnlyStartWords(std::string_view heading) {
  const FoldedWords words = WordsOf(heading);
  const auto& table = FoldedTable();
  return std::any_of(table.begin(), table.end(), [&](const FoldedWords& entry) {
    return Compare(words, entry) == Match::Whole;
  });
}

std::string TitleUtf8(const document::HelpFile& file, std::string_view given,
                      const document::Facts& facts, const Start& start) {
  if (!given.empty()) return std::string(given);
  if (file.titleSource == document::TitleSource::FirstTag || !start.contents)
    return TitleUtf8(file);
  // A heading that the facts made of a text's first sentence, for want of a title line, names
  // the topic only in a list.
  const document::Heading& heading = facts.HeadingOf(*start.contents);
  if (heading.bytes.Empty() || heading.text.empty() || OnlyStartWords(heading.text))
    return TitleUtf8(file);
  return heading.text;
}

}  // namespace helpforge::writing
