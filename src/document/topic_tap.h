// For writers that need the whole file's facts before their index, but write each topic's own
// output from the topic alone: they watch the topics as the facts are computed and write them
// then, so that every text is read and decoded once, not once for the facts and once more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "document/document.h"

namespace helpforge::document {

// A topic source that shows each topic it hands out to `seen` before its caller gets it. The
// facts ask for outlines; a writer that shows no tokens (`withTokens` false) lets them be
// outlines, one that does gets whole topics all the same.
class TopicTap final : public TopicSource {
 public:
  using Seen = std::function<void(const Topic&)>;
  TopicTap(TopicSource& source, Seen seen, bool withTokens)
      : source_(source), seen_(std::move(seen)), withTokens_(withTokens) {}

  const Topic& ReadTopic(std::uint16_t number) override { return Shown(source_.ReadTopic(number)); }
  const Topic& ReadTopicOutline(std::uint16_t number) override {
    return Shown(withTokens_ ? source_.ReadTopic(number) : source_.ReadTopicOutline(number));
  }
  void EndOfTopics() override { source_.EndOfTopics(); }

 private:
  const Topic& Shown(const Topic& topic) {
    seen_(topic);
    return topic;
  }

  TopicSource& source_;
  Seen seen_;
  bool withTokens_;
};

// The topics with text by their TextBlock, before the facts know them: every topic that shares
// a block gets its output from the one reading of it.
class TopicsByBlock {
 public:
  explicit TopicsByBlock(const HelpFile& file) {
    byOffset_.reserve(file.topics.size());
    for (const std::uint16_t number : file.topics)
      byOffset_.emplace_back(file.offsets[number], number);
    std::sort(byOffset_.begin(), byOffset_.end());
    numbers_.reserve(byOffset_.size());
    for (const auto& entry : byOffset_)
      numbers_.push_back(entry.second);
  }
  // The topics whose text is the block at `offset`, ascending.
  std::span<const std::uint16_t> Of(std::int32_t offset) const {
    const auto first = std::lower_bound(byOffset_.begin(), byOffset_.end(),
                                        std::pair<std::int32_t, std::uint16_t>(offset, 0));
    auto last = first;
    while (last != byOffset_.end() && last->first == offset)
      ++last;
    return std::span(numbers_).subspan(static_cast<std::size_t>(first - byOffset_.begin()),
                                       static_cast<std::size_t>(last - first));
  }

 private:
  std::vector<std::pair<std::int32_t, std::uint16_t>> byOffset_;
  std::vector<std::uint16_t> numbers_;
};

}  // namespace helpforge::document
