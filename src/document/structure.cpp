// The public face of a topic's analysis: the character classes its rules go by, the entry
// points, and the cache of structures. The analysis itself goes in phases, through
// structure_analysis.h.
#include "document/structure.h"

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "document/structure_analysis.h"

namespace helpforge::document {

// The characters an underline is drawn with: ASCII, the box-drawing horizontals and the half
// and full blocks.
bool IsHorizontalLine(char32_t c) {
  switch (c) {
    case '-':
    case '=':
    case '_':
    case 0x2500:  // ─
    case 0x2501:  // ━
    case 0x2504:  // ┄
    case 0x2505:  // ┅
    case 0x2508:  // ┈
    case 0x2509:  // ┉
    case 0x254C:  // ╌
    case 0x254D:  // ╍
    case 0x2550:  // ═
    case 0x2580:  // ▀
    case 0x2584:  // ▄
    case 0x2588:  // █
      return true;
    default:
      return false;
  }
}

bool IsFrameCharacter(char32_t c) {
  return IsBlank(c) || (c >= 0x2500 && c <= 0x25FF);
}

bool IsLetterOrDigit(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;   // Latin, but × and ÷
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387;              // Greek
  if (c >= 0x400 && c <= 0x52F) return c < 0x482 || c > 0x489;  // Cyrillic, but its signs
  if (c >= 0x5D0 && c <= 0x5EA) return true;                    // Hebrew
  if ((c >= 0x620 && c <= 0x64A) || (c >= 0x660 && c <= 0x669)) return true;  // Arabic
  if (c >= 0x1E00 && c <= 0x1EFF) return true;  // Latin extended additional (Vietnamese)
  return false;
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
