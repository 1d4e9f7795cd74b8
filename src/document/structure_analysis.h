// What the phases of a topic's analysis share: the rows a text is read into, their shapes and
// the one working room they are kept in. The rows are read in structure_rows.cpp, the title
// block made in structure_title.cpp and the body's blocks in structure_rules.cpp, by an ordered
// table of rules. Only those files and structure.cpp include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/help_text.h"
#include "document/structure.h"

namespace helpforge::document::analysis {

// Box drawing and block elements, the signs that draw frames and rules.
constexpr bool IsDrawing(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;
}

// The characters an underline is drawn with: ASCII, the box-drawing horizontals and the half
// and full blocks.
constexpr bool IsHorizontalLine(char32_t c) {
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

constexpr bool IsFrameCharacter(char32_t c) {
  return IsBlank(c) || (c >= 0x2500 && c <= 0x25FF);
}

constexpr bool IsLetterOrDigit(char32_t c) {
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

// The letters, digits and underscore of a Pascal identifier, and ASCII's small letters.
constexpr bool IsWordStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsWordPart(char32_t c) {
  return IsWordStart(c) || (c >= '0' && c <= '9');
}
constexpr char32_t Lower(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The small letters of the scripts the DOS code pages carry, as far as they tell a sentence's next
// line: Latin, Greek and Cyrillic.
constexpr bool IsSmallLetter(char32_t c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 0xDF && c <= 0xFF) return c != 0xF7;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs each capital with the small letter after it, the pairs starting on
    // an even code point but in 0x139-0x148 and 0x179-0x17E; 0x138, 0x149 and 0x17F stand alone.
    if (c == 0x138 || c == 0x149 || c == 0x17F) return true;
    if (c == 0x178) return false;
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == 1) != oddPairs;
  }
  return (c >= 0x3AC && c <= 0x3CE) || (c >= 0x430 && c <= 0x45F);
}

// A line as the analysis sees it: its bytes, and the characters of its text pieces (markers
// and code are no characters), each with the byte it came from.
struct Row {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t next = 0;
  std::size_t first = 0;  // into the characters
  std::size_t last = 0;
  std::size_t lead = 0;  // its characters without the blanks around them, asked for often
  std::size_t tail = 0;
  std::size_t links = 0;
  bool code = false;  // a code example, not a line
  bool cut = false;   // the rest of an over-long title line, which ran on past any width
  bool gap = false;   // two blanks or more between its characters: it may line up columns
  std::uint32_t example = 0;
};

enum class Shape : std::uint8_t { Blank, Drawn, Layout, Bullet, Label, Declaration, Prose };

// How the text's first row with a letter reads: as its title, as the first line of a sentence
// that runs on into the next, or as the opening of a Pascal program or unit that is the whole text.
enum class Opening : std::uint8_t { Title, Sentence, Program };

// The analysis's working room, kept from one topic to the next on each thread: every page is
// analysed, and taking the room anew for each would cost more than analysing a short topic.
struct Room {
  std::vector<Row> rows;
  std::unique_ptr<char32_t[]> chars;
  std::unique_ptr<std::uint32_t[]> byteOf;
  std::size_t capacity = 0;  // of `chars` and `byteOf`
  std::vector<Shape> shapes;
  std::vector<std::size_t> lineRows;
  std::vector<std::size_t> paragraphs;  // their blocks
  std::vector<std::size_t> stretches;   // by paragraph: the stretch between headings it is in
  std::vector<std::size_t> widths;      // by stretch: its widest running line

  // The room for a text of `size` bytes, emptied; it grows to the longest text seen (a topic's
  // text is bounded) and stays.
  static Room& For(std::size_t size);
};

struct RowCursor;

// A column of a table that runs to the end of its lines.
inline constexpr std::size_t Unbounded = static_cast<std::size_t>(-1);

// A table found at a row: where it ends (at the row itself for none), how far the rows were read
// that no other table can start in, its columns (offsets from a line's start, [begin, end)) and
// the row that ends its header (the rule or underline under it, `Unbounded` for none).
struct TableShape {
  std::size_t to = 0;
  std::size_t scanned = 0;
  std::vector<std::pair<std::size_t, std::size_t>> columns;
  std::size_t headerEnd = Unbounded;
};

// The narrowest width a text is taken to be wrapped to, in characters. Help windows hold 40 to
// 80 columns; a stretch whose lines all stay below 30 is short lines set one under the other
// (names, short sentences, an address), not text wrapped that narrow, and is measured as if
// wrapped at 30 so that its lines keep their breaks.
inline constexpr std::size_t WrapFloor = 30;

class Analysis {
 public:
  Analysis(const Topic& topic, const CodePage& codePage)
      : topic_(topic),
        codePage_(codePage),
        room_(Room::For(topic.text.size())),
        rows_(room_.rows),
        chars_(room_.chars),
        byteOf_(room_.byteOf),
        shapes_(room_.shapes),
        lineRows_(room_.lineRows),
        paragraphs_(room_.paragraphs),
        stretches_(room_.stretches),
        widths_(room_.widths) {}
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;

  // The heading alone: the rows are read only as far as the first line after the title's,
  // which is all it depends on.
  Heading ReadHeading();
  Structure Run();

 private:
  // A rule of the body: where the rows of its block end when one starts at row `at` after a
  // block of kind `last` (blank lines are none: a label or a blank line stays what the next
  // block follows), or `at` where none starts there.
  using Starts = std::size_t (Analysis::*)(std::size_t at, BlockKind last) const;
  // Makes the rule's block of kind `kind` from rows [at, to).
  using Makes = void (Analysis::*)(BlockKind kind, std::size_t at, std::size_t to);
  struct BodyRule {
    BlockKind kind;
    Starts starts;
    Makes makes;
  };
  static const BodyRule BodyRules[];

  // Reading the rows (structure_rows.cpp). A line's reading is the analysis's hottest loop:
  // inline, so that it stays one with the walk over the rows (it is defined and used there alone).
  void ReadRows(std::size_t letterRows);
  inline Row ReadLine(RowCursor& cursor, std::uint32_t stop);
  void ShapeRows();
  Shape ShapeOf(std::size_t r, bool* gap = nullptr) const;
  bool WordBar(std::size_t r, std::size_t at) const;
  bool ColumnGap(std::size_t r, std::size_t at, std::size_t end) const;
  bool Declares(std::size_t first, std::size_t last) const;
  bool WordAt(std::size_t at, std::size_t last, std::u32string_view word) const;
  bool NameFollows(std::size_t& i, std::size_t last) const;
  void Pieces();

  // The title block (structure_title.cpp).
  std::size_t TitleRow() const;
  Opening OpeningAt(std::size_t t) const;
  bool MayRunOn(std::size_t t) const;
  bool RunsOn(std::size_t t) const;
  Heading HeadingAt(std::size_t t) const;
  std::string FirstLine(const Row& row) const;
  bool Boxed(std::size_t t) const;
  std::pair<std::size_t, std::size_t> FrameOf(std::size_t t) const;
  bool Picture(std::size_t from, std::size_t to) const;
  bool Controls(const Row& row) const;
  std::size_t CellEnd(std::size_t t) const;
  std::size_t Title(std::size_t t);
  std::size_t UnframedTitle(Block& block, std::size_t t, std::size_t end, std::size_t to);
  std::size_t FramedTitle(Block& block, std::size_t t, std::size_t end, std::size_t from,
                          std::size_t to);
  void Before(std::size_t from, std::size_t to);
  std::pair<std::size_t, std::size_t> HeadingText(std::size_t first, std::size_t last,
                                                  std::string& text) const;
  std::size_t Name(Block& block, std::size_t first, std::size_t last);
  bool IsMarker(std::uint32_t at) const;
  std::string Slug(const std::string& name);

  // The body (structure_rules.cpp): the walk, the rules of `BodyRules`, and the line breaks
  // of its paragraphs.
  void Body(std::size_t at);
  template <std::size_t... Rule>
  std::size_t Step(std::size_t at, BlockKind& last, std::index_sequence<Rule...> rules);
  template <std::size_t Rule>
  std::size_t Try(std::size_t at, BlockKind& last);
  std::size_t ProgramRows(std::size_t at, BlockKind last) const;
  bool OpensProgram(std::size_t at) const;
  std::size_t CodeRows(std::size_t at, BlockKind last) const;
  std::size_t RuledSectionRows(std::size_t at, BlockKind last) const;
  std::size_t UnderlinedSectionRows(std::size_t at, BlockKind last) const;
  std::size_t BlankRows(std::size_t at, BlockKind last) const;
  std::size_t LayoutRows(std::size_t at, BlockKind last) const;
  // Tables (structure_tables.cpp).
  std::size_t TableRows(std::size_t at, BlockKind last) const;
  const TableShape& FindTable(std::size_t at) const;
  TableShape FindGrid(std::size_t at) const;
  TableShape FindAligned(std::size_t at) const;
  void BarsOf(std::size_t r, std::vector<std::size_t>& bars) const;
  void StartsOf(std::size_t r, std::vector<std::size_t>& starts) const;
  bool PascalIn(std::size_t r) const;
  std::pair<std::size_t, std::size_t> CellOf(std::size_t r, const TableShape& table,
                                             std::size_t k) const;
  std::size_t CellCount(std::size_t r, const TableShape& table) const;
  void MakeTable(BlockKind kind, std::size_t at, std::size_t to);
  std::size_t LabelRows(std::size_t at, BlockKind last) const;
  std::size_t DeclarationRows(std::size_t at, BlockKind last) const;
  std::size_t BulletRows(std::size_t at, BlockKind last) const;
  std::size_t NumberedRows(std::size_t at, BlockKind last) const;
  std::uint32_t NumberOf(std::size_t r, std::size_t& length) const;
  std::size_t LinkRows(std::size_t at, BlockKind last) const;
  std::size_t ParagraphRows(std::size_t at, BlockKind last) const;
  std::size_t ItemEnd(std::size_t at) const;
  void MakePlain(BlockKind kind, std::size_t at, std::size_t to);
  void MakeCode(BlockKind kind, std::size_t at, std::size_t to);
  void MakeProgram(BlockKind kind, std::size_t at, std::size_t to);
  void MakeRuledSection(BlockKind kind, std::size_t at, std::size_t to);
  void MakeUnderlinedSection(BlockKind kind, std::size_t at, std::size_t to);
  void MakeSubsection(BlockKind kind, std::size_t at, std::size_t to);
  void MakeBulletList(BlockKind kind, std::size_t at, std::size_t to);
  void MakeNumberedList(BlockKind kind, std::size_t at, std::size_t to);
  void MakeItems(BlockKind kind, std::size_t at, std::size_t to, bool numbered);
  void MakeLinkList(BlockKind kind, std::size_t at, std::size_t to);
  void MakeParagraph(BlockKind kind, std::size_t at, std::size_t to);
  void Section(std::size_t from, std::size_t to, std::size_t heading);
  void Breaks();
  void Break(TextLine& line, const Row& row, const Row& next, std::size_t width) const;

  void AddLine(std::size_t row) {
    out_.lines.push_back(
        {{rows_[row].begin, rows_[row].end}, rows_[row].next, false, LineBreak::Stays});
    lineRows_.push_back(row);
  }
  Block& Open(BlockKind kind, std::size_t from, std::size_t to) {
    Block& block = out_.blocks.emplace_back();
    block.kind = kind;
    block.bytes = {rows_[from].begin, rows_[to - 1].next};
    block.firstLine = out_.lines.size();
    for (std::size_t i = from; i < to; ++i) {
      if (!rows_[i].code) AddLine(i);
    }
    block.lineCount = out_.lines.size() - block.firstLine;
    return block;
  }

  // Characters of a row without the blanks around them.
  void Trim(Row& row) const {
    row.lead = row.first;
    row.tail = row.last;
    while (row.lead < row.tail && IsBlank(chars_[row.lead]))
      ++row.lead;
    while (row.tail > row.lead && IsBlank(chars_[row.tail - 1]))
      --row.tail;
  }
  static std::pair<std::size_t, std::size_t> Trimmed(const Row& row) {
    return {row.lead, row.tail};
  }
  std::size_t Length(const Row& row) const {
    const auto [first, last] = Trimmed(row);
    return first == last ? 0 : last - row.first;
  }
  std::size_t Indent(const Row& row) const {
    std::size_t column = 0;
    for (std::size_t i = row.first; i < row.last && IsBlank(chars_[i]); ++i)
      column = chars_[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
    return column;
  }
  bool HasLetter(std::size_t first, std::size_t last) const {
    return std::any_of(chars_.get() + first, chars_.get() + last, IsLetterOrDigit);
  }
  // A rule: blanks and one drawing sign, repeated.
  bool RuleOf(const Row& row, char32_t sign) const {
    if (row.code) return false;
    bool drawn = false;
    for (std::size_t i = row.first; i < row.last; ++i) {
      if (IsBlank(chars_[i])) continue;
      if (chars_[i] != sign) return false;
      drawn = true;
    }
    return drawn;
  }
  bool Framed(const Row& row) const {
    const auto [first, last] = Trimmed(row);
    return !row.code && first < last && IsDrawing(chars_[first]) && IsDrawing(chars_[last - 1]);
  }
  // The underline of a title: blanks and horizontal lines only.
  bool Underline(const Row& row) const {
    if (row.code) return false;
    bool drawn = false;
    for (std::size_t i = row.first; i < row.last; ++i) {
      if (IsBlank(chars_[i])) continue;
      if (!IsHorizontalLine(chars_[i])) return false;
      drawn = true;
    }
    return drawn;
  }
  // A rule of half blocks right above an unboxed title, which goes with it.
  bool RuledAbove(std::size_t t) const {
    return t > 0 && !Boxed(t) && (RuleOf(rows_[t - 1], 0x2584) || RuleOf(rows_[t - 1], 0x2580));
  }
  bool SectionRule(const Row& row) const {
    return RuleOf(row, 0x2580) || RuleOf(row, 0x2500) || RuleOf(row, 0x2550);
  }
  bool CanHead(std::size_t i) const {
    const Shape shape = shapes_[i];
    return !rows_[i].code &&
           (shape == Shape::Prose || shape == Shape::Label || shape == Shape::Declaration) &&
           Length(rows_[i]) <= HeadingLength;
  }
  bool LinkLine(std::size_t i) const {
    return i < rows_.size() && !rows_[i].code && rows_[i].links == 1 && shapes_[i] == Shape::Prose;
  }

  const Topic& topic_;
  const CodePage& codePage_;
  Room& room_;
  std::vector<Row>& rows_;
  const std::unique_ptr<char32_t[]>& chars_;  // the characters of every row, in text order
  const std::unique_ptr<std::uint32_t[]>& byteOf_;
  std::vector<Shape>& shapes_;          // by row
  std::vector<std::size_t>& lineRows_;  // by line of the output: its row
  std::vector<std::size_t>& paragraphs_;
  std::vector<std::size_t>& stretches_;  // by paragraph
  std::vector<std::size_t>& widths_;
  std::unordered_set<std::string> ids_;
  std::unordered_map<std::string, std::size_t> counts_;  // by slug: suffixes given
  std::size_t stretch_ = 0;  // headings passed: the stretches of text between them
  Opening opening_ = Opening::Title;
  std::size_t titleRow_ = 0;  // the first row with a letter that no picture holds
  bool sectioned_ = false;    // a section's heading passed: labels after it are sub-sections
  bool titleOnly_ = false;    // no ids: none but the title's text is wanted
  // The last table looked for, by its row: each row is asked by the rule of tables, then by that
  // of layout or of making the table.
  mutable std::size_t tableAt_ = Unbounded;
  mutable TableShape table_;
  Structure out_;
};

}  // namespace helpforge::document::analysis
