#include "document/facts.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <utility>

#include "codepage/codepage.h"
#include "text/utf8.h"

namespace helpforge::document {
namespace {

constexpr bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0xA0;
}

// The characters of one line of text: the bytes of text pieces only (code and markers are not
// part of a heading), decoded.
struct Line {
  std::vector<char32_t> chars;
  std::size_t begin = 0;  // byte offsets in the topic's text, the line end included
  std::size_t end = 0;
};

class LineReader {
 public:
  LineReader(const Topic& topic, const CodePage& codePage) : topic_(topic), codePage_(codePage) {}

  bool Next(Line& line) {
    if (at_ >= topic_.text.size()) return false;
    line.chars.clear();
    line.begin = at_;
    const std::string_view text = topic_.text;
    const std::vector<Piece>& pieces = topic_.pieces;
    for (; at_ < text.size(); ++at_) {
      const auto byte = static_cast<std::uint8_t>(text[at_]);
      if (byte == '\n') {
        ++at_;
        break;
      }
      if (byte == '\r') continue;
      // Pieces come in text order without overlapping: the text piece that may hold this byte
      // is the first that does not end before it. Markers and code are no characters.
      while (piece_ < pieces.size() && (pieces[piece_].kind != PieceKind::Text ||
                                        pieces[piece_].begin + pieces[piece_].length <= at_))
        ++piece_;
      if (piece_ == pieces.size() || pieces[piece_].begin > at_) continue;
      line.chars.push_back(codePage_.CodePoint(byte));
    }
    line.end = at_;
    return true;
  }

 private:
  const Topic& topic_;
  const CodePage& codePage_;
  std::size_t at_ = 0;
  std::size_t piece_ = 0;  // the first text piece that does not end before `at_`
};

bool IsUnderline(const Line& line) {
  bool drawn = false;
  for (const char32_t c : line.chars) {
    if (IsSpace(c)) continue;
    if (!IsHorizontalLine(c)) return false;
    drawn = true;
  }
  return drawn;
}

}  // namespace

// The characters an underline is drawn with: ASCII, the box-drawing horizontals and the half
// and full blocks.
bool IsHorizontalLine(char32_t c) {
  switch (c) {
    case '-':
    case '=':
    case '_':
    case 0x2500:  // ─
    case 0x2501:  // ━
    case 0x2504:  // ┄
    case 0x2505:  // ┅
    case 0x2508:  // ┈
    case 0x2509:  // ┉
    case 0x254C:  // ╌
    case 0x254D:  // ╍
    case 0x2550:  // ═
    case 0x2580:  // ▀
    case 0x2584:  // ▄
    case 0x2588:  // █
      return true;
    default:
      return false;
  }
}

bool IsFrameCharacter(char32_t c) {
  return IsSpace(c) || (c >= 0x2500 && c <= 0x25FF);
}

bool IsLetterOrDigit(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;   // Latin, but × and ÷
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387;              // Greek
  if (c >= 0x400 && c <= 0x52F) return c < 0x482 || c > 0x489;  // Cyrillic, but its signs
  if (c >= 0x5D0 && c <= 0x5EA) return true;                    // Hebrew
  if ((c >= 0x620 && c <= 0x64A) || (c >= 0x660 && c <= 0x669)) return true;  // Arabic
  if (c >= 0x1E00 && c <= 0x1EFF) return true;  // Latin extended additional (Vietnamese)
  return false;
}

namespace {

bool HasLetterOrDigit(const Line& line) {
  return std::any_of(line.chars.begin(), line.chars.end(), IsLetterOrDigit);
}

// A line's text without the frame around it, inner white space one blank, at most `most`
// characters; `cut` tells whether there was more.
std::vector<char32_t> LineText(const Line& line, std::size_t most, bool& cut) {
  auto first = std::find_if_not(line.chars.begin(), line.chars.end(), IsFrameCharacter);
  auto last = std::find_if_not(line.chars.rbegin(), line.chars.rend(), IsFrameCharacter).base();
  std::vector<char32_t> kept;
  cut = false;
  for (auto it = first; it != last; ++it) {
    // Inner white space is one space: columns laid out with TABs mean nothing in a title.
    if (IsSpace(*it) && IsSpace(*(it - 1))) continue;
    if (kept.size() == most) {
      cut = true;
      break;
    }
    kept.push_back(IsSpace(*it) ? U' ' : *it);
  }
  return kept;
}

std::string FirstLineText(const Line& line) {
  bool cut = false;
  std::vector<char32_t> kept = LineText(line, FirstLineLength, cut);
  if (cut) {
    // On a word boundary where the line has one in its kept part, so that no word is halved.
    const auto blank = std::find(kept.rbegin(), kept.rend(), U' ');
    if (blank != kept.rend()) kept.erase(std::prev(blank.base()), kept.end());
  }
  std::string text;
  for (const char32_t c : kept)
    text::AppendUtf8(text, c);
  if (cut) text += "\u2026";
  return text;
}

}  // namespace

Heading FindHeading(const Topic& topic, const CodePage& codePage) {
  Heading heading;
  LineReader lines(topic, codePage);
  Line line;
  std::uint32_t number = 0;
  for (; lines.Next(line); ++number) {
    if (HasLetterOrDigit(line)) break;
  }
  if (line.chars.empty() || !HasLetterOrDigit(line)) return heading;
  bool cut = false;
  for (const char32_t c : LineText(line, HeadingLength, cut))
    text::AppendUtf8(heading.text, c);
  // A cut at a blank leaves it at the end, where it is no inner white space.
  if (!heading.text.empty() && heading.text.back() == ' ') heading.text.pop_back();
  heading.line = number;
  heading.begin = static_cast<std::uint32_t>(line.begin);
  heading.end = static_cast<std::uint32_t>(line.end);
  Line next;
  bool more = lines.Next(next);
  if (more && IsUnderline(next)) {
    heading.underlined = true;
    heading.end = static_cast<std::uint32_t>(next.end);
    more = lines.Next(next);
  }
  for (; more; more = lines.Next(next)) {
    if (!HasLetterOrDigit(next)) continue;
    heading.firstLine = FirstLineText(next);
    break;
  }
  return heading;
}

namespace {

// No frame character on the heading's line and no lone CR before its end: the blocks' title is
// then the heading as the plain rule finds it.
bool PlainHeading(const Topic& topic, const Heading& heading, const CodePage& codePage) {
  const std::string_view text(topic.text);
  const std::size_t end = std::min<std::size_t>(std::max(heading.begin, heading.end), text.size());
  for (std::size_t at = 0; at < end; ++at) {
    if (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n')) return false;
  }
  for (std::size_t at = heading.begin; at < text.size() && text[at] != '\r' && text[at] != '\n';
       ++at) {
    if (IsFrameCharacter(codePage.CodePoint(static_cast<std::uint8_t>(text[at])))) return false;
  }
  return true;
}

}  // namespace

Facts Facts::Compute(const HelpFile& file, TopicSource& topics, const TextWatcher& seen,
                     TopicReading reading) {
  return ComputeFor(file, topics, file.topics, seen, reading);
}

Facts Facts::ComputeFor(const HelpFile& file, TopicSource& topics,
                        std::span<const std::uint16_t> numbers, const TextWatcher& seen,
                        TopicReading reading) {
  std::vector<std::uint16_t> chosen;
  chosen.reserve(numbers.size());
  for (const std::uint16_t number : numbers) {
    if (file.HasText(number)) chosen.push_back(number);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  Facts facts;
  facts.blockOf_.assign(file.offsets.size(), NoBlock);
  // The blocks first, from the offsets alone: a watcher is told every topic of a text when it
  // sees the text.
  std::unordered_map<std::int32_t, std::uint32_t> blockAt;
  std::vector<std::uint16_t> firstOf;  // by block: the topic whose reading gives its facts
  for (const std::uint16_t number : chosen) {
    const auto [found, isNew] =
        blockAt.try_emplace(file.offsets[number], static_cast<std::uint32_t>(firstOf.size()));
    facts.blockOf_[number] = found->second;
    if (isNew) firstOf.push_back(number);
  }
  facts.blocks_.resize(firstOf.size());
  for (const std::uint16_t number : chosen)
    ++facts.blocks_[facts.blockOf_[number]].topicCount;
  std::size_t start = 0;
  for (Block& block : facts.blocks_) {
    block.firstTopic = start;
    start += block.topicCount;
    block.topicCount = 0;
  }
  facts.blockTopics_.resize(start);
  for (const std::uint16_t number : chosen) {
    Block& block = facts.blocks_[facts.blockOf_[number]];
    facts.blockTopics_[block.firstTopic + block.topicCount++] = number;
  }

  // Then each block read once, in topic order. Which block last counted a target: each block
  // keeps a target once.
  std::vector<std::uint32_t> seenBy(file.offsets.size(), NoBlock);
  LanguageGuess language;
  for (std::uint32_t b = 0; b < firstOf.size(); ++b) {
    const std::uint16_t number = firstOf[b];
    const Topic& topic = reading == TopicReading::Outlines ? topics.ReadTopicOutline(number)
                                                           : topics.ReadTopic(number);
    Block& block = facts.blocks_[b];
    block.heading = FindHeading(topic, *file.codePage);
    // A topic is named as its page heads it: by the title its blocks find (inside a frame, the
    // title alone), where the plain heading rule reads a line of cells or a lone CR otherwise.
    // Where neither can be, the two agree; the title alone is worked out where no writer
    // watches the pass for the blocks.
    Structure structure;
    std::string title;
    if (seen) {
      structure = AnalyseTopic(topic, *file.codePage);
      for (const document::Block& found : structure.blocks) {
        if (found.kind != BlockKind::Title) continue;
        title = found.text;
        break;
      }
    } else if (!PlainHeading(topic, block.heading, *file.codePage)) {
      title = TitleText(topic, *file.codePage);
    }
    if (!title.empty()) block.heading.text = std::move(title);
    block.firstLink = facts.links_.size();
    for (const Piece& piece : topic.pieces) {
      if (piece.kind != PieceKind::LinkStart || !file.HasText(piece.value)) continue;
      if (seenBy[piece.value] == b) continue;
      seenBy[piece.value] = b;
      facts.links_.push_back(static_cast<std::uint16_t>(piece.value));
    }
    block.linkCount = facts.links_.size() - block.firstLink;
    if (!language.Full()) language.Read(topic, *file.codePage);
    if (seen) seen(TextSeen{topic, block.heading, structure, facts.SameBlock(number)});
  }

  facts.language_ = language.Language();

  // The blocks that lead to each target, by counting.
  facts.backStart_.assign(file.offsets.size() + 1, 0);
  for (const std::uint16_t target : facts.links_)
    ++facts.backStart_[target + 1];
  for (std::size_t t = 1; t < facts.backStart_.size(); ++t)
    facts.backStart_[t] += facts.backStart_[t - 1];
  facts.backBlocks_.resize(facts.links_.size());
  std::vector<std::size_t> fill(facts.backStart_.begin(), facts.backStart_.end() - 1);
  for (std::uint32_t b = 0; b < facts.blocks_.size(); ++b) {
    const Block& block = facts.blocks_[b];
    for (std::size_t i = block.firstLink; i < block.firstLink + block.linkCount; ++i)
      facts.backBlocks_[fill[facts.links_[i]]++] = b;
  }
  return facts;
}

const Heading& Facts::HeadingOf(std::uint16_t topic) const {
  return Known(topic) ? blocks_[blockOf_[topic]].heading : none_;
}

std::span<const std::uint16_t> Facts::LinksOf(std::uint16_t topic) const {
  if (!Known(topic)) return {};
  const Block& block = blocks_[blockOf_[topic]];
  return std::span<const std::uint16_t>(links_).subspan(block.firstLink, block.linkCount);
}

std::span<const std::uint16_t> Facts::SameBlock(std::uint16_t topic) const {
  if (!Known(topic)) return {};
  const Block& block = blocks_[blockOf_[topic]];
  return std::span<const std::uint16_t>(blockTopics_).subspan(block.firstTopic, block.topicCount);
}

std::vector<std::uint16_t> Facts::LinkedFrom(std::uint16_t topic, std::size_t most) const {
  std::vector<std::uint16_t> linkers;
  if (topic + std::size_t{1} >= backStart_.size()) return linkers;
  // The blocks' topic lists are each ascending: merged through a heap, the first `most` cost
  // `most` steps, however many topics link there.
  using Cursor = std::pair<const std::uint16_t*, const std::uint16_t*>;
  const auto later = [](const Cursor& a, const Cursor& b) { return *a.first > *b.first; };
  std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> heap(later);
  for (std::size_t i = backStart_[topic]; i < backStart_[topic + 1]; ++i) {
    const Block& block = blocks_[backBlocks_[i]];
    const std::uint16_t* first = blockTopics_.data() + block.firstTopic;
    heap.emplace(first, first + block.topicCount);
  }
  while (!heap.empty() && linkers.size() < most) {
    auto [at, end] = heap.top();
    heap.pop();
    if (*at != topic) linkers.push_back(*at);  // a page is not linked from itself
    if (++at != end) heap.emplace(at, end);
  }
  return linkers;
}

std::span<const std::uint32_t> Facts::TextsLinkingTo(std::uint16_t topic) const {
  if (topic + std::size_t{1} >= backStart_.size()) return {};
  return std::span<const std::uint32_t>(backBlocks_)
      .subspan(backStart_[topic], backStart_[topic + 1] - backStart_[topic]);
}

std::size_t Facts::LinkedFromCount(std::uint16_t topic) const {
  if (topic + std::size_t{1} >= backStart_.size()) return 0;
  std::size_t count = 0;
  for (std::size_t i = backStart_[topic]; i < backStart_[topic + 1]; ++i) {
    const std::uint32_t block = backBlocks_[i];
    count += blocks_[block].topicCount;
    if (Known(topic) && blockOf_[topic] == block) --count;
  }
  return count;
}

}  // namespace helpforge::document
