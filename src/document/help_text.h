// The character rules of help text that every reader of a topic's bytes goes by, the analysis
// and every writer of today's formats alike: which characters are blanks and where a line ends.
// The classic pages alone keep the line ends as the bytes stand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/document.h"

namespace helpforge {
class CodePage;
}

namespace helpforge::document {

// A blank of help text: space, TAB and the no-break space, which a DOS screen shows as one
// (byte 0xFF of code page 437) and authors set where a line must not break.
constexpr bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0xA0;
}

// The blanks of help text in UTF-8 text, where the code page's bytes are decoded already: the
// length of the one that starts at `at` of `utf8`, 0 where none does. The no-break space is the
// two bytes C2 A0, which no other character's bytes hold.
constexpr std::size_t BlankAt(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return 0;
  if (utf8[at] == ' ' || utf8[at] == '\t') return 1;
  return utf8.substr(at, 2) == "\xC2\xA0" ? 2 : 0;
}
// The length of the blank that ends where `end` of `utf8` begins, 0 where none does.
constexpr std::size_t BlankBefore(std::string_view utf8, std::size_t end) {
  if (end == 0 || end > utf8.size()) return 0;
  if (utf8[end - 1] == ' ' || utf8[end - 1] == '\t') return 1;
  return end >= 2 && utf8.substr(end - 2, 2) == "\xC2\xA0" ? 2 : 0;
}
// UTF-8 text without the blanks it starts with.
constexpr std::string_view WithoutLeadingBlanks(std::string_view utf8) {
  while (const std::size_t blank = BlankAt(utf8, 0))
    utf8.remove_prefix(blank);
  return utf8;
}
// UTF-8 text without the blanks it ends with.
constexpr std::string_view WithoutTrailingBlanks(std::string_view utf8) {
  while (const std::size_t blank = BlankBefore(utf8, utf8.size()))
    utf8.remove_suffix(blank);
  return utf8;
}
// UTF-8 text without the blanks at either end.
constexpr std::string_view WithoutOuterBlanks(std::string_view utf8) {
  return WithoutTrailingBlanks(WithoutLeadingBlanks(utf8));
}

// UTF-8 text as one line: each run of blanks and line ends one space, none at either end.
std::string BlanksCollapsed(std::string_view utf8);

// CR LF, LF and a lone CR each end a line; CR and LF stand for themselves in every code page.
constexpr bool IsLineEndByte(char byte) {
  return byte == '\r' || byte == '\n';
}
// Whether a CR with `next` after it (0 where nothing follows) ends a line itself: one before
// an LF ends the line with it.
constexpr bool CrEndsLine(char next) {
  return next != '\n';
}

// `bytes` with each line end one: the runs between CRs go to `text` as they stand (an LF ends
// its line as it stands), and each CR that ends a line itself to `lineEnd`; `next` is the byte
// after `bytes`, which tells whether a CR at their end goes with an LF. A writer that decodes
// and escapes in one walk keeps its own tables and the line ends of everyone else.
template <class Text, class LineEnd>
void ForEachLineRun(std::string_view bytes, char next, Text&& text, LineEnd&& lineEnd) {
  // Only a CR needs a look: an LF is its own character in every code page.
  while (!bytes.empty()) {
    const std::size_t cr = bytes.find('\r');
    if (cr != 0) text(bytes.substr(0, cr));
    if (cr == std::string_view::npos) return;
    if (CrEndsLine(cr + 1 < bytes.size() ? bytes[cr + 1] : next)) lineEnd();
    bytes.remove_prefix(cr + 1);
  }
}

// The plain text of `topic` between `begin` and `end`: the bytes of its text pieces, markers
// left out, through `ForEachLineRun`. A CR at a piece's end ends a line itself.
template <class Text, class LineEnd>
void ForEachPlainRun(const Topic& topic, std::uint32_t begin, std::uint32_t end, Text&& text,
                     LineEnd&& lineEnd) {
  // The pieces stand in the order of the text and do not overlap: those before `begin` are
  // passed over at once, and the walk stops at `end`, so a line of a long text costs its own
  // pieces.
  const auto first = std::partition_point(
      topic.pieces.begin(), topic.pieces.end(),
      [begin](const Piece& piece) { return piece.begin + piece.length <= begin; });
  for (auto at = first; at != topic.pieces.end() && at->begin < end; ++at) {
    const Piece& piece = *at;
    if (piece.kind != PieceKind::Text) continue;
    const std::uint32_t from = std::max(piece.begin, begin);
    const std::uint32_t to = std::min(piece.begin + piece.length, end);
    if (from < to)
      ForEachLineRun(std::string_view(topic.text).substr(from, to - from), 0, text, lineEnd);
  }
}

// Help-file bytes as UTF-8 through `codePage`, every line end one LF; `next` is the byte after
// them, which tells whether a CR at their end goes with an LF.
void AppendPlainText(std::string& out, const CodePage& codePage, std::string_view bytes,
                     char next = 0);

}  // namespace helpforge::document
