// The readers of the table blocks and of a topic's KeywordBlock. Each is called with the file
// positioned at the block body, reads what its layout says with `FileRead` and leaves the
// position wherever its reads end; the driver seeks to the next block afterwards. A value that
// the file does not deliver (the body or the file ends first) is 0. The readers write their own
// console lines and obtain their tables through the memory seam.
#pragma once

#include <cstdint>

#include "fileio/console.h"
#include "fileio/fileops.h"
#include "helpfile/tables.h"

namespace helpforge {

// Little-endian reads that cannot go past what the file delivers: missing bytes are 0.
std::uint8_t ReadByte(FileLayer& files, Handle handle);
std::uint16_t ReadWord(FileLayer& files, Handle handle);
// A signed 24-bit value, sign-extended from bit 23.
std::int32_t ReadOffset24(FileLayer& files, Handle handle);
// Reads the 3-byte head; false when the read fails or delivers no byte (the walk's end).
bool ReadBlockHead(FileLayer& files, Handle handle, BlockHead& head);

void ReadContextBlock(FileLayer& files, Handle handle, Console& console, HelpTables& tables);
void ReadIndexBlock(FileLayer& files, Handle handle, Console& console, HelpTables& tables);
void ReadCompressionBlock(FileLayer& files, Handle handle, HelpTables& tables);
void ReadIndexTagsBlock(FileLayer& files, Handle handle, std::uint32_t length, Console& console,
                        HelpTables& tables);
// Writes nothing to the console.
void ReadKeywordBlock(FileLayer& files, Handle handle, HelpTables& tables);

}  // namespace helpforge
