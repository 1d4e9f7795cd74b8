// The title block of a topic's analysis: which row is the title, the frame or underline that
// goes with it, what the topic is called and the first line after it, and the heading texts
// and ids every heading block is named by.
#include <algorithm>

#include "document/structure_analysis.h"
#include "text/utf8.h"

namespace helpforge::document::analysis {

// The title's row: the first with a letter, or `rows_.size()` where there is none.
std::size_t Analysis::TitleRow() const {
  std::size_t t = 0;
  for (; t < rows_.size(); ++t) {
    if (!rows_[t].code && HasLetter(rows_[t].first, rows_[t].last)) break;
  }
  return t;
}

// The heading's bytes and first line, the title's row being `t` (`rows_.size()` for none);
// its text is the title block's.
Heading Analysis::HeadingAt(std::size_t t) const {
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

// A menu command's path (`File│Open`, `Options │ Linker`): bars between words on a line
// that no frame closes name one command, not cells, so that the commands of a menu are not
// all titled by the menu.
bool Analysis::MenuPath(std::size_t first, std::size_t last) const {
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

// The title and the lines before it; returns the first row of the body.
std::size_t Analysis::Title() {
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
  if (from + 1 == to && !inner) return UnframedTitle(block, t, end, to);
  return FramedTitle(block, t, end, from, to);
}

// A title of one row, whose characters end at `end`: the rest of an over-long line starts the
// body, and an underline goes with it.
std::size_t Analysis::UnframedTitle(Block& block, std::size_t t, std::size_t end, std::size_t to) {
  Row& row = rows_[t];
  if (HasLetter(end, row.last)) {
    const std::uint32_t cut = byteOf_[end];
    block.bytes.end = cut;
    out_.lines[block.firstLine].bytes.end = cut;
    out_.lines[block.firstLine].next = cut;
    row.begin = cut;
    row.first = end;
    row.cut = true;
    Trim(row);
    shapes_[t] = ShapeOf(row);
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

// Lines before the title hold no letter: blank lines and drawings.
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

// The heading's text from characters [first, last): frame signs around it left out, cut at
// the first sign of a frame inside it, inner white space one blank, at most HeadingLength.
// Returns where its characters end.
std::size_t Analysis::Name(Block& block, std::size_t first, std::size_t last, bool cells) {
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
