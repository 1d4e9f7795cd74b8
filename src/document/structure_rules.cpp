// The body of a topic's analysis: the rows after the title made into blocks by an ordered table
// of rules, one for each shape of block, and the line breaks of its paragraphs.
#include <iterator>
#include <utility>

#include "document/structure_analysis.h"

namespace helpforge::document::analysis {

// The body's rules, in the order they are tried at each row of the text: the first that starts
// a block there makes it. Where two readings compete the earlier rule wins, so code, a heading
// between or over rules, blank lines and layout come before the shapes of text, and running
// text takes whatever no other rule does. A new shape of block is a new entry here.
constexpr Analysis::BodyRule Analysis::BodyRules[] = {
    {BlockKind::Code, &Analysis::ProgramRows, &Analysis::MakeProgram},
    {BlockKind::Code, &Analysis::CodeRows, &Analysis::MakeCode},
    {BlockKind::Table, &Analysis::TableRows, &Analysis::MakeTable},
    {BlockKind::Section, &Analysis::RuledSectionRows, &Analysis::MakeRuledSection},
    {BlockKind::Section, &Analysis::UnderlinedSectionRows, &Analysis::MakeUnderlinedSection},
    {BlockKind::Blank, &Analysis::BlankRows, &Analysis::MakePlain},
    {BlockKind::Layout, &Analysis::LayoutRows, &Analysis::MakePlain},
    {BlockKind::Subsection, &Analysis::LabelRows, &Analysis::MakeSubsection},
    {BlockKind::Declaration, &Analysis::DeclarationRows, &Analysis::MakePlain},
    {BlockKind::List, &Analysis::BulletRows, &Analysis::MakeBulletList},
    {BlockKind::List, &Analysis::NumberedRows, &Analysis::MakeNumberedList},
    {BlockKind::List, &Analysis::LinkRows, &Analysis::MakeLinkList},
    {BlockKind::Paragraph, &Analysis::ParagraphRows, &Analysis::MakeParagraph},
};

void Analysis::Body(std::size_t at) {
  // Running text starts at any row, so that every row is in a block.
  static_assert(std::end(BodyRules)[-1].kind == BlockKind::Paragraph);
  BlockKind last = BlockKind::Title;
  while (at < rows_.size())
    at = Step(at, last, std::make_index_sequence<std::size(BodyRules)>());
}

// The block at row `at`, by the first rule that starts one there; where it ends. The rules are
// tried by a fold over the table rather than a loop, so that each call is a direct one the
// compiler sees through: the walk is as quick as a chain of `if`s.
template <std::size_t... Rule>
std::size_t Analysis::Step(std::size_t at, BlockKind& last,
                           std::index_sequence<Rule...> /*rules*/) {
  std::size_t to = at;
  (void)(((to = Try<Rule>(at, last)) != at) || ...);
  return to;
}

template <std::size_t Rule>
std::size_t Analysis::Try(std::size_t at, BlockKind& last) {
  constexpr BodyRule rule = BodyRules[Rule];
  const std::size_t to = (this->*rule.starts)(at, last);
  if (to == at) return at;
  (this->*rule.makes)(rule.kind, at, to);
  if (rule.kind != BlockKind::Blank) last = rule.kind;
  return to;
}

// A Pascal program or unit that is the whole body: its first line opens one (a comment that
// names a `.PAS` file, or `program`, `unit` or `library` and a name), a line of it starts with
// `begin` or `implementation`, its last line is `end.`, and it holds no code example, link or
// italics. Only the first rows of a body are tried, where nothing but blank lines stands before.
std::size_t Analysis::ProgramRows(std::size_t at, BlockKind last) const {
  if (last != BlockKind::Title || !OpensProgram(at)) return at;
  std::size_t end = rows_.size();
  while (end > at && !rows_[end - 1].code && Length(rows_[end - 1]) == 0)
    --end;
  const auto [first, tail] = Trimmed(rows_[end - 1]);
  if (end == at + 1 || tail - first != 4 || !WordAt(first, tail, U"end") || chars_[tail - 1] != '.')
    return at;
  bool body = false;
  for (std::size_t i = at; i < end; ++i) {
    if (rows_[i].code) return at;
    const auto [lead, trail] = Trimmed(rows_[i]);
    body = body || WordAt(lead, trail, U"begin") || WordAt(lead, trail, U"implementation");
  }
  const std::uint32_t from = rows_[at].begin;
  const std::uint32_t to = rows_[end - 1].next;
  const bool plain = std::none_of(topic_.pieces.begin(), topic_.pieces.end(), [&](const Piece& p) {
    return p.kind != PieceKind::Text && p.begin >= from && p.begin < to;
  });
  return body && plain ? end : at;
}

bool Analysis::OpensProgram(std::size_t at) const {
  if (rows_[at].code) return false;
  const auto [first, last] = Trimmed(rows_[at]);
  if (first == last) return false;
  const bool brace = chars_[first] == '{';
  if (brace || (chars_[first] == '(' && first + 1 < last && chars_[first + 1] == '*')) {
    // The comment names the file: `{DEMO.PAS}`, `(* Unit KEYS.PAS *)`.
    for (std::size_t i = first + (brace ? 1 : 2);
         i + 4 <= last && chars_[i] != '}' && chars_[i] != '*'; ++i) {
      if (chars_[i] == '.' && WordAt(i + 1, last, U"pas")) return true;
    }
    return false;
  }
  // `program Demo;`, `program Demo(Output);`, `unit Keys;`, `library Tools;`
  std::size_t i = first;
  for (const std::u32string_view word : {U"program", U"unit", U"library"}) {
    if (WordAt(first, last, word)) i = first + word.size();
  }
  if (i == first || !NameFollows(i, last)) return false;
  return i < last && (chars_[i] == ';' || chars_[i] == '(');
}

std::size_t Analysis::CodeRows(std::size_t at, BlockKind /*last*/) const {
  return rows_[at].code ? at + 1 : at;
}

// A heading between a rule of `▄` above and one of `▀` below.
std::size_t Analysis::RuledSectionRows(std::size_t at, BlockKind /*last*/) const {
  const bool ruled = at + 2 < rows_.size() && RuleOf(rows_[at], 0x2584) && CanHead(at + 1) &&
                     RuleOf(rows_[at + 2], 0x2580);
  return ruled ? at + 3 : at;
}

// A heading over a rule of `▀`, `─` or `═`; a bullet over one is a list's.
std::size_t Analysis::UnderlinedSectionRows(std::size_t at, BlockKind /*last*/) const {
  const bool underlined = at + 1 < rows_.size() && shapes_[at] != Shape::Bullet && CanHead(at) &&
                          SectionRule(rows_[at + 1]);
  return underlined ? at + 2 : at;
}

std::size_t Analysis::BlankRows(std::size_t at, BlockKind /*last*/) const {
  if (shapes_[at] != Shape::Blank) return at;
  std::size_t to = at + 1;
  while (to < rows_.size() && !rows_[to].code && shapes_[to] == Shape::Blank)
    ++to;
  return to;
}

std::size_t Analysis::LayoutRows(std::size_t at, BlockKind /*last*/) const {
  const Shape shape = shapes_[at];
  // Running text set in by three columns or more after a blank line is a command or an
  // example shown as it stands, not a paragraph.
  const bool setIn = shape == Shape::Prose && Indent(rows_[at]) >= 3 &&
                     (at == 0 || rows_[at - 1].code || shapes_[at - 1] == Shape::Blank) &&
                     NumberedRows(at, BlockKind::Layout) == at;
  if (shape != Shape::Layout && shape != Shape::Drawn && !setIn) return at;
  std::size_t to = at + 1;
  // A line set in after columns goes on their last one. A table ends the layout before it; the
  // rows a search for one has read can start no other.
  std::size_t scanned = FindTable(at).scanned;
  while (to < rows_.size() && !rows_[to].code &&
         (shapes_[to] == Shape::Layout || shapes_[to] == Shape::Drawn ||
          ((shapes_[to] == Shape::Prose || shapes_[to] == Shape::Declaration) &&
           Indent(rows_[to]) >= 3))) {
    if (to >= scanned) {
      const TableShape& table = FindTable(to);
      if (table.to != to) break;
      scanned = std::max(table.scanned, to + 1);
    }
    ++to;
  }
  return to;
}

std::size_t Analysis::LabelRows(std::size_t at, BlockKind /*last*/) const {
  return shapes_[at] == Shape::Label ? at + 1 : at;
}

// A declaration after a label, the title or a blank line, with its continuation lines: the
// more indented ones, and all up to the `;` that ends it.
std::size_t Analysis::DeclarationRows(std::size_t at, BlockKind last) const {
  if (shapes_[at] != Shape::Declaration ||
      !(last == BlockKind::Subsection || last == BlockKind::Title || at == 0 ||
        shapes_[at - 1] == Shape::Blank))
    return at;
  const Row& row = rows_[at];
  const std::size_t indent = Indent(row);
  bool open = Trimmed(row).second == row.first || chars_[Trimmed(row).second - 1] != ';';
  std::size_t to = at + 1;
  while (to < rows_.size() && !rows_[to].code) {
    const Shape next = shapes_[to];
    if (next == Shape::Blank || next == Shape::Label) break;
    if (!open && Indent(rows_[to]) <= indent) break;
    const std::size_t end = Trimmed(rows_[to]).second;
    open = chars_[end - 1] != ';';
    ++to;
  }
  return to;
}

// Items numbered in sequence, at least two, each with the lines set in deeper after it (its
// continuation lines and the items nested in it).
std::size_t Analysis::NumberedRows(std::size_t at, BlockKind /*last*/) const {
  std::size_t length = 0;
  std::uint32_t next = NumberOf(at, length);
  if (next == 0) return at;
  const std::size_t indent = Indent(rows_[at]);
  std::size_t items = 0;
  std::size_t end = at;
  while (end < rows_.size() && !rows_[end].code && Indent(rows_[end]) == indent &&
         NumberOf(end, length) == next) {
    ++items;
    ++next;
    ++end;
    while (end < rows_.size() && !rows_[end].code && shapes_[end] != Shape::Blank &&
           shapes_[end] != Shape::Drawn && shapes_[end] != Shape::Layout &&
           Indent(rows_[end]) > indent)
      ++end;
  }
  return items >= 2 ? end : at;
}

// The number that starts row `r` (one to three digits, then "." or ")" and a blank), with the
// length of its sign; 0 where none does.
std::uint32_t Analysis::NumberOf(std::size_t r, std::size_t& length) const {
  const Row& row = rows_[r];
  if (row.code) return 0;
  std::size_t i = row.lead;
  std::uint32_t number = 0;
  while (i < row.tail && i < row.lead + 3 && chars_[i] >= '0' && chars_[i] <= '9')
    number = number * 10 + (chars_[i++] - '0');
  if (i == row.lead || i + 2 >= row.tail || (chars_[i] != '.' && chars_[i] != ')') ||
      !IsBlank(chars_[i + 1]))
    return 0;
  length = i + 1 - row.lead;
  return number;
}

std::size_t Analysis::BulletRows(std::size_t at, BlockKind /*last*/) const {
  std::size_t to = at;
  while (to < rows_.size() && !rows_[to].code && shapes_[to] == Shape::Bullet)
    to = ItemEnd(to);
  return to;
}

// Where the item of the bullet row `at` ends: after the running text indented deeper.
std::size_t Analysis::ItemEnd(std::size_t at) const {
  const std::size_t indent = Indent(rows_[at]);
  std::size_t end = at + 1;
  while (end < rows_.size() && !rows_[end].code && shapes_[end] == Shape::Prose &&
         Indent(rows_[end]) > indent)
    ++end;
  return end;
}

// Two or more lines that each hold one link, or one such line after a label.
std::size_t Analysis::LinkRows(std::size_t at, BlockKind last) const {
  if (!LinkLine(at) || !(LinkLine(at + 1) || last == BlockKind::Subsection)) return at;
  std::size_t to = at + 1;
  while (LinkLine(to))
    ++to;
  return to;
}

std::size_t Analysis::ParagraphRows(std::size_t at, BlockKind /*last*/) const {
  // A declaration stands after a blank line or a label, and a label stands alone: inside
  // running text both run on.
  std::size_t to = at + 1;
  const std::size_t n = rows_.size();
  while (to < n && !rows_[to].code &&
         (shapes_[to] == Shape::Prose || shapes_[to] == Shape::Declaration ||
          shapes_[to] == Shape::Label) &&
         !(LinkLine(to) && LinkLine(to + 1)) && NumberedRows(to, BlockKind::Paragraph) == to &&
         !(to + 1 < n && CanHead(to) && SectionRule(rows_[to + 1])))
    ++to;
  return to;
}

void Analysis::MakePlain(BlockKind kind, std::size_t at, std::size_t to) {
  Open(kind, at, to);
}

void Analysis::MakeCode(BlockKind kind, std::size_t at, std::size_t to) {
  Open(kind, at, to).code = rows_[at].example;
}

// A program is shown as code examples are, though no marker made it one: by its bytes, with no
// lines of its own.
void Analysis::MakeProgram(BlockKind kind, std::size_t at, std::size_t to) {
  Block& block = out_.blocks.emplace_back();
  block.kind = kind;
  block.bytes = {rows_[at].begin, rows_[to - 1].next};
  block.firstLine = out_.lines.size();
  block.program = true;
}

void Analysis::MakeRuledSection(BlockKind /*kind*/, std::size_t at, std::size_t to) {
  Section(at, to, at + 1);
}

void Analysis::MakeUnderlinedSection(BlockKind /*kind*/, std::size_t at, std::size_t to) {
  Section(at, to, at);
}

void Analysis::Section(std::size_t from, std::size_t to, std::size_t heading) {
  ++stretch_;
  sectioned_ = true;
  Block& block = Open(BlockKind::Section, from, to);
  Name(block, rows_[heading].first, rows_[heading].last);
  for (std::size_t i = from; i < to; ++i)
    out_.lines[block.firstLine + (i - from)].drawn = i != heading;
}

// A label is a sub-section of the section above it; with none above it, it heads a section
// itself, so that no writer's headings skip a level under the title. Labels side by side
// before the first section stay side by side.
void Analysis::MakeSubsection(BlockKind kind, std::size_t at, std::size_t to) {
  ++stretch_;
  Block& block = Open(sectioned_ ? kind : BlockKind::Section, at, to);
  Name(block, rows_[at].first, rows_[at].last);
}

// Bulleted items, a deeper bullet one level in.
void Analysis::MakeBulletList(BlockKind kind, std::size_t at, std::size_t to) {
  MakeItems(kind, at, to, false);
}

// Numbered items, numbered on from the first; bulleted or numbered items set in deeper nest in
// them as in a bulleted list.
void Analysis::MakeNumberedList(BlockKind kind, std::size_t at, std::size_t to) {
  MakeItems(kind, at, to, true);
  Block& list = out_.blocks.back();
  list.ordered = true;
  list.start = out_.items[list.firstItem].number;
}

// The items of rows [at, to): each starts at a bullet (or, in a numbered list, a number) and goes
// on over the lines after it; a deeper sign opens a level in.
void Analysis::MakeItems(BlockKind kind, std::size_t at, std::size_t to, bool numbered) {
  const std::size_t items = out_.items.size();
  std::vector<std::size_t> indents;  // of the open levels' signs
  Open(kind, at, at + 1);
  out_.lines.pop_back();
  lineRows_.pop_back();
  const auto sign = [&](std::size_t row, std::uint32_t& number) -> std::size_t {
    std::size_t length = 0;
    number = numbered ? NumberOf(row, length) : 0;
    return shapes_[row] == Shape::Bullet ? 1 : length;
  };
  ListItem item;
  std::uint32_t number = 0;
  for (std::size_t i = at; i < to; ++i) {
    const std::size_t length = sign(i, number);
    // Two lines of an item that each hold one link stay apart, as such lines do anywhere: each
    // is an item of its own, one level in, which the lines after it go on.
    std::uint32_t unused = 0;
    const bool linkLine = length == 0 && rows_[i].links == 1 &&
                          (rows_[i - 1].links == 1 ||
                           (i + 1 < to && rows_[i + 1].links == 1 && sign(i + 1, unused) == 0));
    if (length > 0 || linkLine) {
      if (i > at) {
        item.lineCount = out_.lines.size() - item.firstLine;
        out_.items.push_back(item);
      }
      if (length > 0) {
        const std::size_t indent = Indent(rows_[i]);
        while (!indents.empty() && indents.back() > indent)
          indents.pop_back();
        if (indents.empty() || indents.back() < indent) indents.push_back(indent);
        const std::size_t first = Trimmed(rows_[i]).first;
        item.depth = indents.size() - 1;
        item.bullet = {byteOf_[first], byteOf_[first + length - 1] + 1};
        item.number = number;
      } else {
        item.depth = indents.size();
        item.bullet = {rows_[i].begin, rows_[i].begin};
        item.number = 0;
      }
      item.firstLine = out_.lines.size();
    }
    AddLine(i);
  }
  item.lineCount = out_.lines.size() - item.firstLine;
  out_.items.push_back(item);
  Block& list = out_.blocks.back();
  list.bytes.end = rows_[to - 1].next;
  list.lineCount = out_.lines.size() - list.firstLine;
  list.firstItem = items;
  list.itemCount = out_.items.size() - items;
}

// A list of links: each line one item.
void Analysis::MakeLinkList(BlockKind kind, std::size_t at, std::size_t to) {
  Block& block = Open(kind, at, to);
  block.links = true;
  block.firstItem = out_.items.size();
  for (std::size_t i = 0; i < block.lineCount; ++i)
    out_.items.push_back({0, {rows_[at + i].begin, rows_[at + i].begin}, block.firstLine + i, 1});
  block.itemCount = block.lineCount;
}

// Running text, whose line breaks are worked out once the widest running line of its stretch
// (the text between two headings) is known.
void Analysis::MakeParagraph(BlockKind kind, std::size_t at, std::size_t to) {
  Open(kind, at, to);
  paragraphs_.push_back(out_.blocks.size() - 1);
  stretches_.push_back(stretch_);
  if (widths_.size() <= stretch_) widths_.resize(stretch_ + 1, 0);
  std::size_t& width = widths_[stretch_];
  for (std::size_t i = at; i < to; ++i)
    width = std::max(width, Length(rows_[i]));
}

// Where a paragraph's line breaks may go: a line the next one's first word would still have
// fitted on, within the width its stretch was wrapped to, was broken by its author.
void Analysis::Breaks() {
  for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
    const Block& block = out_.blocks[paragraphs_[p]];
    const std::size_t width = std::max(WrapFloor, widths_[stretches_[p]]);
    for (std::size_t l = block.firstLine; l + 1 < block.firstLine + block.lineCount; ++l)
      Break(out_.lines[l], rows_[lineRows_[l]], rows_[lineRows_[l + 1]], width);
    // A first line that names the topic as the start of its sentence runs on into the next.
    if (opening_ == Opening::Sentence && block.lineCount > 1 &&
        lineRows_[block.firstLine] == titleRow_)
      out_.lines[block.firstLine].after = LineBreak::Joins;
  }
}

void Analysis::Break(TextLine& line, const Row& row, const Row& next, std::size_t width) const {
  // Two lines that each hold one link stay apart, as a list of links does, where one of
  // them runs on as a label or a declaration would.
  if (row.links == 1 && next.links == 1) return;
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
  // The rest of a cut title line is measured with the whole line, which no width held.
  const std::size_t length = row.cut ? std::max(end - first, width) : end - first;
  const bool letter = end - first >= 2 && IsLetterOrDigit(chars_[end - 2]) &&
                      !(chars_[end - 2] >= '0' && chars_[end - 2] <= '9');
  // A line of half the width or less is a short sentence or a name, whatever follows: a wrapper
  // leaves one that short only before a word longer than half its width.
  if (letter && chars_[end - 1] == '-' && word < nextLast) {
    line.after = LineBreak::JoinsDirectly;
  } else if (length * 2 > width && length + 1 + (wordEnd - word) > width) {
    line.after = LineBreak::Joins;
  }
}

}  // namespace helpforge::document::analysis
