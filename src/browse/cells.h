// The browser's text as cells: one character each with its style and the link it belongs to,
// read from the lookup's styled lines, so that a page, a list and the status line are drawn,
// selected and marked the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpforge::browse {

// Styles of a cell, combined as bits. The tokens of code take the classes the site colours.
enum Style : std::uint16_t {
  Plain = 0,
  Heading = 1,
  Link = 2,
  Italic = 4,
  Code = 8,
  Marked = 16,    // a word the search found
  Selected = 32,  // the selected link or row
  Status = 64,    // the status line and the prompt
  Reserved = 128,
  Number = 256,
  String = 512,
  Comment = 1024,
  Assembler = 2048,
};

// No link: a cell's `link` is an index into its page's links, or this.
inline constexpr std::uint32_t NoLink = 0xFFFFFFFF;

struct Cell {
  char32_t character = U' ';
  std::uint16_t style = Plain;
  std::uint32_t link = NoLink;

  bool operator==(const Cell&) const = default;
};

using CellLine = std::vector<Cell>;

// A link as it stands in a text: where it leads (its number in the page's list of links, from
// 1; 0 where the text names none) and its first line.
struct LinkPlace {
  std::size_t target = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

struct StyledText {
  std::vector<CellLine> lines;
  std::vector<LinkPlace> links;  // in reading order; a link the line end broke stays one
};

// The lookup's text with its style sequences (and link targets) as cells. Any sequence that is
// not the lookup's own is left out: the code page shows the help file's ESC as a glyph, so
// every ESC here is the lookup's.
StyledText ReadStyled(std::string_view text);

// The code's cells with the classes of their Pascal tokens, as the site highlights code: each
// run of lines that hold code read as one text, so that a comment goes on over its lines.
void HighlightCode(StyledText& text);

// A line's characters.
std::u32string CharactersOf(const CellLine& line);

// Characters as UTF-8.
std::string Utf8Of(std::u32string_view characters);

// Plain cells for `text` (UTF-8) in `style`.
CellLine PlainCells(std::string_view text, std::uint16_t style = Plain);

// A character that a terminal without UTF-8 can show in place of `c`: box drawing as ASCII
// lines and corners, the lookup's bullet as '*', the rest of what is not ASCII as '?'.
char32_t AsciiStandIn(char32_t c);

}  // namespace helpforge::browse
