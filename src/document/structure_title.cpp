// The title block of a topic's analysis: which row is the title, the frame or underline that
// goes with it, what the topic is called and the first line after it, and the heading texts
// and ids every heading block is named by.
#include <algorithm>

#include "document/structure_analysis.h"
#include "text/utf8.h"

namespace helpforge::document::analysis {

// The title's row: the first with a letter that no picture holds, or `rows_.size()` where there
// is none.
std::size_t Analysis::TitleRow() const {
  for (std::size_t t = 0; t < rows_.size(); ++t) {
    if (rows_[t].code || !HasLetter(rows_[t].first, rows_[t].last)) continue;
    if (!Boxed(t)) return t;
    const auto [from, to] = FrameOf(t);
    if (!Picture(from, to)) return t;
    t = to - 1;
  }
  return rows_.size();
}

Opening Analysis::OpeningAt(std::size_t t) const {
  if (t == rows_.size() || Boxed(t)) return Opening::Title;
  if (OpensProgram(t) && ProgramRows(t, BlockKind::Title) != t) return Opening::Program;
  return RunsOn(t) ? Opening::Sentence : Opening::Title;
}

// What a first line that goes on into the next as one sentence shows at once: running text of
// three words or more, set in by less than three columns, ending in no full stop or colon, longer
// than half the narrowest width, and followed at once by a line starting with a small letter.
bool Analysis::MayRunOn(std::size_t t) const {
  const Row& row = rows_[t];
  if (t + 1 >= rows_.size() || rows_[t + 1].code || shapes_[t] != Shape::Prose ||
      Indent(row) >= 3 || Length(row) > HeadingLength || Length(row) * 2 <= WrapFloor)
    return false;
  const auto [first, last] = Trimmed(row);
  const char32_t end = chars_[last - 1];
  if (end == '.' || end == ':' || end == '!' || end == '?') return false;
  std::size_t words = 1;
  for (std::size_t i = first + 1; i < last; ++i)
    words += IsBlank(chars_[i]) && !IsBlank(chars_[i - 1]) ? 1 : 0;
  const auto [word, tail] = Trimmed(rows_[t + 1]);
  return words >= 3 && word < tail && IsSmallLetter(chars_[word]);
}

// Such a first line that the paragraph rule joins to the next: the width is that of the lines of
// running text from it to the first line that is none (at least `WrapFloor`).
bool Analysis::RunsOn(std::size_t t) const {
  if (!MayRunOn(t)) return false;
  std::size_t width = WrapFloor;
  for (std::size_t i = t; i < rows_.size() && !rows_[i].code &&
                          (shapes_[i] == Shape::Prose || shapes_[i] == Shape::Declaration);
       ++i)
    width = std::max(width, Length(rows_[i]));
  const auto [word, last] = Trimmed(rows_[t + 1]);
  std::size_t wordEnd = word;
  while (wordEnd < last && !IsBlank(chars_[wordEnd]))
    ++wordEnd;
  const std::size_t length = Length(rows_[t]);
  return length * 2 > width && length + 1 + (wordEnd - word) > width;
}

// The heading's bytes and first line, the title's row being `t` (`rows_.size()` for none); the
// text of a title is the title block's, that of a text that opens otherwise is made here.
Heading Analysis::HeadingAt(std::size_t t) const {
  Heading heading;
  if (t == rows_.size()) return heading;
  std::size_t next = t + 1;
  if (opening_ == Opening::Title) {
    heading.bytes = {rows_[RuledAbove(t) ? t - 1 : t].begin, rows_[t].next};
    if (next < rows_.size() && Underline(rows_[next])) heading.bytes.end = rows_[next++].next;
  } else if (opening_ == Opening::Sentence) {
    heading.text = FirstLine(rows_[t]);
  } else {
    // What the opening comment names (`{ DEMO.PAS }`), or the program's first line.
    const auto [first, last] = Trimmed(rows_[t]);
    const bool brace = chars_[first] == '{';
    const bool comment = brace || chars_[first] == '(';
    std::size_t end = first;
    while (end < last && chars_[end] != (brace ? U'}' : U')'))
      ++end;
    if (comment) {
      HeadingText(first + (brace ? 1 : 2), end - (brace ? 0 : 1), heading.text);
    } else {
      HeadingText(first, last, heading.text);
    }
  }
  for (; next < rows_.size(); ++next) {
    if (rows_[next].code || !HasLetter(rows_[next].first, rows_[next].last)) continue;
    heading.firstLine = FirstLine(rows_[next]);
    break;
  }
  return heading;
}

// A row's text as a title is made, without its frame, cut on a word where it is longer than
// `FirstLineLength`, so that no word is halved.
std::string Analysis::FirstLine(const Row& row) const {
  std::size_t first = row.first;
  std::size_t last = row.last;
  while (first < last && IsFrameCharacter(chars_[first]))
    ++first;
  while (last > first && IsFrameCharacter(chars_[last - 1]))
    --last;
  std::string text;
  // Room for the line in ASCII and the ellipsis, so that it is made without growing.
  text.reserve(std::min(last - first, FirstLineLength) + 3);
  std::size_t kept = 0;
  std::size_t blank = std::string::npos;  // where the last blank kept stands in `text`
  for (std::size_t i = first; i < last; ++i) {
    const bool isBlank = IsBlank(chars_[i]);
    if (isBlank && IsBlank(chars_[i - 1])) continue;
    if (kept++ == FirstLineLength) {
      if (blank != std::string::npos) text.resize(blank);
      text += "\u2026";
      return text;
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

// A row that draws: a frame around the title, or a cell of a box it stands in.
bool Analysis::Boxed(std::size_t t) const {
  const auto [first, last] = Trimmed(rows_[t]);
  for (std::size_t i = first; i < last; ++i) {
    if (IsDrawing(chars_[i]) && !WordBar(t, i)) return true;
  }
  return false;
}

// The rows [from, to) of the frame around the boxed row `t`: the drawn rows above it, and the
// framed or drawn rows below.
std::pair<std::size_t, std::size_t> Analysis::FrameOf(std::size_t t) const {
  std::size_t from = t;
  std::size_t to = t + 1;
  while (from > 0 && shapes_[from - 1] == Shape::Drawn)
    --from;
  while (to < rows_.size() && (Framed(rows_[to]) || shapes_[to] == Shape::Drawn))
    ++to;
  return {from, to};
}

// A picture of the screen, which is never a title: a box whose rows within hold no letter (a list
// box under its column headers), or one with a dialog's controls.
bool Analysis::Picture(std::size_t from, std::size_t to) const {
  bool inner = false;
  for (std::size_t i = from + 1; i + 1 < to; ++i) {
    if (HasLetter(rows_[i].first, rows_[i].last)) {
      inner = false;
      break;
    }
    inner = true;
  }
  if (inner) return true;
  for (std::size_t i = from; i < to; ++i) {
    if (Controls(rows_[i])) return true;
  }
  return false;
}

// A check box (`[X]`, `[ ]`), a radio button (`( )`, `(•)`) or a button (`[ OK ]`).
bool Analysis::Controls(const Row& row) const {
  static constexpr std::u32string_view Marks = U" Xx*\u221A\u25A0\u2022\u2219";
  for (std::size_t i = row.first; i + 2 < row.last; ++i) {
    const char32_t open = chars_[i];
    if (open != '[' && open != '(') continue;
    const char32_t close = open == '[' ? U']' : U')';
    if (chars_[i + 2] == close && Marks.find(chars_[i + 1]) != Marks.npos) return true;
    if (open != '[' || !IsBlank(chars_[i + 1])) continue;
    // A button: a word or two between blanks, within the brackets.
    std::size_t end = i + 2;
    while (end < row.last && end < i + 20 && chars_[end] != ']' && chars_[end] != '[')
      ++end;
    if (end < row.last && chars_[end] == ']' && IsBlank(chars_[end - 1]) &&
        HasLetter(i + 2, end - 1))
      return true;
  }
  return false;
}

// Where the title's first cell ends: at the first sign of a frame inside it that is no bar
// between words.
std::size_t Analysis::CellEnd(std::size_t t) const {
  const Row& row = rows_[t];
  std::size_t first = row.first;
  while (first < row.last && IsFrameCharacter(chars_[first]))
    ++first;
  for (std::size_t i = first; i < row.last; ++i) {
    if (IsDrawing(chars_[i]) && !WordBar(t, i)) return i;
  }
  return row.last;
}

// The title and the lines before it, the title's row being `t`; returns the first row of the
// body. A text that opens with a sentence or a program has no title block: its first row is the
// body's.
std::size_t Analysis::Title(std::size_t t) {
  if (t == rows_.size()) return 0;
  if (opening_ != Opening::Title) {
    Before(0, t);
    return t;
  }
  const Row& row = rows_[t];
  const bool boxed = Boxed(t);
  std::size_t from = t;
  std::size_t to = t + 1;
  if (boxed) {
    std::tie(from, to) = FrameOf(t);
  } else if (RuledAbove(t)) {
    --from;
  }
  Before(0, from);
  Block& block = Open(BlockKind::Title, from, to);
  if (from < t) out_.lines[block.firstLine].drawn = true;
  const std::size_t end = Name(block, row.first, CellEnd(t));
  out_.heading.text = block.text;
  if (!boxed) return UnframedTitle(block, t, end, to);
  return FramedTitle(block, t, end, from, to);
}

// A title of one row, whose characters end at `end`: the rest of an over-long line starts the
// body, and an underline goes with it.
std::size_t Analysis::UnframedTitle(Block& block, std::size_t t, std::size_t end, std::size_t to) {
  Row& row = rows_[t];
  if (HasLetter(end, row.last)) {
    const std::uint32_t cut = byteOf_[end];
    TextLine& line = out_.lines[block.firstLine + block.lineCount - 1];
    block.bytes.end = cut;
    line.bytes.end = cut;
    line.next = cut;
    row.begin = cut;
    row.first = end;
    row.cut = true;
    Trim(row);
    row.gap = false;
    shapes_[t] = ShapeOf(t, &row.gap);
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

// A title in a frame of rows [from, to): the frame goes where it holds the title alone.
std::size_t Analysis::FramedTitle(Block& block, std::size_t t, std::size_t end, std::size_t from,
                                  std::size_t to) {
  bool more = HasLetter(end, rows_[t].last);
  for (std::size_t i = from; i < to; ++i)
    more = more || (i != t && HasLetter(rows_[i].first, rows_[i].last));
  block.frame = more ? FrameUse::Kept : FrameUse::Dropped;
  if (!more) {
    for (std::size_t i = block.firstLine; i < block.firstLine + block.lineCount; ++i)
      out_.lines[i].drawn = true;
  }
  return to;
}

// The lines before the title: blank lines, drawings and pictures.
void Analysis::Before(std::size_t from, std::size_t to) {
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

// The heading's text from characters [first, last), appended to `text`: frame signs around it
// left out, inner white space one blank, at most HeadingLength. Returns where its characters
// begin and end.
std::pair<std::size_t, std::size_t> Analysis::HeadingText(std::size_t first, std::size_t last,
                                                          std::string& text) const {
  while (first < last && IsFrameCharacter(chars_[first]))
    ++first;
  while (last > first && IsFrameCharacter(chars_[last - 1]))
    --last;
  std::size_t kept = 0;
  std::size_t i = first;
  for (; i < last && kept < HeadingLength; ++i) {
    if (IsBlank(chars_[i]) && IsBlank(chars_[i - 1])) continue;
    const char32_t c = IsBlank(chars_[i]) ? U' ' : chars_[i];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text::AppendUtf8(text, c);
    }
    ++kept;
  }
  // A cut at a blank leaves it at the end, where it is no inner white space.
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return {first, i};
}

// The heading of `block` from characters [first, last): its text, the bytes it came from and
// its id. Returns where its characters end.
std::size_t Analysis::Name(Block& block, std::size_t first, std::size_t last) {
  const auto [begin, end] = HeadingText(first, last, block.text);
  if (begin == end) return end;
  // The markers next to it belong to it, so a link around the heading stays.
  std::uint32_t from = byteOf_[begin];
  std::uint32_t to = byteOf_[end - 1] + 1;
  while (from > 0 && IsMarker(from - 1))
    --from;
  while (to < topic_.text.size() && IsMarker(to))
    ++to;
  block.heading = {from, to};
  if (!titleOnly_) block.id = Slug(block.text);
  return end;
}

bool Analysis::IsMarker(std::uint32_t at) const {
  const auto byte = static_cast<std::uint8_t>(topic_.text[at]);
  return byte == 0x02 || byte == 0x14;
}

std::string Analysis::Slug(const std::string& name) {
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

}  // namespace helpforge::document::analysis
