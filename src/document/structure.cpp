#include "document/structure.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "text/utf8.h"

namespace helpforge::document {
namespace {

// Box drawing and block elements, the signs that draw frames and rules.
constexpr bool IsDrawing(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;
}
constexpr bool IsBullet(char32_t c) {
  return c == 0x25A0 || c == 0x2022 || c == 0x2219 || c == '-' || c == '*';
}
constexpr bool IsWordStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsWordPart(char32_t c) {
  return IsWordStart(c) || (c >= '0' && c <= '9');
}
constexpr char32_t Lower(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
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
  std::uint32_t example = 0;
};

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

}  // namespace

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

namespace {

enum class Shape : std::uint8_t { Blank, Drawn, Layout, Bullet, Label, Declaration, Prose };

// The analysis's working room, kept from one topic to the next on each thread: every page is
// analysed, and taking the room anew each time cost more than the analysis of a short topic.
struct Room {
  std::vector<Row> rows;
  std::unique_ptr<char32_t[]> chars;
  std::unique_ptr<std::uint32_t[]> byteOf;
  std::size_t capacity = 0;  // of `chars` and `byteOf`
  std::vector<Shape> shapes;
  std::vector<std::size_t> lineRows;
  std::vector<std::size_t> paragraphs;

  // The room for a text of `size` bytes, emptied; it grows to the longest text seen (a topic's
  // text is bounded) and stays.
  static Room& For(std::size_t size) {
    thread_local Room room;
    if (size > room.capacity) {
      room.chars = std::make_unique_for_overwrite<char32_t[]>(size);
      room.byteOf = std::make_unique_for_overwrite<std::uint32_t[]>(size);
      room.capacity = size;
    }
    room.rows.clear();
    room.shapes.clear();
    room.lineRows.clear();
    room.paragraphs.clear();
    return room;
  }
};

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
        paragraphs_(room_.paragraphs) {}
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;

  // The heading alone: the rows are read only as far as the first line after the title's,
  // which is all it depends on.
  Heading ReadHeading() {
    titleOnly_ = true;
    ReadRows(2);
    const std::size_t t = TitleRow();
    Heading heading = HeadingAt(t);
    if (t == rows_.size()) return heading;
    Block block;
    const auto [first, last] = Trimmed(rows_[t]);
    Name(block, rows_[t].first, rows_[t].last, !MenuPath(first, last));
    heading.text = std::move(block.text);
    return heading;
  }

  Structure Run() {
    ReadRows(0);
    // Each row is a line at most once, and starts a block at most once (one more where the
    // title's row is cut in two).
    out_.lines.reserve(rows_.size());
    lineRows_.reserve(rows_.size());
    out_.blocks.reserve(rows_.size() + 1);
    shapes_.reserve(rows_.size());
    for (const Row& row : rows_)
      shapes_.push_back(row.code ? Shape::Blank : ShapeOf(row));
    // Before the title's row is cut, where its line runs on past the title.
    out_.heading = HeadingAt(TitleRow());
    Body(Title());
    Breaks();
    Pieces();
    return std::move(out_);
  }

 private:
  // All rows, or those up to the `letterRows`-th that has a letter.
  void ReadRows(std::size_t letterRows) {
    const std::string_view text = topic_.text;
    const auto size = static_cast<std::uint32_t>(text.size());
    // Room for every byte, left unset: the loop that reads the characters is the analysis's
    // hottest, and writes each without a capacity check or a clearing pass before it.
    std::size_t count = 0;
    // Code examples by where their opening marker stands, with where they end.
    struct Span {
      std::uint32_t begin, end, example;
    };
    std::vector<Span> code;
    for (const Piece& piece : topic_.pieces) {
      if (piece.kind != PieceKind::CodeStart) continue;
      const CodeExample& example = topic_.code[piece.value];
      const std::uint32_t end =
          std::min<std::uint32_t>(size, example.begin + example.length + (example.closed ? 1 : 0));
      code.push_back({piece.begin, std::max(end, piece.begin + 1), piece.value});
    }
    const std::vector<Piece>& pieces = topic_.pieces;
    NextByte nextLf{'\n'};
    NextByte nextCr{'\r'};
    std::size_t nextCode = 0;
    std::size_t piece = 0;      // the next piece whose links are not yet counted
    std::size_t textPiece = 0;  // the first text piece that may reach the current line
    std::uint32_t at = 0;
    while (at < size) {
      if (nextCode < code.size() && code[nextCode].begin == at) {
        Row row;
        row.begin = at;
        row.end = row.next = code[nextCode].end;
        row.code = true;
        row.example = code[nextCode].example;
        rows_.push_back(row);
        at = row.end;
        ++nextCode;
        continue;
      }
      const std::uint32_t stop = nextCode < code.size() ? code[nextCode].begin : size;
      Row row;
      row.begin = at;
      row.first = count;
      at = std::min({nextLf.From(text, at), nextCr.From(text, at), stop});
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
      for (; piece < pieces.size() && pieces[piece].begin < row.end; ++piece) {
        if (pieces[piece].begin >= row.begin && pieces[piece].kind == PieceKind::LinkStart)
          ++row.links;
      }
      if (row.next > row.begin) rows_.push_back(row);
      if (letterRows != 0 && HasLetter(row.first, row.last) && --letterRows == 0) break;
    }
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

  Shape ShapeOf(const Row& row) const {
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
      if (IsDrawing(chars_[i]) || chars_[i] == 0x25A0 || chars_[i] == '\t') return Shape::Layout;
      // Two blanks after a sentence are a typist's habit; anywhere else they line up columns.
      if (IsBlank(chars_[i]) && IsBlank(chars_[i + 1]) && i > first) {
        const char32_t before = chars_[i - 1];
        const bool sentence = before == '.' || before == ':' || before == '!' || before == '?';
        if (!sentence || (i + 2 < last && IsBlank(chars_[i + 2]))) return Shape::Layout;
      }
    }
    if (bullet) return Shape::Bullet;
    if (chars_[last - 1] == ':' && last - first <= 40 && HasLetter(first, last))
      return Shape::Label;
    if (Declares(first, last)) return Shape::Declaration;
    return Shape::Prose;
  }

  bool Declares(std::size_t first, std::size_t last) const {
    static constexpr std::u32string_view Words[] = {U"procedure",  U"function", U"constructor",
                                                    U"destructor", U"type",     U"var",
                                                    U"const",      U"uses"};
    std::size_t i = first;
    while (i < last && IsWordPart(chars_[i]))
      ++i;
    const std::size_t length = i - first;
    const bool keyword =
        std::any_of(std::begin(Words), std::end(Words), [&](std::u32string_view w) {
          if (w.size() != length) return false;
          for (std::size_t k = 0; k < length; ++k) {
            if (Lower(chars_[first + k]) != w[k]) return false;
          }
          return true;
        });
    if (!keyword || i == last || !IsBlank(chars_[i])) return false;
    while (i < last && IsBlank(chars_[i]))
      ++i;
    if (i == last || !IsWordStart(chars_[i])) return false;
    while (i < last && IsWordPart(chars_[i]))
      ++i;
    while (i < last && IsBlank(chars_[i]))
      ++i;
    // Prose that starts with "Type the ..." is no declaration: Pascal goes on with a sign.
    return i == last || std::u32string_view(U"(;:=.,").find(chars_[i]) != std::u32string_view::npos;
  }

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

  // The heading's text from characters [first, last): frame signs around it left out, cut at
  // the first sign of a frame inside it, inner white space one blank, at most HeadingLength.
  // Returns where its characters end.
  std::size_t Name(Block& block, std::size_t first, std::size_t last, bool cells) {
    while (first < last && IsFrameCharacter(chars_[first]))
      ++first;
    while (last > first && IsFrameCharacter(chars_[last - 1]))
      --last;
    if (cells) {
      const auto inner = std::find_if(chars_.get() + first, chars_.get() + last, IsDrawing);
      last = static_cast<std::size_t>(inner - chars_.get());
      while (last > first && IsBlank(chars_[last - 1]))
        --last;
    }
    std::size_t kept = 0;
    std::size_t i = first;
    for (; i < last && kept < HeadingLength; ++i) {
      if (IsBlank(chars_[i]) && IsBlank(chars_[i - 1])) continue;
      const char32_t c = IsBlank(chars_[i]) ? U' ' : chars_[i];
      if (c < 0x80) {
        block.text += static_cast<char>(c);
      } else {
        text::AppendUtf8(block.text, c);
      }
      ++kept;
    }
    // A cut at a blank leaves it at the end, where it is no inner white space.
    if (!block.text.empty() && block.text.back() == ' ') block.text.pop_back();
    if (first == i) return i;
    // The markers next to it belong to it, so a link around the heading stays.
    std::uint32_t begin = byteOf_[first];
    std::uint32_t end = byteOf_[i - 1] + 1;
    while (begin > 0 && IsMarker(begin - 1))
      --begin;
    while (end < topic_.text.size() && IsMarker(end))
      ++end;
    block.heading = {begin, end};
    if (!titleOnly_) block.id = Slug(block.text);
    return i;
  }
  bool IsMarker(std::uint32_t at) const {
    const auto byte = static_cast<std::uint8_t>(topic_.text[at]);
    return byte == 0x02 || byte == 0x14;
  }

  std::string Slug(const std::string& name) {
    std::string slug;
    for (const char c : name) {
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
        slug += lower;
      } else if (!slug.empty() && slug.back() != '-') {
        slug += '-';
      }
    }
    while (!slug.empty() && slug.back() == '-')
      slug.pop_back();
    if (slug.empty()) slug = "section";
    // Each slug goes on counting where it stopped, so that many equal headings cost no more
    // than as many different ones.
    std::size_t& count = counts_[slug];
    std::string id = slug;
    while (!ids_.insert(id).second)
      id = slug + "-" + std::to_string(++count + 1);
    return id;
  }

  // The title and the lines before it; returns the first row of the body.
  // The title's row: the first with a letter, or `rows_.size()` where there is none.
  std::size_t TitleRow() const {
    std::size_t t = 0;
    for (; t < rows_.size(); ++t) {
      if (!rows_[t].code && HasLetter(rows_[t].first, rows_[t].last)) break;
    }
    return t;
  }

  // The heading's bytes and first line, the title's row being `t` (`rows_.size()` for none);
  // its text is the title block's.
  Heading HeadingAt(std::size_t t) const {
    Heading heading;
    if (t == rows_.size()) return heading;
    heading.bytes = {rows_[t].begin, rows_[t].next};
    std::size_t next = t + 1;
    if (next < rows_.size() && Underline(rows_[next])) heading.bytes.end = rows_[next++].next;
    for (; next < rows_.size(); ++next) {
      if (rows_[next].code || !HasLetter(rows_[next].first, rows_[next].last)) continue;
      heading.firstLine = FirstLine(rows_[next]);
      break;
    }
    return heading;
  }

  // A row's text as a title is made, without its frame, cut on a word where it is longer than
  // `FirstLineLength`, so that no word is halved.
  std::string FirstLine(const Row& row) const {
    std::size_t first = row.first;
    std::size_t last = row.last;
    while (first < last && IsFrameCharacter(chars_[first]))
      ++first;
    while (last > first && IsFrameCharacter(chars_[last - 1]))
      --last;
    std::string text;
    std::size_t kept = 0;
    std::size_t blank = std::string::npos;  // where the last blank kept stands in `text`
    for (std::size_t i = first; i < last; ++i) {
      const bool isBlank = IsBlank(chars_[i]);
      if (isBlank && IsBlank(chars_[i - 1])) continue;
      if (kept++ == FirstLineLength) {
        if (blank != std::string::npos) text.resize(blank);
        return text + "\u2026";
      }
      if (isBlank) {
        blank = text.size();
        text += ' ';
      } else if (chars_[i] < 0x80) {
        text += static_cast<char>(chars_[i]);
      } else {
        text::AppendUtf8(text, chars_[i]);
      }
    }
    return text;
  }

  // A menu command's path (`File│Open`, `Options │ Linker`): bars between words on a line
  // that no frame closes name one command, not cells, so that the commands of a menu are not
  // all titled by the menu.
  bool MenuPath(std::size_t first, std::size_t last) const {
    bool bar = false;
    for (std::size_t i = first; i < last; ++i) {
      if (!IsDrawing(chars_[i])) continue;
      if (chars_[i] != 0x2502) return false;
      std::size_t before = i;
      while (before > first && IsBlank(chars_[before - 1]))
        --before;
      std::size_t after = i + 1;
      while (after < last && IsBlank(chars_[after]))
        ++after;
      if (before == first || after == last || IsDrawing(chars_[before - 1]) ||
          IsDrawing(chars_[after]))
        return false;
      bar = true;
    }
    return bar;
  }

  std::size_t Title() {
    const std::size_t t = TitleRow();
    if (t == rows_.size()) return 0;
    const Row& row = rows_[t];
    const auto [first, last] = Trimmed(row);
    const bool menu = MenuPath(first, last);
    const bool inner = !menu && std::any_of(chars_.get() + first, chars_.get() + last, IsDrawing);
    std::size_t from = t;
    std::size_t to = t + 1;
    if (Framed(row) || inner) {
      while (from > 0 && shapes_[from - 1] == Shape::Drawn)
        --from;
      while (to < rows_.size() && (Framed(rows_[to]) || shapes_[to] == Shape::Drawn))
        ++to;
    }
    Before(0, from);
    Block& block = Open(BlockKind::Title, from, to);
    const std::size_t end = Name(block, row.first, row.last, !menu);
    out_.heading.text = block.text;
    if (from + 1 == to && !inner) {
      // Unframed: the rest of an over-long line starts the body.
      if (HasLetter(end, row.last)) {
        const std::uint32_t cut = byteOf_[end];
        block.bytes.end = cut;
        out_.lines[block.firstLine].bytes.end = cut;
        out_.lines[block.firstLine].next = cut;
        rows_[t].begin = cut;
        rows_[t].first = end;
        Trim(rows_[t]);
        shapes_[t] = ShapeOf(rows_[t]);
        return t;
      }
      if (to < rows_.size() && Underline(rows_[to])) {
        block.bytes.end = rows_[to].next;
        AddLine(to);
        out_.lines.back().drawn = true;
        ++block.lineCount;
        ++to;
      }
      block.frame = FrameUse::None;
      return to;
    }
    bool more = HasLetter(end, row.last);
    for (std::size_t i = from; i < to; ++i)
      more = more || (i != t && HasLetter(rows_[i].first, rows_[i].last));
    block.frame = more ? FrameUse::Kept : FrameUse::Dropped;
    if (!more) {
      for (std::size_t i = block.firstLine; i < block.firstLine + block.lineCount; ++i)
        out_.lines[i].drawn = true;
    }
    return to;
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

  bool SectionRule(const Row& row) const {
    return RuleOf(row, 0x2580) || RuleOf(row, 0x2500) || RuleOf(row, 0x2550);
  }

  // Lines before the title hold no letter: blank lines and drawings.
  void Before(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to;) {
      std::size_t j = i + 1;
      const bool blank = !rows_[i].code && shapes_[i] == Shape::Blank;
      if (rows_[i].code) {
        Open(BlockKind::Code, i, j).code = rows_[i].example;
      } else {
        while (j < to && !rows_[j].code && (shapes_[j] == Shape::Blank) == blank)
          ++j;
        Open(blank ? BlockKind::Blank : BlockKind::Layout, i, j);
      }
      i = j;
    }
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

  void Body(std::size_t at) {
    BlockKind last = BlockKind::Title;
    const std::size_t n = rows_.size();
    while (at < n) {
      const Row& row = rows_[at];
      std::size_t to = at + 1;
      if (row.code) {
        Open(BlockKind::Code, at, to).code = row.example;
        last = BlockKind::Code;
        at = to;
        continue;
      }
      const Shape shape = shapes_[at];
      if (at + 2 < n && RuleOf(row, 0x2584) && CanHead(at + 1) && RuleOf(rows_[at + 2], 0x2580)) {
        Section(at, at + 3, at + 1);
        at += 3;
        last = BlockKind::Section;
        continue;
      }
      if (at + 1 < n && shape != Shape::Bullet && CanHead(at) && SectionRule(rows_[at + 1])) {
        Section(at, at + 2, at);
        at += 2;
        last = BlockKind::Section;
        continue;
      }
      BlockKind kind = BlockKind::Paragraph;
      if (shape == Shape::Blank) {
        while (to < n && !rows_[to].code && shapes_[to] == Shape::Blank)
          ++to;
        Open(BlockKind::Blank, at, to);
        at = to;
        continue;  // a label or blank line stays what the next block follows
      }
      // Running text set in by three columns or more after a blank line is a command or an
      // example shown as it stands, not a paragraph.
      const bool setIn = shape == Shape::Prose && Indent(row) >= 3 &&
                         (at == 0 || rows_[at - 1].code || shapes_[at - 1] == Shape::Blank);
      if (shape == Shape::Layout || shape == Shape::Drawn || setIn) {
        kind = BlockKind::Layout;
        // A line set in after a table goes on its last column.
        while (to < n && !rows_[to].code &&
               (shapes_[to] == Shape::Layout || shapes_[to] == Shape::Drawn ||
                ((shapes_[to] == Shape::Prose || shapes_[to] == Shape::Declaration) &&
                 Indent(rows_[to]) >= 3)))
          ++to;
        Open(kind, at, to);
      } else if (shape == Shape::Label) {
        kind = BlockKind::Subsection;
        Block& block = Open(kind, at, to);
        Name(block, row.first, row.last, false);
      } else if (shape == Shape::Declaration &&
                 (last == BlockKind::Subsection || last == BlockKind::Title || at == 0 ||
                  shapes_[at - 1] == Shape::Blank)) {
        kind = BlockKind::Declaration;
        const std::size_t indent = Indent(row);
        bool open = Trimmed(row).second == row.first || chars_[Trimmed(row).second - 1] != ';';
        while (to < n && !rows_[to].code) {
          const Shape next = shapes_[to];
          if (next == Shape::Blank || next == Shape::Label) break;
          if (!open && Indent(rows_[to]) <= indent) break;
          const std::size_t end = Trimmed(rows_[to]).second;
          open = chars_[end - 1] != ';';
          ++to;
        }
        Open(kind, at, to);
      } else if (shape == Shape::Bullet) {
        kind = BlockKind::List;
        to = List(at);
      } else if (LinkLine(at) && (LinkLine(at + 1) || last == BlockKind::Subsection)) {
        kind = BlockKind::List;
        while (LinkLine(to))
          ++to;
        Block& block = Open(kind, at, to);
        block.links = true;
        block.firstItem = out_.items.size();
        for (std::size_t i = 0; i < block.lineCount; ++i)
          out_.items.push_back(
              {0, {rows_[at + i].begin, rows_[at + i].begin}, block.firstLine + i, 1});
        block.itemCount = block.lineCount;
      } else {
        // A declaration stands after a blank line or a label, and a label stands alone: inside
        // running text both run on.
        while (to < n && !rows_[to].code &&
               (shapes_[to] == Shape::Prose || shapes_[to] == Shape::Declaration ||
                shapes_[to] == Shape::Label) &&
               !(LinkLine(to) && LinkLine(to + 1)) &&
               !(to + 1 < n && CanHead(to) && SectionRule(rows_[to + 1])))
          ++to;
        Block& block = Open(kind, at, to);
        paragraphs_.push_back(out_.blocks.size() - 1);
        for (std::size_t i = at; i < to; ++i)
          width_ = std::max(width_, Length(rows_[i]));
        (void)block;
      }
      last = kind;
      at = to;
    }
  }

  void Section(std::size_t from, std::size_t to, std::size_t heading) {
    Block& block = Open(BlockKind::Section, from, to);
    Name(block, rows_[heading].first, rows_[heading].last, false);
    for (std::size_t i = from; i < to; ++i)
      out_.lines[block.firstLine + (i - from)].drawn = i != heading;
  }

  std::size_t List(std::size_t at) {
    const std::size_t n = rows_.size();
    const std::size_t items = out_.items.size();
    std::vector<std::size_t> indents;  // of the open levels' bullets
    std::size_t to = at;
    Open(BlockKind::List, at, at + 1);
    out_.lines.pop_back();
    lineRows_.pop_back();
    while (to < n && !rows_[to].code && shapes_[to] == Shape::Bullet) {
      const std::size_t indent = Indent(rows_[to]);
      while (!indents.empty() && indents.back() > indent)
        indents.pop_back();
      if (indents.empty() || indents.back() < indent) indents.push_back(indent);
      const std::size_t sign = Trimmed(rows_[to]).first;
      ListItem item;
      item.depth = indents.size() - 1;
      item.bullet = {byteOf_[sign], byteOf_[sign] + 1};
      item.firstLine = out_.lines.size();
      std::size_t end = to + 1;
      while (end < n && !rows_[end].code && shapes_[end] == Shape::Prose &&
             Indent(rows_[end]) > indent)
        ++end;
      const std::size_t depth = item.depth;
      for (std::size_t i = to; i < end; ++i) {
        // Two lines of an item that each hold one link stay apart, as such lines do anywhere:
        // each is an item of its own, one level in, which the lines after it go on.
        if (i > to && rows_[i].links == 1 &&
            (rows_[i - 1].links == 1 || (i + 1 < end && rows_[i + 1].links == 1))) {
          item.lineCount = out_.lines.size() - item.firstLine;
          out_.items.push_back(item);
          item.depth = depth + 1;
          item.bullet = {rows_[i].begin, rows_[i].begin};
          item.firstLine = out_.lines.size();
        }
        AddLine(i);
      }
      item.lineCount = out_.lines.size() - item.firstLine;
      out_.items.push_back(item);
      to = end;
    }
    Block& list = out_.blocks.back();
    list.bytes.end = rows_[to - 1].next;
    list.lineCount = out_.lines.size() - list.firstLine;
    list.firstItem = items;
    list.itemCount = out_.items.size() - items;
    return to;
  }

  // Where a paragraph's line breaks may go: a line the next one's first word would still have
  // fitted on was broken by its author.
  void Breaks() {
    for (const std::size_t b : paragraphs_) {
      const Block& block = out_.blocks[b];
      for (std::size_t l = block.firstLine; l + 1 < block.firstLine + block.lineCount; ++l) {
        TextLine& line = out_.lines[l];
        const Row& row = rows_[lineRows_[l]];
        const Row& next = rows_[lineRows_[l + 1]];
        // Two lines that each hold one link stay apart, as a list of links does, where one of
        // them runs on as a label or a declaration would.
        if (row.links == 1 && next.links == 1) continue;
        const std::size_t first = row.first;
        const std::size_t last = row.last;
        const std::size_t nextFirst = next.first;
        const std::size_t nextLast = next.last;
        std::size_t word = nextFirst;
        while (word < nextLast && IsBlank(chars_[word]))
          ++word;
        std::size_t wordEnd = word;
        while (wordEnd < nextLast && !IsBlank(chars_[wordEnd]))
          ++wordEnd;
        std::size_t end = last;
        while (end > first && IsBlank(chars_[end - 1]))
          --end;
        const bool letter = end - first >= 2 && IsLetterOrDigit(chars_[end - 2]) &&
                            !(chars_[end - 2] >= '0' && chars_[end - 2] <= '9');
        if (letter && chars_[end - 1] == '-' && word < nextLast) {
          line.after = LineBreak::JoinsDirectly;
        } else if ((end - first) + 1 + (wordEnd - word) > width_) {
          line.after = LineBreak::Joins;
        }
      }
    }
  }

  void Pieces() {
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

  const Topic& topic_;
  const CodePage& codePage_;
  Room& room_;
  std::vector<Row>& rows_;
  const std::unique_ptr<char32_t[]>& chars_;  // the characters of every row, in text order
  const std::unique_ptr<std::uint32_t[]>& byteOf_;
  std::vector<Shape>& shapes_;          // by row
  std::vector<std::size_t>& lineRows_;  // by line of the output: its row
  std::vector<std::size_t>& paragraphs_;
  std::unordered_set<std::string> ids_;
  std::unordered_map<std::string, std::size_t> counts_;  // by slug: suffixes given
  std::size_t width_ = 0;
  bool titleOnly_ = false;  // no ids: none but the title's text is wanted
  Structure out_;
};

}  // namespace

Structure AnalyseTopic(const Topic& topic, const CodePage& codePage) {
  return Analysis(topic, codePage).Run();
}

Heading ReadHeading(const Topic& topic, const CodePage& codePage) {
  return Analysis(topic, codePage).ReadHeading();
}

std::string PlainText(const Topic& topic, const CodePage& codePage, ByteRange range) {
  std::string out;
  ForEachPlainRun(
      topic, range.begin, range.end, [&](std::string_view run) { codePage.AppendUtf8(out, run); },
      [&] { out += '\n'; });
  return out;
}

}  // namespace helpforge::document
