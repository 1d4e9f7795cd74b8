#include "document/document.h"

#include <algorithm>
#include <unordered_map>

#include "support/memory.h"

namespace helpforge::document {

char SectionLetter(std::string_view keyword) {
  if (keyword.empty()) return 0;
  char first = keyword.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  return first >= 'A' && first <= 'Z' ? first : 0;
}

void BuildIndex(Index& index) {
  index.groups.clear();
  index.sections.clear();
  const std::vector<IndexEntry>& entries = index.entries;
  char section = 0;
  for (std::size_t i = 0; i < entries.size();) {
    // All members of a group share their first character, so a section never starts inside
    // one: looking at the group's first entry is enough.
    const char letter = SectionLetter(entries[i].keyword);
    if (letter != 0 && letter != section) {
      section = letter;
      index.sections.push_back({letter, index.groups.size(), 0});
    } else if (index.sections.empty()) {
      index.sections.push_back({0, 0, 0});
    }
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end].keyword == entries[i].keyword)
      ++end;
    index.groups.push_back({i, end - i});
    ++index.sections.back().groupCount;
    i = end;
  }
}

void HelpFile::NumberTexts() {
  topics.clear();
  texts.assign(offsets.size(), NoText);
  std::unordered_map<std::int32_t, std::uint32_t> textAt;
  for (std::size_t topic = 0; topic < offsets.size(); ++topic) {
    if (offsets[topic] <= 0) continue;
    topics.push_back(static_cast<std::uint16_t>(topic));
    const auto next = static_cast<std::uint32_t>(textAt.size());
    texts[topic] = textAt.try_emplace(offsets[topic], next).first->second;
  }
  textCount = static_cast<std::uint32_t>(textAt.size());
}

void HelpFile::BuildTagNames() {
  firstTag_ = ObtainVector<std::uint16_t>(std::size_t{0xFFFF} + 1, "tag lookup");
  // Entry 0 is never searched (it gave the title already); walking down leaves the lowest
  // matching entry from 1 on in each slot.
  for (std::size_t i = tags.size(); i-- > 1;) {
    firstTag_[tags[i].topic] = static_cast<std::uint16_t>(i);
  }
}

const std::string* HelpFile::FindTagName(std::uint16_t topic) const {
  if (firstTag_.empty()) return nullptr;
  const std::uint16_t entry = firstTag_[topic];
  return entry == 0 ? nullptr : &tags[entry].name;
}

const std::string& HelpFile::TagName(std::uint16_t topic) const {
  const std::string* name = FindTagName(topic);
  return name != nullptr ? *name : title;
}

namespace {

constexpr bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifier(std::string_view name) {
  return !name.empty() && IsIdentifierStart(name.front()) &&
         std::all_of(name.begin() + 1, name.end(),
                     [](char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

MethodNames MethodKeyword(std::string_view keyword) {
  const std::size_t comma = keyword.find(',');
  if (comma == std::string_view::npos) return {};
  const std::string_view method = keyword.substr(0, comma);
  const std::string_view object = keyword.substr(comma + 1);
  if (!IsIdentifier(method) || !IsIdentifier(object)) return {};
  return {method, object};
}

std::string ShownKeyword(std::string_view keyword) {
  const MethodNames names = MethodKeyword(keyword);
  if (names.Empty()) return std::string(keyword);
  std::string shown(names.object);
  shown += '.';
  shown += names.method;
  return shown;
}

std::size_t HeldBytes(const Topic& topic) {
  std::size_t bytes = topic.text.size() + topic.pieces.size() * sizeof(Piece) +
                      topic.targets.size() * sizeof(std::uint16_t) +
                      topic.diagnostics.size() * sizeof(Diagnostic);
  for (const CodeExample& example : topic.code)
    bytes += sizeof(example) + example.tokenText.size() + example.tokens.size() * sizeof(Token);
  return bytes;
}

}  // namespace helpforge::document
