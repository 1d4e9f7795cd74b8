#include "helpfile/block_readers.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "helpfile/format.h"
#include "support/memory.h"
#include "support/text.h"

namespace helpforge {
namespace {

// The reader keeps the previous keyword this long for the next entry's prefix, one more cut
// than the 34 characters it stores.
constexpr std::size_t KeptKeyword = 36;

// One FileRead of `into.size()` bytes. What the file does not deliver stays 0 (a failed read
// leaves the buffer alone and delivers nothing).
std::size_t ReadInto(ReadCursor& in, std::span<std::uint8_t> into) {
  std::fill(into.begin(), into.end(), std::uint8_t{0});
  return in.Read(into.data(), static_cast<std::uint16_t>(into.size()));
}

std::uint16_t WordAt(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

std::uint8_t ReadByte(ReadCursor& in) {
  std::array<std::uint8_t, 1> bytes{};
  ReadInto(in, bytes);
  return bytes[0];
}

std::uint16_t ReadWord(ReadCursor& in) {
  std::array<std::uint8_t, 2> bytes{};
  ReadInto(in, bytes);
  return WordAt(bytes.data());
}

std::int32_t ReadOffset24(ReadCursor& in) {
  std::array<std::uint8_t, 3> bytes{};
  ReadInto(in, bytes);
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) |
                              static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16;
  // Two's complement over 24 bits: bit 23 is the sign.
  return (value & 0x800000U) != 0 ? static_cast<std::int32_t>(value) - 0x1000000
                                  : static_cast<std::int32_t>(value);
}

bool ReadBlockHead(ReadCursor& in, BlockHead& head) {
  std::array<std::uint8_t, 3> bytes{};
  // A head cut short by the end of the file still counts as a head, its missing bytes 0; only a
  // failed read or one that delivers nothing ends the walk.
  if (ReadInto(in, bytes) == 0) return false;
  head.type = bytes[0];
  head.length = WordAt(bytes.data() + 1);
  return true;
}

void ReadContextBlock(ReadCursor& in, ReadObserver& observer, HelpTables& tables) {
  const std::uint16_t count = ReadWord(in);
  observer.ContextBlockFound(count);
  tables.ContextTable = ObtainVector<std::int32_t>(count, "context table");
  for (std::size_t i = 0; i < count; ++i) {
    observer.TableProgress(i, count);
    tables.ContextTable[i] = ReadOffset24(in);
  }
  observer.TableDone();
}

void ReadIndexBlock(ReadCursor& in, ReadObserver& observer, HelpTables& tables) {
  const std::uint16_t count = ReadWord(in);
  observer.IndexBlockFound(count);
  tables.IndexEntries = ObtainVector<IndexEntry>(count, "index table");
  std::string previous;
  std::array<std::uint8_t, 31> chars{};
  for (std::size_t i = 0; i < count; ++i) {
    observer.TableProgress(i, count);
    const std::uint8_t b = ReadByte(in);
    const std::size_t length = b & 0x1F;
    const std::size_t prefix = b >> 5;
    ReadInto(in, std::span<std::uint8_t>(chars.data(), length));
    const std::uint16_t topic = ReadWord(in);
    std::string keyword = previous.substr(0, std::min(prefix, previous.size()));
    keyword.append(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(length));
    keyword = CutText(keyword, KeptKeyword);
    tables.IndexEntries[i] = IndexEntry{topic, CutText(keyword, KeywordLength)};
    previous = std::move(keyword);
  }
  observer.TableDone();
}

void ReadCompressionBlock(ReadCursor& in, HelpTables& tables) {
  ReadInto(in, tables.CompressionRecord);
}

void ReadIndexTagsBlock(ReadCursor& in, std::uint32_t length, ReadObserver& observer,
                        HelpTables& tables) {
  const std::int32_t start = in.Position();
  std::array<std::uint8_t, 256> name{};
  std::uint32_t done = 0;
  std::size_t count = 0;
  // The body stores no count: a first pass counts the entries, so the table is obtained once.
  // An entry that runs past the body's end still counts.
  while (done < length) {
    observer.TagsCounting(done, length);
    ReadWord(in);
    const std::size_t nameLength = ReadByte(in);
    ReadInto(in, std::span<std::uint8_t>(name.data(), nameLength + 1));
    done += static_cast<std::uint32_t>(nameLength) + 4;
    ++count;
  }
  observer.TagsFound(count);
  in.Seek(SeekMethod::FromStart, start);
  tables.TagEntries = ObtainVector<TagEntry>(count, "tag table");
  for (std::size_t i = 0; i < count; ++i) {
    observer.TableProgress(i, count);
    const std::uint16_t topic = ReadWord(in);
    const std::size_t nameLength = ReadByte(in);
    ReadInto(in, std::span<std::uint8_t>(name.data(), nameLength + 1));
    tables.TagEntries[i] = TagEntry{
        topic, CutText(std::string_view(reinterpret_cast<const char*>(name.data()), nameLength),
                       KeywordLength)};
  }
  observer.TableDone();
}

void ReadKeywordBlock(ReadCursor& in, CrossRefs& refs) {
  std::array<std::uint8_t, 6> head{};
  ReadInto(in, head);
  const std::uint16_t count = WordAt(head.data() + 4);
  if (refs.CrossRefList.size() < CrossRefCapacity) ObtainCrossRefList(refs);
  refs.CrossRefCount = count;
  for (std::size_t k = 0; k < count; ++k)
    refs.CrossRefList[k] = ReadWord(in);
}

}  // namespace helpforge
