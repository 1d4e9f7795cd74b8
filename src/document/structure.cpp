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
