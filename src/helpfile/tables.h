// The help file's tables in memory, owned by the run: the topic offsets, the index keywords,
// the topic names (tags), the nibble table of the text compression and the current topic's
// cross references. The block readers (readers.h) fill them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace helpforge {

// The help-file block types, as the type byte of a block head gives them.
enum BlockType : std::uint8_t {
  HeaderBlock = 0,
  ContextBlock = 1,
  TextBlock = 2,
  KeywordBlock = 3,
  IndexBlock = 4,
  CompressionBlock = 5,
  IndexTagsBlock = 6,
};

struct BlockHead {
  std::uint8_t type = 0;
  std::uint16_t length = 0;
};

// One keyword of the index or one tag: a topic number and a text of at most 34 characters.
struct IndexEntry {
  std::uint16_t topic = 0;
  std::string keyword;
};
struct TagEntry {
  std::uint16_t topic = 0;
  std::string name;
};

// Every count the file's 16-bit fields can express: the cross-reference list is sized for it
// once, so the topic loop obtains no memory of its own.
inline constexpr std::size_t CrossRefCapacity = 65535;

struct HelpTables {
  std::vector<std::int32_t> ContextTable;  // file offsets of TextBlock heads, by topic number
  std::vector<IndexEntry> IndexEntries;    // in file order
  std::vector<TagEntry> TagEntries;        // in file order
  // The whole 15-byte CompressionBlock record; the `NibbleTable` is its bytes 1 to 14.
  std::array<std::uint8_t, 15> CompressionRecord{};
  std::vector<std::uint16_t> CrossRefList;  // sized `CrossRefCapacity` by `ObtainCrossRefList`
  std::uint16_t CrossRefCount = 0;

  std::uint16_t ContextCount() const { return static_cast<std::uint16_t>(ContextTable.size()); }
  std::uint16_t IndexCount() const { return static_cast<std::uint16_t>(IndexEntries.size()); }
  std::uint16_t TagCount() const { return static_cast<std::uint16_t>(TagEntries.size()); }
  // Entry n (0 to 13) of the nibble table.
  std::uint8_t Nibble(std::size_t n) const { return CompressionRecord[1 + n]; }
};

// Obtains the cross-reference list for every target a KeywordBlock can name.
void ObtainCrossRefList(HelpTables& tables);

// The name of a topic: the first tag from entry 1 on that carries the topic number, else the
// `Title` (entry 0 is never searched: it already gave the Title). Built once from the tags, so
// each lookup takes constant time however many tags and index entries there are.
class TagNames {
 public:
  TagNames() = default;
  void Build(const HelpTables& tables);
  const std::string& TagName(std::uint16_t topic, const std::string& title) const;

 private:
  const std::vector<TagEntry>* tags_ = nullptr;
  std::vector<std::uint16_t> firstEntry_;  // by topic number: tag entry index, 0 for none
};

}  // namespace helpforge
