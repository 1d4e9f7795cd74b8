#include "writing/contents_order.h"

namespace helpforge::writing {

ContentsOrder::ContentsOrder(const document::HelpFile& file, const document::Facts& facts,
                             const TopicNames& names)
    : names_(names), place_(file.offsets.size(), Nowhere) {
  // A placeholder that opened the list would be the first page a reader opens from it; one in a
  // group stays with the group, which is listed whole in one place.
  std::vector<std::uint16_t> placeholders;
  for (const std::uint16_t topic : file.topics) {
    const TopicGroup* group = names.GroupOf(topic);
    if (group == nullptr) {
      (facts.Placeholder(topic) ? placeholders : topics_).push_back(topic);
    } else if (group->topics.front() == topic) {
      topics_.insert(topics_.end(), group->topics.begin(), group->topics.end());
    }
  }
  topics_.insert(topics_.end(), placeholders.begin(), placeholders.end());
  for (std::size_t at = 0; at < topics_.size(); ++at)
    place_[topics_[at]] = at;
}

std::optional<std::uint16_t> ContentsOrder::At(std::uint16_t topic, std::ptrdiff_t step) const {
  if (topic >= place_.size() || place_[topic] == Nowhere) return std::nullopt;
  const auto at = static_cast<std::ptrdiff_t>(place_[topic]) + step;
  if (at < 0 || at >= static_cast<std::ptrdiff_t>(topics_.size())) return std::nullopt;
  return topics_[static_cast<std::size_t>(at)];
}

std::optional<std::uint16_t> ContentsOrder::Previous(std::uint16_t topic) const {
  return At(topic, -1);
}

std::optional<std::uint16_t> ContentsOrder::Next(std::uint16_t topic) const {
  return At(topic, 1);
}

std::optional<std::uint16_t> ContentsOrder::Up(std::uint16_t topic) const {
  const TopicGroup* group = names_.GroupOf(topic);
  if (group == nullptr || group->topics.front() == topic) return std::nullopt;
  return group->topics.front();
}

}  // namespace helpforge::writing
