#include "document/text_cache.h"

#include <utility>

namespace helpforge::document {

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

}  // namespace helpforge::document
