// Running help text as CommonMark: a line's characters with the link and italic marks that
// touch it, and the escaping that lets it read as plain text wherever it stands. Blocks and
// files are built from these lines elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writing/shared.h"

namespace helpforge::markdown {

enum class MarkKind : std::uint8_t { LinkOpen, LinkClose, ItalicOpen, ItalicClose };

// A link or italic edge at a place of a line's text: before the character at `at`.
struct Mark {
  std::size_t at = 0;
  MarkKind kind = MarkKind::LinkOpen;
  writing::LinkKind link = writing::LinkKind::NoPage;
  std::uint16_t target = 0;
};

// One line of a topic's text, its characters decoded, with the spans that touch it. Spans are
// closed at each line end and opened again on the next line, so that every line stands alone
// whatever block it lands in.
struct Line {
  std::u32string text;
  std::vector<Mark> marks;

  bool HasLink() const;
};

// CommonMark's own white space where it reads markup (space and TAB), which its escaping goes
// by; the blanks of help text are `document::IsBlank`.
bool IsCommonMarkSpace(char32_t c);

// The file a link of this kind goes to.
std::string FileOf(writing::LinkKind kind, std::uint16_t target);

// Appends a line of running text as CommonMark: its blanks at both ends left out (CommonMark
// drops them), its links and italics as markup of ours, everything else as text. Italics are
// written only where a star cannot fail to open and close: at a letter or digit on both ends,
// and not at the very edge of a link inside them.
void AppendRunning(std::string& out, const Line& line, bool headingLine);

// A line of UTF-8 text without marks.
Line TextLine(std::string_view utf8);

}  // namespace helpforge::markdown
