// The block structure of a topic's text: titles, section headings, paragraphs, lists,
// declarations, layout and code, worked out once per text so that every writer renders the
// same blocks. Every byte of the text belongs to exactly one block, in order: a writer that
// leaves a line out does so because the block says it may (a frame, rule or underline drawn
// around a heading), never because it guessed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace helpforge::document {

// Longest heading kept, in characters: a topic whose first line runs on for a page has no
// title of that length.
inline constexpr std::size_t HeadingLength = 120;
// Longest first line kept, in characters (without the "…" of a cut one): enough to tell two
// texts apart in a list, short enough that a list stays one line an entry.
inline constexpr std::size_t FirstLineLength = 60;

// True for a character that a heading may not begin or end with.
bool IsFrameCharacter(char32_t c);
// True for the characters an underline is drawn with: ASCII, the box-drawing horizontals and
// the half and full blocks.
bool IsHorizontalLine(char32_t c);
// True for the letters and digits of the scripts the DOS code pages carry.
bool IsLetterOrDigit(char32_t c);

// Bytes of `Topic::text`, `end` excluded.
struct ByteRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  bool Empty() const { return begin == end; }
  std::uint32_t Length() const { return end - begin; }
};

enum class BlockKind : std::uint8_t {
  Title,        // the topic's heading
  Section,      // a heading between rules, or underlined; a label with no such heading above
  Subsection,   // a label of its own line, ending in ":", under a section
  Paragraph,    // running text, reflowed where its line breaks allow
  List,         // bulleted items, or lines of one link each
  Declaration,  // a Pascal declaration in the text, with its continuation lines
  Layout,       // frames, pictures, columns: preformatted, line by line
  Code,         // a marked code example, or a whole program
  Blank,        // blank lines between blocks
  Table,        // rows of cells, drawn with bars and rules or set in aligned columns
};

// What becomes of the lines drawn around a title.
enum class FrameUse : std::uint8_t {
  None,     // no frame
  Kept,     // the frame holds more than the title: shown whole, as layout
  Dropped,  // the frame holds the title alone: every line of the block but the title goes
};

// The break after a paragraph's line.
enum class LineBreak : std::uint8_t {
  Stays,          // the author broke the line (and the last line of every block)
  Joins,          // the screen broke it: one blank in its place
  JoinsDirectly,  // a word broken at its hyphen: the hyphen stays, no blank
};

struct TextLine {
  ByteRange bytes;         // without its line end (CR LF, LF or a lone CR)
  std::uint32_t next = 0;  // where the next line starts: `bytes.end` plus the line end
  bool drawn = false;      // a frame, rule or underline line a writer may drop
  LineBreak after = LineBreak::Stays;
};

struct ListItem {
  std::size_t depth = 0;  // 0 for the outermost items
  // Its bullet sign, or its number with the "." or ")" after it; empty in a list of links.
  ByteRange bullet;
  // Into `Structure::lines`: the item's own line, then its continuation lines.
  std::size_t firstLine = 0;
  std::size_t lineCount = 0;
  std::uint32_t number = 0;  // the item's number in a numbered list; 0 for a bullet
};

// A cell's text on one line of a table: a cell that runs on over several lines has a part on
// each, joined as a paragraph's lines are within the width of its column.
struct CellPart {
  ByteRange bytes;  // without the blanks around it; the markers next to it included
  std::size_t column = 0;
  LineBreak after = LineBreak::Stays;  // into the cell's next part
};

struct TableRow {
  // Into `Structure::parts`, in text order: line by line, each line's cells from left to right.
  // A column of the row with no part is an empty cell.
  std::size_t firstPart = 0;
  std::size_t partCount = 0;
  bool header = false;  // above the rule under the header
};

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  ByteRange bytes;             // every byte it came from, line ends included
  std::size_t firstPiece = 0;  // into `Topic::pieces`: those that begin inside `bytes`
  std::size_t pieceCount = 0;
  std::size_t firstLine = 0;  // into `Structure::lines`; none for code
  std::size_t lineCount = 0;

  // Title, Section, Subsection: the heading's own bytes (markers around it included, so that
  // its links stay), its text (UTF-8, inner white space one blank, at most `HeadingLength`
  // characters) and an id unique within the topic.
  ByteRange heading;
  std::string text;
  std::string id;
  FrameUse frame = FrameUse::None;

  // List: its items, into `Structure::items`.
  std::size_t firstItem = 0;
  std::size_t itemCount = 0;
  bool links = false;  // each item is a line that holds one link
  // A numbered list: its outermost items are numbered from `start` on.
  bool ordered = false;
  std::uint32_t start = 0;

  // Table: its rows, into `Structure::rows`, each of `columns` cells. Its lines are every line
  // it came from; a rule's or a frame's line is drawn, and of a line of cells every byte outside
  // its parts (the bars between them, the frame around them) is drawing a writer may leave out.
  std::size_t firstRow = 0;
  std::size_t rowCount = 0;
  std::size_t columns = 0;

  std::uint32_t code = 0;  // Code: into `Topic::code`
  // Code: a whole Pascal program or unit the text holds without example markers, whose exact
  // text is `ProgramText` (`code` then means nothing).
  bool program = false;
};

// What a topic is called, as its title block names it: the compact facts of a text that outlive
// the pass that read it (every list of topics names them by these).
struct Heading {
  // The title block's text. A text with no title block is named by its first line where that
  // runs on into the next as a sentence (cut on a word to `FirstLineLength` characters and "…"),
  // or by what a program's opening comment names; else it is empty.
  std::string text;
  // The first line after the title's line (and its underline) that holds a letter or a digit, as
  // the title is made, cut on a word boundary to `FirstLineLength` characters and "…": what
  // tells apart topics of one heading where nothing else does. Empty where there is none.
  std::string firstLine;
  // The title's line with a half-block rule right above it and its underline, line ends
  // included (an over-long line whole): what a writer that shows the heading apart leaves out of
  // the text it walks. Empty where the text has no title block.
  ByteRange bytes;
};

struct Structure {
  std::vector<Block> blocks;  // in text order, covering the text
  std::vector<TextLine> lines;
  std::vector<ListItem> items;
  std::vector<TableRow> rows;
  std::vector<CellPart> parts;
  Heading heading;  // the title block's, with the first line after it
};

// The most cells a row of the structure's tables has: as many walkers as a writer's cells need
// for the whole text (writing::CellWalker), each going through the text once.
std::size_t MostColumns(const Structure& structure);

// The bytes a structure holds beyond its record, as a copy of it costs while it waits or is kept.
std::size_t HeldBytes(const Structure& structure);

// The blocks of `topic`'s text, characters read through `codePage`. Linear in the text.
Structure AnalyseTopic(const Topic& topic, const CodePage& codePage);

// The heading `AnalyseTopic` finds, for a pass that wants only that: the text read no further
// than the first line after the title.
Heading ReadHeading(const Topic& topic, const CodePage& codePage);

// A program block's exact text, its last line end left out, and the same as a code example with
// its tokens.
std::string_view ProgramText(const Topic& topic, const Block& block);
CodeExample ProgramCode(const Topic& topic, const Block& block);

// The text pieces' characters within `range` as UTF-8, markers left out, line ends as "\n".
std::string PlainText(const Topic& topic, const CodePage& codePage, ByteRange range);

}  // namespace helpforge::document
