// The help file's tables in memory, as the block readers (block_readers.h) fill them: the topic
// offsets, the index keywords, the topic names (tags) and the nibble table of the text
// compression. The current topic's cross references are apart (`CrossRefs`): they change with
// every topic, the tables do not.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/document.h"
#include "helpfile/format.h"

namespace helpforge {

using document::IndexEntry;
using document::TagEntry;

struct BlockHead {
  std::uint8_t type = 0;
  std::uint16_t length = 0;
};

struct HelpTables {
  std::vector<std::int32_t> ContextTable;  // file offsets of TextBlock heads, by topic number
  std::vector<IndexEntry> IndexEntries;    // in file order
  std::vector<TagEntry> TagEntries;        // in file order
  // The whole 15-byte CompressionBlock record; the `NibbleTable` is its bytes 1 to 14.
  std::array<std::uint8_t, 15> CompressionRecord{};

  std::uint16_t ContextCount() const { return static_cast<std::uint16_t>(ContextTable.size()); }
  std::uint16_t IndexCount() const { return static_cast<std::uint16_t>(IndexEntries.size()); }
  std::uint16_t TagCount() const { return static_cast<std::uint16_t>(TagEntries.size()); }
  // Entry n (0 to 13) of the nibble table.
  std::uint8_t Nibble(std::size_t n) const { return CompressionRecord[1 + n]; }
};

// Every count the file's 16-bit fields can express: the list is sized for it once, so the
// topic loop obtains no memory of its own.
inline constexpr std::size_t CrossRefCapacity = 65535;

// The current topic's cross-reference targets, in the order its links use them.
struct CrossRefs {
  std::vector<std::uint16_t> CrossRefList;  // sized `CrossRefCapacity` by `ObtainCrossRefList`
  std::uint16_t CrossRefCount = 0;
};

void ObtainCrossRefList(CrossRefs& refs);

}  // namespace helpforge
