// The public face of a topic's analysis: the character classes its rules go by, the entry
// points, and the cache of structures. The analysis itself goes in phases, through
// structure_analysis.h.
#include "document/structure.h"

#include <algorithm>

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

std::size_t MostColumns(const Structure& structure) {
  std::size_t most = 0;
  for (const Block& block : structure.blocks) {
    if (block.kind == BlockKind::Table) most = std::max(most, block.columns);
  }
  return most;
}

std::size_t HeldBytes(const Structure& structure) {
  std::size_t bytes =
      structure.blocks.capacity() * sizeof(Block) + structure.lines.capacity() * sizeof(TextLine) +
      structure.items.capacity() * sizeof(ListItem) + structure.rows.capacity() * sizeof(TableRow) +
      structure.parts.capacity() * sizeof(CellPart) + structure.heading.text.capacity() +
      structure.heading.firstLine.capacity();
  for (const Block& block : structure.blocks)
    bytes += block.text.capacity() + block.id.capacity();
  return bytes;
}

Structure AnalyseTopic(const Topic& topic, const CodePage& codePage) {
  return analysis::Analysis(topic, codePage).Run();
}

Heading ReadHeading(const Topic& topic, const CodePage& codePage) {
  return analysis::Analysis(topic, codePage).ReadHeading();
}

std::string_view ProgramText(const Topic& topic, const Block& block) {
  std::string_view text =
      std::string_view(topic.text).substr(block.bytes.begin, block.bytes.end - block.bytes.begin);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

CodeExample ProgramCode(const Topic& topic, const Block& block) {
  CodeExample example;
  const std::string_view text = ProgramText(topic, block);
  example.begin = block.bytes.begin;
  example.length = static_cast<std::uint32_t>(text.size());
  // The tokenizer reads up to a NUL; a program block holds no marker, and so no NUL either.
  const std::string code(text);
  AppendTokens(reinterpret_cast<const std::uint8_t*>(code.c_str()), example,
               [](TokenClass, std::string_view) { return false; });
  return example;
}

std::string PlainText(const Topic& topic, const CodePage& codePage, ByteRange range) {
  std::string out;
  ForEachPlainRun(
      topic, range.begin, range.end, [&](std::string_view run) { codePage.AppendUtf8(out, run); },
      [&] { out += '\n'; });
  return out;
}

}  // namespace helpforge::document
