#include "document/facts.h"

#include <algorithm>
#include <queue>
#include <utility>

#include "codepage/codepage.h"
#include "document/help_text.h"

namespace helpforge::document {

bool IsPlaceholder(const Topic& topic, const Heading& heading, const CodePage& codePage) {
  for (const Piece& piece : topic.pieces) {
    if (piece.kind == PieceKind::LinkStart || piece.kind == PieceKind::CodeStart) return false;
  }
  std::size_t lines = 0;   // lines that hold a letter or a digit
  std::size_t length = 0;  // of the current line, from its first character that is no blank
  std::size_t blanks = 0;  // after its last character that is no blank
  bool letter = false;
  const auto lineEnd = [&] {
    if (letter) {
      ++lines;
      if (length > PlaceholderLine) lines = 2;  // one long line says as much as two
    }
    length = blanks = 0;
    letter = false;
  };
  for (const Piece& piece : topic.pieces) {
    if (piece.kind != PieceKind::Text) continue;
    const std::uint32_t end = piece.begin + piece.length;
    for (std::uint32_t at = std::max(piece.begin, heading.bytes.end); at < end; ++at) {
      const char byte = topic.text[at];
      if (IsLineEndByte(byte)) {
        lineEnd();
        if (lines > 1) return false;
        continue;
      }
      const char32_t c = codePage.CodePoint(static_cast<std::uint8_t>(byte));
      if (IsBlank(c)) {
        blanks += length > 0 ? 1 : 0;
        continue;
      }
      length += blanks + 1;
      blanks = 0;
      letter = letter || IsLetterOrDigit(c);
    }
  }
  lineEnd();
  return lines <= 1;
}

Facts Facts::Compute(const HelpFile& file, TopicSource& topics, const TextWatcher& seen,
                     TopicReading reading, TextBlocks blocks) {
  return ComputeFor(file, topics, file.topics, seen, reading, blocks);
}

Facts Facts::ComputeFor(const HelpFile& file, TopicSource& topics,
                        std::span<const std::uint16_t> numbers, const TextWatcher& seen,
                        TopicReading reading, TextBlocks blocks) {
  std::vector<std::uint16_t> chosen;
  chosen.reserve(numbers.size());
  for (const std::uint16_t number : numbers) {
    if (file.HasText(number)) chosen.push_back(number);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  Facts facts;
  const std::vector<std::uint16_t> firstOf = facts.Number(file, chosen);
  facts.Read(file, topics, firstOf, Pass{seen, reading, blocks});
  facts.LinkBack(file.offsets.size());
  return facts;
}

// The blocks first, from the offsets alone: a watcher is told every topic of a text when it
// sees the text. Returns, by block, the topic whose reading gives its facts.
std::vector<std::uint16_t> Facts::Number(const HelpFile& file,
                                         std::span<const std::uint16_t> chosen) {
  blockOf_.assign(file.offsets.size(), NoBlock);
  blockOfText_.assign(file.textCount, NoBlock);
  std::vector<std::uint16_t> firstOf;
  for (const std::uint16_t number : chosen) {
    std::uint32_t& block = blockOfText_[file.TextNumberOf(number)];
    if (block == NoBlock) {
      block = static_cast<std::uint32_t>(firstOf.size());
      firstOf.push_back(number);
    }
    blockOf_[number] = block;
  }
  blocks_.resize(firstOf.size());
  for (std::uint32_t b = 0; b < firstOf.size(); ++b)
    blocks_[b].text = file.TextNumberOf(firstOf[b]);
  for (const std::uint16_t number : chosen)
    ++blocks_[blockOf_[number]].topicCount;
  std::size_t start = 0;
  for (Block& block : blocks_) {
    block.firstTopic = start;
    start += block.topicCount;
    block.topicCount = 0;
  }
  blockTopics_.resize(start);
  for (const std::uint16_t number : chosen) {
    Block& block = blocks_[blockOf_[number]];
    blockTopics_[block.firstTopic + block.topicCount++] = number;
  }
  return firstOf;
}

// Then each block read once, in topic order, and analysed at most once: with its blocks where
// the watcher wants them, else as far as its heading.
void Facts::Read(const HelpFile& file, TopicSource& topics, std::span<const std::uint16_t> firstOf,
                 const Pass& pass) {
  const bool analysed = pass.seen && pass.blocks == TextBlocks::Analysed;
  // Which block last counted a target: each block keeps a target once.
  std::vector<std::uint32_t> seenBy(file.offsets.size(), NoBlock);
  LanguageGuess language;
  Structure structure;
  for (std::uint32_t b = 0; b < firstOf.size(); ++b) {
    const std::uint16_t number = firstOf[b];
    const Topic& topic = pass.reading == TopicReading::Outlines ? topics.ReadTopicOutline(number)
                                                                : topics.ReadTopic(number);
    Block& block = blocks_[b];
    if (analysed) {
      structure = AnalyseTopic(topic, *file.codePage);
      block.heading = structure.heading;
    } else {
      block.heading = ReadHeading(topic, *file.codePage);
    }
    block.firstLink = links_.size();
    for (const Piece& piece : topic.pieces) {
      if (piece.kind != PieceKind::LinkStart || !file.HasText(piece.value)) continue;
      if (seenBy[piece.value] == b) continue;
      seenBy[piece.value] = b;
      links_.push_back(static_cast<std::uint16_t>(piece.value));
    }
    block.linkCount = links_.size() - block.firstLink;
    block.placeholder = IsPlaceholder(topic, block.heading, *file.codePage);
    if (!language.Full()) language.Read(topic, *file.codePage);
    if (pass.seen) pass.seen(TextSeen{topic, block.heading, structure, SameBlock(number)});
  }
  language_ = language.Language();
}

// The blocks that lead to each target, by counting.
void Facts::LinkBack(std::size_t topics) {
  backStart_.assign(topics + 1, 0);
  for (const std::uint16_t target : links_)
    ++backStart_[target + 1];
  for (std::size_t t = 1; t < backStart_.size(); ++t)
    backStart_[t] += backStart_[t - 1];
  backTexts_.resize(links_.size());
  std::vector<std::size_t> fill(backStart_.begin(), backStart_.end() - 1);
  for (const Block& block : blocks_) {
    for (std::size_t i = block.firstLink; i < block.firstLink + block.linkCount; ++i)
      backTexts_[fill[links_[i]]++] = block.text;
  }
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
    const Block& block = blocks_[blockOfText_[backTexts_[i]]];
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
  return std::span<const std::uint32_t>(backTexts_)
      .subspan(backStart_[topic], backStart_[topic + 1] - backStart_[topic]);
}

std::size_t Facts::LinkedFromCount(std::uint16_t topic) const {
  if (topic + std::size_t{1} >= backStart_.size()) return 0;
  std::size_t count = 0;
  for (std::size_t i = backStart_[topic]; i < backStart_[topic + 1]; ++i) {
    const std::uint32_t block = blockOfText_[backTexts_[i]];
    count += blocks_[block].topicCount;
    if (Known(topic) && blockOf_[topic] == block) --count;
  }
  return count;
}

}  // namespace helpforge::document
