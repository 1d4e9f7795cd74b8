// The readers of the table blocks and of a topic's KeywordBlock. Each is called with the file
// positioned at the block body, reads what its layout says with `FileRead` and leaves the
// position wherever its reads end; the block walk seeks to the next block afterwards. A value
// that the file does not deliver (the body or the file ends first) is 0. The readers tell their
// progress to a `ReadObserver` and obtain their tables through the memory seam.
#pragma once

#include <cstddef>
#include <cstdint>

#include "helpfile/read_cursor.h"
#include "helpfile/tables.h"

namespace helpforge {

// What reading a help file has to tell, as it happens: the classic console prints it as
// progress lines, other front ends as warnings or not at all.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  virtual void ContextBlockFound(std::uint16_t /*count*/) {}
  virtual void IndexBlockFound(std::uint16_t /*count*/) {}
  // The tags' counting pass: `done` of the body's `length` bytes counted so far.
  virtual void TagsCounting(std::uint32_t /*done*/, std::uint32_t /*length*/) {}
  virtual void TagsFound(std::size_t /*count*/) {}
  // Entry `done` of a table of `total` is about to be read.
  virtual void TableProgress(std::size_t /*done*/, std::size_t /*total*/) {}
  // After a table's last entry (also for an empty table).
  virtual void TableDone() {}
  virtual void UnknownBlock(std::uint8_t /*type*/) {}
  virtual void TextCut(std::uint16_t /*topic*/) {}
};

// Little-endian reads that cannot go past what the file delivers: missing bytes are 0.
std::uint8_t ReadByte(ReadCursor& in);
std::uint16_t ReadWord(ReadCursor& in);
// A signed 24-bit value, sign-extended from bit 23.
std::int32_t ReadOffset24(ReadCursor& in);
// Reads the 3-byte head; false when the read fails or delivers no byte (the walk's end).
bool ReadBlockHead(ReadCursor& in, BlockHead& head);

void ReadContextBlock(ReadCursor& in, ReadObserver& observer, HelpTables& tables);
void ReadIndexBlock(ReadCursor& in, ReadObserver& observer, HelpTables& tables);
void ReadCompressionBlock(ReadCursor& in, HelpTables& tables);
void ReadIndexTagsBlock(ReadCursor& in, std::uint32_t length, ReadObserver& observer,
                        HelpTables& tables);
// Tells nothing: it runs once per topic.
void ReadKeywordBlock(ReadCursor& in, CrossRefs& refs);

}  // namespace helpforge
