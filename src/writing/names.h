// The names topics go by where a writer lists them, told apart where two topics would read the
// same: the groups their headings form (`TToggle.Draw`, `File│Open`, `Error 200`) and, for a
// list, what each colliding topic adds in parentheses. One rule for every writer of today's
// formats and the terminal's lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/facts.h"
#include "writing/shared.h"

namespace helpforge::writing {

// The fewest topics whose headings share a group's name for them to form the group: two
// topics of one prefix are a coincidence more often than a family.
inline constexpr std::size_t GroupSize = 3;

// The group name a heading would form (UTF-8), before counting: the part before the first "."
// where that part holds no blank and a letter or digit follows (`TToggle.HandleInput`); the
// part before the first "│", trimmed (`File│Open`); or a leading word followed by a blank and
// a number (`Error 200`, `Fehler 4: ...`). Empty where the heading has none of these forms.
std::string_view GroupKey(std::string_view heading);

struct TopicGroup {
  std::string name;
  std::vector<std::uint16_t> topics;  // ascending
};

class TopicNames {
 public:
  // The groups are counted once, among the topics the facts know: the whole file after a
  // full pass, only the topics read where the facts were worked out for a few. A number is
  // named with `words`.
  TopicNames(const document::HelpFile& file, const document::Facts& facts,
             const NumberWords& words = {});

  // The topic's own name: `TopicName` of its heading.
  std::string Name(std::uint16_t topic) const;
  // The group the topic belongs to, or none.
  const TopicGroup* GroupOf(std::uint16_t topic) const;
  // Every group, in the order of its first topic.
  const std::vector<TopicGroup>& Groups() const { return groups_; }

  // For each of `topics`, what tells it apart from a different topic of the list with the
  // same name (empty where no other has its name): its group, else its tag's name, else the
  // first line of its text, else its number ("topic 0x001A", in `words`), the first of these that
  // no other topic of that name in the list shares. The same topic listed twice is no collision.
  std::vector<std::string> Distinctions(std::span<const std::uint16_t> topics) const;
  // The names of `topics`, each with its distinction in parentheses where it has one.
  std::vector<std::string> Names(std::span<const std::uint16_t> topics) const;
  // `Distinctions` of `topics` listed under `names` of their own (UTF-8) rather than their
  // topics' names, the keywords of an index: there a topic's heading, where it is not the
  // name, is tried before its group.
  std::vector<std::string> Distinctions(std::span<const std::uint16_t> topics,
                                        const std::vector<std::string>& names) const {
    return DistinctionsByName(topics, names);
  }

 private:
  static constexpr std::uint32_t NoGroup = 0xFFFFFFFF;
  // The kinds of distinction, in the order they are tried: heading, group, tag name, first
  // line, number.
  static constexpr std::size_t DistinctionKinds = 5;

  // The topic's distinction of the kind `kind`; empty where it has none of that kind.
  std::string DistinctionOfKind(std::size_t kind, std::uint16_t topic) const;
  // `Distinctions` of `topics` with their `names` worked out already.
  std::vector<std::string> DistinctionsByName(std::span<const std::uint16_t> topics,
                                              const std::vector<std::string>& names) const;

  const document::HelpFile& file_;
  const document::Facts& facts_;
  NumberWords words_;
  std::vector<std::uint32_t> groupOf_;  // by topic number, into `groups_`
  std::vector<TopicGroup> groups_;
};

// `name` as a list shows it: with `distinction` in parentheses where it has one.
inline std::string WithDistinction(std::string name, std::string_view distinction) {
  if (!distinction.empty()) name.append(" (").append(distinction).append(")");
  return name;
}

// The name shown for each member of an index group, in the group's order: `Names` of the
// members' topics, so that two different topics of a keyword never read the same.
std::vector<std::string> GroupNames(const TopicNames& names, const document::HelpFile& file,
                                    const document::IndexGroup& group);

// For each group of the file's index, by its number, what tells its keyword's topic apart where
// the keyword stands alone in two places of the index for two different topics (`File│Open`
// beside `Edit│Open` under `Open`): `Distinctions` among every keyword of one entry, empty
// where nothing needs telling and for the groups of several members, which `GroupNames` names.
std::vector<std::string> KeywordDistinctions(const TopicNames& names,
                                             const document::HelpFile& file);

}  // namespace helpforge::writing
