// The first phase of a topic's analysis: its text read into rows (a line, or a code example)
// with their characters, and each row's shape; then the whole run of the phases.
#include <cstring>
#include <string_view>

#include "codepage/codepage.h"
#include "document/structure_analysis.h"

namespace helpforge::document::analysis {
namespace {

constexpr bool IsBullet(char32_t c) {
  return c == 0x25A0 || c == 0x2022 || c == 0x2219 || c == '-' || c == '*';
}

// Where a byte next stands in a text, found by memchr and kept until passed: lines are found
// by their ends, and a text with no such byte at all is still searched once, not once a line.
class NextByte {
 public:
  explicit NextByte(char byte) : byte_(byte) {}

  std::uint32_t From(std::string_view text, std::uint32_t at) {
    if (found_ < at || !searched_) {
      const void* hit = std::memchr(text.data() + at, byte_, text.size() - at);
      found_ = hit == nullptr
                   ? static_cast<std::uint32_t>(text.size())
                   : static_cast<std::uint32_t>(static_cast<const char*>(hit) - text.data());
      searched_ = true;
    }
    return found_;
  }

 private:
  char byte_;
  bool searched_ = false;
  std::uint32_t found_ = 0;
};

// A code example, by where its opening marker stands, with where it ends.
struct Span {
  std::uint32_t begin, end, example;
};

std::vector<Span> CodeSpans(const Topic& topic) {
  const auto size = static_cast<std::uint32_t>(topic.text.size());
  std::vector<Span> code;
  for (const Piece& piece : topic.pieces) {
    if (piece.kind != PieceKind::CodeStart) continue;
    const CodeExample& example = topic.code[piece.value];
    const std::uint32_t end =
        std::min<std::uint32_t>(size, example.begin + example.length + (example.closed ? 1 : 0));
    code.push_back({piece.begin, std::max(end, piece.begin + 1), piece.value});
  }
  return code;
}

}  // namespace

// Where the reading of rows stands.
struct RowCursor {
  NextByte nextLf{'\n'};
  NextByte nextCr{'\r'};
  std::size_t piece = 0;      // the next piece whose links are not yet counted
  std::size_t textPiece = 0;  // the first text piece that may reach the current line
  std::size_t count = 0;      // characters read
  std::uint32_t at = 0;
};

Room& Room::For(std::size_t size) {
  thread_local Room room;
  if (size > room.capacity) {
    // Left uninitialised, as make_unique_for_overwrite would, which not every C++20 library has
    // (emscripten's lacks it).
    room.chars.reset(new char32_t[size]);
    room.byteOf.reset(new std::uint32_t[size]);
    room.capacity = size;
  }
  room.rows.clear();
  room.shapes.clear();
  room.lineRows.clear();
  room.paragraphs.clear();
  room.stretches.clear();
  room.widths.clear();
  return room;
}

Heading Analysis::ReadHeading() {
  titleOnly_ = true;
  ReadRows(2);
  ShapeRows();
  std::size_t t = TitleRow();
  // Only a program's last line tells it from a title over code, and only the width of the
  // paragraph below a first line whether it runs on into it: such texts are read whole.
  if (t < rows_.size() && (OpensProgram(t) || MayRunOn(t))) {
    rows_.clear();
    shapes_.clear();
    ReadRows(0);
    ShapeRows();
    t = TitleRow();
  }
  opening_ = OpeningAt(t);
  Heading heading = HeadingAt(t);
  if (t == rows_.size() || opening_ != Opening::Title) return heading;
  HeadingText(rows_[t].first, CellEnd(t), heading.text);
  return heading;
}

Structure Analysis::Run() {
  ReadRows(0);
  // Each row is a line at most once, and starts a block at most once (one more where the
  // title's row is cut in two).
  out_.lines.reserve(rows_.size());
  lineRows_.reserve(rows_.size());
  out_.blocks.reserve(rows_.size() + 1);
  ShapeRows();
  titleRow_ = TitleRow();
  opening_ = OpeningAt(titleRow_);
  // Before the title's row is cut, where its line runs on past the title.
  out_.heading = HeadingAt(titleRow_);
  Body(Title(titleRow_));
  Breaks();
  Pieces();
  return std::move(out_);
}

void Analysis::ShapeRows() {
  shapes_.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r)
    shapes_.push_back(rows_[r].code ? Shape::Blank : ShapeOf(r, &rows_[r].gap));
}

// All rows, or those up to the `letterRows`-th that has a letter and draws nothing: the title
// and the line after it are found among them, past any frame or picture.
void Analysis::ReadRows(std::size_t letterRows) {
  const auto size = static_cast<std::uint32_t>(topic_.text.size());
  const std::vector<Span> code = CodeSpans(topic_);
  RowCursor cursor;
  std::size_t nextCode = 0;
  while (cursor.at < size) {
    if (nextCode < code.size() && code[nextCode].begin == cursor.at) {
      Row row;
      row.begin = cursor.at;
      row.end = row.next = code[nextCode].end;
      row.code = true;
      row.example = code[nextCode].example;
      rows_.push_back(row);
      cursor.at = row.end;
      ++nextCode;
      continue;
    }
    const Row row = ReadLine(cursor, nextCode < code.size() ? code[nextCode].begin : size);
    if (row.next > row.begin) rows_.push_back(row);
    if (letterRows != 0 && HasLetter(row.first, row.last) &&
        std::none_of(chars_.get() + row.first, chars_.get() + row.last, IsDrawing) &&
        --letterRows == 0)
      break;
  }
}

// The line at the cursor, which ends at a line end or at `stop`, where a code example starts.
Row Analysis::ReadLine(RowCursor& cursor, std::uint32_t stop) {
  const std::string_view text = topic_.text;
  const std::vector<Piece>& pieces = topic_.pieces;
  std::uint32_t at = cursor.at;
  // Room for every byte, left unset: the loop that reads the characters is the analysis's
  // hottest, and writes each without a capacity check or a clearing pass before it.
  std::size_t count = cursor.count;
  std::size_t textPiece = cursor.textPiece;
  Row row;
  row.begin = at;
  row.first = count;
  at = std::min({cursor.nextLf.From(text, at), cursor.nextCr.From(text, at), stop});
  row.end = at;
  // The line's characters are the bytes of the text pieces within it; pieces come in text
  // order and do not overlap, so one that ends before the line is done with.
  while (textPiece < pieces.size() &&
         (pieces[textPiece].kind != PieceKind::Text ||
          pieces[textPiece].begin + pieces[textPiece].length <= row.begin))
    ++textPiece;
  for (std::size_t p = textPiece; p < pieces.size() && pieces[p].begin < row.end; ++p) {
    if (pieces[p].kind != PieceKind::Text) continue;
    const std::uint32_t from = std::max(pieces[p].begin, row.begin);
    const std::uint32_t to = std::min(pieces[p].begin + pieces[p].length, row.end);
    for (std::uint32_t b = from; b < to; ++b, ++count) {
      chars_[count] = codePage_.CodePoint(static_cast<std::uint8_t>(text[b]));
      byteOf_[count] = b;
    }
  }
  row.last = count;
  Trim(row);
  if (at < stop && text[at] == '\r') ++at;
  if (at < stop && text[at] == '\n' && (at == row.end || text[at - 1] == '\r')) ++at;
  row.next = at;
  std::size_t piece = cursor.piece;
  for (; piece < pieces.size() && pieces[piece].begin < row.end; ++piece) {
    if (pieces[piece].begin >= row.begin && pieces[piece].kind == PieceKind::LinkStart) ++row.links;
  }
  cursor.piece = piece;
  cursor.textPiece = textPiece;
  cursor.count = count;
  cursor.at = at;
  return row;
}

// The shape of row `r`; `gap`, where given, learns whether two blanks stand between its
// characters (before anything that makes it layout on its own).
Shape Analysis::ShapeOf(std::size_t r, bool* gap) const {
  const Row& row = rows_[r];
  const auto [first, last] = Trimmed(row);
  if (first == last) return Shape::Blank;
  if (!HasLetter(first, last)) {
    if (std::all_of(chars_.get() + first, chars_.get() + last,
                    [](char32_t c) { return IsFrameCharacter(c); }))
      return Shape::Drawn;
  }
  const bool bullet = IsBullet(chars_[first]) && first + 1 < last && IsBlank(chars_[first + 1]);
  for (std::size_t i = bullet ? first + 1 : first; i < last; ++i) {
    // Most characters are printable ASCII, which neither draws nor lines up columns.
    if (chars_[i] > ' ' && chars_[i] < 0x80) continue;
    if (chars_[i] == '\t' || chars_[i] == 0x25A0) return Shape::Layout;
    if (IsDrawing(chars_[i])) {
      if (!WordBar(r, i)) return Shape::Layout;
    } else if (IsBlank(chars_[i]) && IsBlank(chars_[i + 1]) && i > first) {
      std::size_t end = i + 2;
      while (IsBlank(chars_[end]))
        ++end;
      if (gap != nullptr) *gap = true;
      if (ColumnGap(r, i, end)) return Shape::Layout;
      i = end - 1;
    }
  }
  if (bullet) return Shape::Bullet;
  if (chars_[last - 1] == ':' && last - first <= 40 && HasLetter(first, last)) return Shape::Label;
  if (Declares(first, last)) return Shape::Declaration;
  return Shape::Prose;
}

// A box vertical between words, as a menu command's path has it (`Tools│Options`,
// `Options │ Linker`): a letter or digit next to it on one side at least, past blanks, and no
// vertical of a row next to it in its column. Frames and table columns line up; menu paths do not.
bool Analysis::WordBar(std::size_t r, std::size_t at) const {
  const Row& row = rows_[r];
  if (chars_[at] != 0x2502) return false;
  std::size_t before = at;
  while (before > row.first && IsBlank(chars_[before - 1]))
    --before;
  std::size_t after = at + 1;
  while (after < row.last && IsBlank(chars_[after]))
    ++after;
  if (before == row.first || after == row.last) return false;
  const char32_t left = chars_[before - 1];
  const char32_t right = chars_[after];
  if (IsDrawing(left) || IsDrawing(right)) return false;
  if (!IsLetterOrDigit(left) && !IsLetterOrDigit(right)) return false;
  const std::size_t column = at - row.first;
  for (const std::size_t n : {r - 1, r + 1}) {
    if (n >= rows_.size() || rows_[n].code || rows_[n].first + column >= rows_[n].last) continue;
    const char32_t c = chars_[rows_[n].first + column];
    if (IsDrawing(c) && !IsHorizontalLine(c)) return false;
  }
  return true;
}

// Whether the blanks [at, end) inside row `r` line up columns. Four or more do; two or three are
// a typist's (between words, around an emphasised word, after a sentence) unless the row above
// or below has two blanks or more ending in the same column. Two after a full stop never do.
bool Analysis::ColumnGap(std::size_t r, std::size_t at, std::size_t end) const {
  if (end - at >= 4) return true;
  const char32_t before = chars_[at - 1];
  if (end - at == 2 && (before == '.' || before == ':' || before == '!' || before == '?'))
    return false;
  const std::size_t column = end - rows_[r].first;
  for (const std::size_t n : {r - 1, r + 1}) {
    if (n >= rows_.size() || rows_[n].code) continue;
    const std::size_t p = rows_[n].first + column;
    if (column >= 2 && p < rows_[n].tail && !IsBlank(chars_[p]) && IsBlank(chars_[p - 1]) &&
        IsBlank(chars_[p - 2]))
      return true;
  }
  return false;
}

bool Analysis::Declares(std::size_t first, std::size_t last) const {
  static constexpr std::u32string_view Words[] = {
      U"procedure", U"function", U"constructor", U"destructor", U"type", U"var", U"const", U"uses"};
  std::size_t i = first;
  while (i < last && IsWordPart(chars_[i]))
    ++i;
  const std::size_t length = i - first;
  const bool keyword = std::any_of(std::begin(Words), std::end(Words), [&](std::u32string_view w) {
    if (w.size() != length) return false;
    for (std::size_t k = 0; k < length; ++k) {
      if (Lower(chars_[first + k]) != w[k]) return false;
    }
    return true;
  });
  if (!keyword || !NameFollows(i, last)) return false;
  // Prose that starts with "Type the ..." is no declaration: Pascal goes on with a sign.
  return i == last || std::u32string_view(U"(;:=.,").find(chars_[i]) != std::u32string_view::npos;
}

// Whether blanks and a Pascal name follow at `i`, before `last`: `i` then stands past them and
// the blanks after the name.
bool Analysis::NameFollows(std::size_t& i, std::size_t last) const {
  if (i == last || !IsBlank(chars_[i])) return false;
  while (i < last && IsBlank(chars_[i]))
    ++i;
  if (i == last || !IsWordStart(chars_[i])) return false;
  while (i < last && IsWordPart(chars_[i]))
    ++i;
  while (i < last && IsBlank(chars_[i]))
    ++i;
  return true;
}

// Whether characters [at, last) start with `word` (small letters), in any case, as a word of its
// own.
bool Analysis::WordAt(std::size_t at, std::size_t last, std::u32string_view word) const {
  if (last - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (Lower(chars_[at + k]) != word[k]) return false;
  }
  return at + word.size() == last || !IsWordPart(chars_[at + word.size()]);
}

// Each block's pieces: those that begin inside its bytes.
void Analysis::Pieces() {
  std::size_t piece = 0;
  for (Block& block : out_.blocks) {
    while (piece < topic_.pieces.size() && topic_.pieces[piece].begin < block.bytes.begin)
      ++piece;
    block.firstPiece = piece;
    while (piece < topic_.pieces.size() && topic_.pieces[piece].begin < block.bytes.end)
      ++piece;
    block.pieceCount = piece - block.firstPiece;
  }
}

}  // namespace helpforge::document::analysis
