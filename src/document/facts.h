// Whole-file facts that writers need before their first page: each topic's heading, its
// outgoing links, who links to whom, whether it only holds a place, and the language the file
// is written in. They are worked out in one pass over the topics and shared by every writer.
// Topics that share a TextBlock share their facts: everything is kept per block, so a file whose
// 65535 topics share one block of many links costs its size, not topics times links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/language.h"
#include "document/structure.h"

namespace helpforge::document {

// A text as the facts are worked out from it, for a writer that writes each text's own output
// in the same reading: its topic (the first that has it), its heading and every topic that
// shares it, ascending.
struct TextSeen {
  const Topic& topic;
  const Heading& heading;
  const Structure& structure;  // its blocks, worked out once for every topic that shares it
  std::span<const std::uint16_t> topics;
};
using TextWatcher = std::function<void(const TextSeen&)>;

// Longest line, in characters, that a topic's text may hold after its heading and still be a
// placeholder: "Not yet written." says nothing, a sentence of what a routine does says something.
inline constexpr std::size_t PlaceholderLine = 40;
// Whether a topic only holds a place for text that was never written: no link and no code
// example anywhere, and after its heading (`heading.bytes`, else from the start) at most one
// line that holds a letter or a digit, of at most `PlaceholderLine` characters without the
// blanks at its ends. Reads no further than the second such line.
bool IsPlaceholder(const Topic& topic, const Heading& heading, const CodePage& codePage);

// Whether the pass reads topic outlines (headings and links need no tokens) or whole topics,
// for a watcher that shows the tokens.
enum class TopicReading : std::uint8_t { Outlines, WholeTopics };
// Whether a watcher of the pass is shown each text's blocks, or only its topic and heading (its
// `structure` then empty): a text is analysed only as far as the pass needs.
enum class TextBlocks : std::uint8_t { Analysed, NotNeeded };

class Facts {
 public:
  // Reads every topic with text once (topics that share a block once for all of them), and
  // shows each text to `seen` as soon as its own facts are known.
  static Facts Compute(const HelpFile& file, TopicSource& topics, const TextWatcher& seen = {},
                       TopicReading reading = TopicReading::Outlines,
                       TextBlocks blocks = TextBlocks::Analysed);
  // The same for the topics with text among `numbers` alone, in any order: only their blocks
  // are read, and every other topic is unknown here (no heading, no links, linking nowhere).
  static Facts ComputeFor(const HelpFile& file, TopicSource& topics,
                          std::span<const std::uint16_t> numbers, const TextWatcher& seen = {},
                          TopicReading reading = TopicReading::Outlines,
                          TextBlocks blocks = TextBlocks::Analysed);

  bool Known(std::uint16_t topic) const {
    return topic < blockOf_.size() && blockOf_[topic] != NoBlock;
  }
  // The heading of a topic with text; an empty heading for any other topic.
  const Heading& HeadingOf(std::uint16_t topic) const;
  // The topics its links lead to that have text, each once, in the order of first use.
  std::span<const std::uint16_t> LinksOf(std::uint16_t topic) const;
  // The topics with text whose links lead to `topic`, ascending, each once; at most `most`.
  std::vector<std::uint16_t> LinkedFrom(std::uint16_t topic, std::size_t most) const;
  // How many topics link to `topic` (without listing them).
  std::size_t LinkedFromCount(std::uint16_t topic) const;
  // Whether the topic's text only holds a place (`IsPlaceholder`).
  bool Placeholder(std::uint16_t topic) const {
    return Known(topic) && blocks_[blockOf_[topic]].placeholder;
  }
  // Every topic that shares the topic's TextBlock, itself included, ascending.
  std::span<const std::uint16_t> SameBlock(std::uint16_t topic) const;
  // The texts by the document's numbers (`HelpFile::TextNumberOf`): the text of a topic known
  // here, and the texts known here whose links lead to `topic`, in the order the pass read them.
  std::uint32_t TextNumberOf(std::uint16_t topic) const {
    return Known(topic) ? blocks_[blockOf_[topic]].text : NoText;
  }
  std::span<const std::uint32_t> TextsLinkingTo(std::uint16_t topic) const;
  // The language of the texts read, as `LanguageGuess` tells it ("en" when unsure).
  std::string_view Language() const { return language_; }

 private:
  static constexpr std::uint32_t NoBlock = 0xFFFFFFFF;
  struct Block {
    std::uint32_t text = NoText;  // its number in the document
    Heading heading;
    std::size_t firstLink = 0;  // into links_
    std::size_t linkCount = 0;
    std::size_t firstTopic = 0;  // into blockTopics_
    std::size_t topicCount = 0;
    bool placeholder = false;
  };
  struct Pass {
    const TextWatcher& seen;
    TopicReading reading;
    TextBlocks blocks;
  };

  std::vector<std::uint16_t> Number(const HelpFile& file, std::span<const std::uint16_t> chosen);
  void Read(const HelpFile& file, TopicSource& topics, std::span<const std::uint16_t> firstOf,
            const Pass& pass);
  void LinkBack(std::size_t topics);

  std::vector<std::uint32_t> blockOf_;      // by topic number
  std::vector<std::uint32_t> blockOfText_;  // by the document's text number
  std::vector<Block> blocks_;
  std::vector<std::uint16_t> links_;
  std::vector<std::uint16_t> blockTopics_;
  // By target topic: the texts whose links lead there (`backStart_` has one entry more).
  std::vector<std::size_t> backStart_;
  std::vector<std::uint32_t> backTexts_;
  std::string_view language_ = UnsureLanguage;
  Heading none_;
};

}  // namespace helpforge::document
