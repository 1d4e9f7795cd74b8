// The order a reader moves from topic to topic in, the contents' order: topic order, a group's
// topics together where its first one stands, and the placeholders outside a group
// (`Facts::Placeholder`) after all the rest, in topic order. The site's contents page and pager
// and the terminal's browser all take it from here, so they never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/document.h"
#include "document/facts.h"
#include "writing/names.h"

namespace helpforge::writing {

class ContentsOrder {
 public:
  ContentsOrder(const document::HelpFile& file, const document::Facts& facts,
                const TopicNames& names);

  std::optional<std::uint16_t> Previous(std::uint16_t topic) const;
  std::optional<std::uint16_t> Next(std::uint16_t topic) const;
  // The head of the topic's group (its first topic) where the topic is one of its others;
  // none where the contents are the way up.
  std::optional<std::uint16_t> Up(std::uint16_t topic) const;
  // Every topic with a page, in this order: a group's topics one run, its first one first.
  const std::vector<std::uint16_t>& Topics() const { return topics_; }

 private:
  static constexpr std::size_t Nowhere = static_cast<std::size_t>(-1);
  std::optional<std::uint16_t> At(std::uint16_t topic, std::ptrdiff_t step) const;

  const TopicNames& names_;
  std::vector<std::uint16_t> topics_;
  std::vector<std::size_t> place_;  // by topic number, into `topics_`
};

}  // namespace helpforge::writing
