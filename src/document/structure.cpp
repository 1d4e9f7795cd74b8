// The public face of a topic's analysis: the character classes its rules go by, the entry
// points, and the cache of structures. The analysis itself goes in phases, through
// structure_analysis.h.
#include "document/structure.h"

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "document/structure_analysis.h"

namespace helpforge::document {

// The classes are the analysis's own, inline there: its loops ask them of every character.
bool IsHorizontalLine(char32_t c) {
  return analysis::IsHorizontalLine(c);
}

bool IsFrameCharacter(char32_t c) {
  return analysis::IsFrameCharacter(c);
}

bool IsLetterOrDigit(char32_t c) {
  return analysis::IsLetterOrDigit(c);
}

Structure AnalyseTopic(const Topic& topic, const CodePage& codePage) {
  return analysis::Analysis(topic, codePage).Run();
}

const Structure& StructureCache::Of(const Topic& topic, std::uint32_t text,
                                    const CodePage& codePage) {
  for (const Entry& entry : entries_) {
    if (entry.text == text && text != NoText) return entry.structure;
  }
  Structure structure = AnalyseTopic(topic, codePage);
  std::size_t bytes = structure.blocks.capacity() * sizeof(Block) +
                      structure.lines.capacity() * sizeof(TextLine) +
                      structure.items.capacity() * sizeof(ListItem);
  for (const Block& block : structure.blocks)
    bytes += block.text.capacity() + block.id.capacity();
  if (text == NoText || bytes > MostBytes / 4) {
    single_ = std::move(structure);
    return single_;
  }
  Entry& slot = entries_[next_];
  for (std::size_t k = next_; bytes_ - slot.bytes + bytes > MostBytes; k = (k + 1) % Most) {
    Entry& older = entries_[(k + 1) % Most];
    bytes_ -= older.bytes;
    older = Entry{};
  }
  bytes_ = bytes_ - slot.bytes + bytes;
  slot = Entry{text, bytes, std::move(structure)};
  next_ = (next_ + 1) % Most;
  return slot.structure;
}

Heading ReadHeading(const Topic& topic, const CodePage& codePage) {
  return analysis::Analysis(topic, codePage).ReadHeading();
}

std::string PlainText(const Topic& topic, const CodePage& codePage, ByteRange range) {
  std::string out;
  ForEachPlainRun(
      topic, range.begin, range.end, [&](std::string_view run) { codePage.AppendUtf8(out, run); },
      [&] { out += '\n'; });
  return out;
}

}  // namespace helpforge::document
