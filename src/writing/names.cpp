#include "writing/names.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "codepage/codepage.h"
#include "support/text.h"
#include "writing/shared.h"

namespace helpforge::writing {
namespace {

constexpr std::string_view Bar = "\xE2\x94\x82";  // │, the menus' separator

constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes of a multi-byte character count as a letter: the headings' letters beyond ASCII are
// the code page's, and none of them is a separator here.
constexpr bool IsWordByte(char c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// By value, whether it tells its topic apart: no other topic in question has it, and it is not
// empty. Sorted, such a value stands alone between its neighbours. (Sorting the few values of
// one name costs less than hashing them, and a page's lists are short.)
std::vector<char> Alone(const std::vector<std::string>& values) {
  std::vector<std::uint32_t> byValue(values.size());
  std::iota(byValue.begin(), byValue.end(), 0U);
  std::sort(byValue.begin(), byValue.end(),
            [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
  std::vector<char> alone(values.size(), 0);
  for (std::size_t k = 0; k < byValue.size(); ++k) {
    const std::string& value = values[byValue[k]];
    const bool sameBefore = k > 0 && values[byValue[k - 1]] == value;
    const bool sameAfter = k + 1 < byValue.size() && values[byValue[k + 1]] == value;
    alone[byValue[k]] = static_cast<char>(!value.empty() && !sameBefore && !sameAfter);
  }
  return alone;
}

}  // namespace

std::string_view GroupKey(std::string_view heading) {
  const std::size_t bar = heading.find(Bar);
  const std::size_t dot = heading.find('.');
  // `Object.Method`: an identifier before the dot and a word right after it, so that neither
  // a sentence ("See the manual. Then") nor a version ("Version 7.0") nor "..." forms a group.
  if (dot != std::string_view::npos && dot < bar && dot > 0 &&
      heading.substr(0, dot).find(' ') == std::string_view::npos && dot + 1 < heading.size() &&
      IsWordByte(heading[dot + 1]))
    return heading.substr(0, dot);
  if (bar != std::string_view::npos) {
    const std::string_view menu = Trimmed(heading.substr(0, bar));
    if (!menu.empty()) return menu;
  }
  // `Error 200`: a word of letters, one blank, a number that ends there.
  const std::size_t blank = heading.find(' ');
  if (blank == std::string_view::npos || blank == 0 || IsAsciiDigit(heading[0])) return {};
  const std::string_view word = heading.substr(0, blank);
  if (!std::all_of(word.begin(), word.end(), IsWordByte)) return {};
  std::size_t end = blank + 1;
  while (end < heading.size() && IsAsciiDigit(heading[end]))
    ++end;
  if (end == blank + 1 || (end < heading.size() && IsWordByte(heading[end]))) return {};
  return word;
}

TopicNames::TopicNames(const document::HelpFile& file, const document::Facts& facts,
                       const NumberWords& words)
    : file_(file), facts_(facts), words_(words), groupOf_(file.offsets.size(), NoGroup) {
  // Counted first, then formed where enough topics share a name: both passes linear.
  std::unordered_map<std::string_view, std::size_t> count;
  for (const std::uint16_t topic : file.topics) {
    if (!facts.Known(topic)) continue;
    const std::string_view key = GroupKey(facts.HeadingOf(topic).text);
    if (!key.empty()) ++count[key];
  }
  std::unordered_map<std::string_view, std::uint32_t> formed;
  for (const std::uint16_t topic : file.topics) {
    if (!facts.Known(topic)) continue;
    const std::string_view heading = facts.HeadingOf(topic).text;
    std::string_view key = GroupKey(heading);
    // The topic of the object or menu itself (`TToggle` beside `TToggle.Draw`) heads its
    // group rather than standing beside it.
    if (key.empty()) key = heading;
    const auto known = count.find(key);
    if (known == count.end() || known->second < GroupSize) continue;
    const auto [at, added] = formed.try_emplace(key, static_cast<std::uint32_t>(groups_.size()));
    if (added) groups_.push_back({std::string(key), {}});
    groupOf_[topic] = at->second;
    groups_[at->second].topics.push_back(topic);
  }
}

std::string TopicNames::Name(std::uint16_t topic) const {
  return TopicName(file_, facts_.HeadingOf(topic), topic, words_);
}

const TopicGroup* TopicNames::GroupOf(std::uint16_t topic) const {
  if (topic >= groupOf_.size() || groupOf_[topic] == NoGroup) return nullptr;
  return &groups_[groupOf_[topic]];
}

std::string TopicNames::DistinctionOfKind(std::size_t kind, std::uint16_t topic) const {
  switch (kind) {
    // A list of topics by their own names has the heading as the name, so this tells apart
    // only the entries listed under a name of their own, the index's keywords.
    case 0:
      return facts_.HeadingOf(topic).text;
    case 1: {
      const TopicGroup* group = GroupOf(topic);
      return group != nullptr ? group->name : std::string();
    }
    case 2: {
      const std::string* tag = file_.FindTagName(topic);
      return tag != nullptr ? file_.codePage->ToUtf8(*tag) : std::string();
    }
    case 3:
      return facts_.HeadingOf(topic).firstLine;
    default:
      return std::string(words_.distinction) + " 0x" + HexWord(topic);
  }
}

std::vector<std::string> TopicNames::DistinctionsByName(
    std::span<const std::uint16_t> topics, const std::vector<std::string>& names) const {
  // The list sorted by name, then topic: each name's different topics are then one run, each
  // topic's places in the list a stretch of it, and only runs of two or more topics need
  // anything.
  std::vector<std::uint32_t> order(topics.size());
  std::iota(order.begin(), order.end(), 0U);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int by = names[a].compare(names[b]);
    return by != 0 ? by < 0 : topics[a] < topics[b];
  });
  std::vector<std::string> result(topics.size());
  struct Place {
    std::uint16_t topic;
    std::size_t first;  // its stretch of `order`
    std::size_t end;
  };
  std::vector<Place> open;
  for (std::size_t run = 0; run < order.size();) {
    const std::string& name = names[order[run]];
    open.clear();
    std::size_t end = run;
    for (; end < order.size() && names[order[end]] == name; ++end) {
      const std::uint16_t topic = topics[order[end]];
      if (open.empty() || open.back().topic != topic) open.push_back({topic, end, end});
      open.back().end = end + 1;
    }
    run = end;
    if (open.size() < 2) continue;
    // Each kind in turn tells apart the topics the kinds before could not; a value that another
    // topic still in question shares, or the name itself, tells nothing. The last kind, the
    // number, tells every topic apart.
    for (std::size_t kind = 0; kind < DistinctionKinds && !open.empty(); ++kind) {
      std::vector<std::string> values;
      values.reserve(open.size());
      for (const Place& place : open) {
        values.push_back(DistinctionOfKind(kind, place.topic));
        if (values.back() == name) values.back().clear();
      }
      const std::vector<char> alone = Alone(values);
      std::vector<Place> still;
      for (std::size_t k = 0; k < open.size(); ++k) {
        if (alone[k] == 0) {
          still.push_back(open[k]);
          continue;
        }
        for (std::size_t at = open[k].first; at < open[k].end; ++at)
          result[order[at]] = values[k];
      }
      open = std::move(still);
    }
  }
  return result;
}

std::vector<std::string> TopicNames::Distinctions(std::span<const std::uint16_t> topics) const {
  std::vector<std::string> names;
  names.reserve(topics.size());
  for (const std::uint16_t topic : topics)
    names.push_back(Name(topic));
  return DistinctionsByName(topics, names);
}

std::vector<std::string> TopicNames::Names(std::span<const std::uint16_t> topics) const {
  std::vector<std::string> names;
  names.reserve(topics.size());
  for (const std::uint16_t topic : topics)
    names.push_back(Name(topic));
  const std::vector<std::string> distinctions = DistinctionsByName(topics, names);
  for (std::size_t i = 0; i < topics.size(); ++i)
    names[i] = WithDistinction(std::move(names[i]), distinctions[i]);
  return names;
}

std::vector<std::string> GroupNames(const TopicNames& names, const document::HelpFile& file,
                                    const document::IndexGroup& group) {
  std::vector<std::uint16_t> topics;
  topics.reserve(group.count);
  for (std::size_t m = group.first; m < group.first + group.count; ++m)
    topics.push_back(file.index.entries[m].topic);
  return names.Names(topics);
}

std::vector<std::string> KeywordDistinctions(const TopicNames& names,
                                             const document::HelpFile& file) {
  const document::Index& index = file.index;
  std::vector<std::size_t> lone;  // the groups of one entry
  std::vector<std::uint16_t> topics;
  std::vector<std::string> keywords;
  for (std::size_t g = 0; g < index.groups.size(); ++g) {
    const document::IndexGroup& group = index.groups[g];
    if (group.IsGroup()) continue;
    lone.push_back(g);
    topics.push_back(index.entries[group.first].topic);
    keywords.push_back(file.codePage->ToUtf8(index.entries[group.first].keyword));
  }
  const std::vector<std::string> told = names.Distinctions(topics, keywords);
  std::vector<std::string> result(index.groups.size());
  for (std::size_t k = 0; k < lone.size(); ++k)
    result[lone[k]] = told[k];
  return result;
}

}  // namespace helpforge::writing
