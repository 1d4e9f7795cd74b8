// Tables of a topic's analysis: grids drawn with bars between the columns and a rule under the
// header, and columns of text aligned by blanks; each made into rows of cells whose lines join
// as a paragraph's do within the width of their column.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/structure_analysis.h"

namespace helpforge::document::analysis {
namespace {

constexpr bool IsColumnBar(char32_t c) {
  return c == 0x2502 || c == 0x2551 || c == 0x2503;  // │ ║ ┃
}

// The crossings of a rule with the bar between two columns: ┼ ╪ ╫ ╬.
constexpr bool IsCrossing(char32_t c) {
  return c == 0x253C || c == 0x256A || c == 0x256B || c == 0x256C;
}

}  // namespace

std::size_t Analysis::TableRows(std::size_t at, BlockKind /*last*/) const {
  return FindTable(at).to;
}

const TableShape& Analysis::FindTable(std::size_t at) const {
  if (tableAt_ == at) return table_;
  tableAt_ = at;
  table_ = FindGrid(at);
  if (table_.to != at) return table_;
  const std::size_t scanned = table_.scanned;
  table_ = FindAligned(at);
  table_.scanned = std::max(table_.scanned, scanned);
  return table_;
}

// Where the column bars of row `r` stand, as offsets from its start: the bars that line up
// with others (a menu path's bar is a word).
void Analysis::BarsOf(std::size_t r, std::vector<std::size_t>& bars) const {
  bars.clear();
  const Row& row = rows_[r];
  for (std::size_t i = row.lead; i < row.tail; ++i) {
    if (IsColumnBar(chars_[i]) && !WordBar(r, i)) bars.push_back(i - row.first);
  }
}

// A grid: lines of cells with their bars in the same columns, and rules; at least two lines of
// cells, one of them above a rule that crosses a bar between two columns (the header's) and one
// below it; at least two columns, no line of empty cells, no dialog's controls.
TableShape Analysis::FindGrid(std::size_t at) const {
  TableShape table;
  table.to = at;
  table.scanned = at + 1;
  if (rows_[at].code || (shapes_[at] != Shape::Layout && shapes_[at] != Shape::Drawn)) return table;
  std::vector<std::size_t> bars;
  std::vector<std::size_t> lineBars;
  std::size_t cells = 0;
  std::size_t below = 0;  // lines of cells below the header's rule
  std::size_t rule = rows_.size();
  std::size_t i = at;
  for (; i < rows_.size() && !rows_[i].code; ++i) {
    if (shapes_[i] == Shape::Drawn) {
      const Row& row = rows_[i];
      const bool crosses = std::any_of(bars.begin(), bars.end(), [&](std::size_t bar) {
        return row.first + bar < row.last && IsCrossing(chars_[row.first + bar]);
      });
      if (rule == rows_.size() && cells > 0 && crosses) rule = i;
      continue;
    }
    if (shapes_[i] != Shape::Layout) break;
    BarsOf(i, lineBars);
    if (lineBars.empty() || (!bars.empty() && lineBars != bars)) break;
    bars = lineBars;
    if (Controls(rows_[i])) return table;
    ++cells;
    below += rule < i ? 1 : 0;
  }
  table.scanned = i;
  if (cells < 2 || below == 0) return table;
  // A bar with no text before it (or after it) in any line is the frame's.
  bool left = true;
  bool right = true;
  for (std::size_t r = at; r < i; ++r) {
    if (shapes_[r] == Shape::Drawn) continue;
    const Row& row = rows_[r];
    left = left && row.lead == row.first + bars.front();
    right = right && row.tail == row.first + bars.back() + 1;
  }
  if (!left) table.columns.push_back({0, bars.front()});
  for (std::size_t k = 0; k + 1 < bars.size(); ++k)
    table.columns.push_back({bars[k] + 1, bars[k + 1]});
  if (!right) table.columns.push_back({bars.back() + 1, Unbounded});
  if (table.columns.size() < 2) return table;
  for (std::size_t r = at; r < i; ++r) {
    if (shapes_[r] != Shape::Drawn && CellCount(r, table) == 0) return table;
  }
  table.to = i;
  table.headerEnd = rule;
  return table;
}

// Where the cells of row `r` start: its first character, and each after two blanks or more.
void Analysis::StartsOf(std::size_t r, std::vector<std::size_t>& starts) const {
  starts.clear();
  const Row& row = rows_[r];
  for (std::size_t i = row.lead; i < row.tail; ++i) {
    if (IsBlank(chars_[i])) continue;
    if (i == row.lead || (IsBlank(chars_[i - 1]) && IsBlank(chars_[i - 2])))
      starts.push_back(i - row.first);
  }
}

// Columns aligned by blanks: a first line of two cells or more, which an underline may follow (the
// header's), then lines whose cells start in its columns: at least one more that starts in its
// first column with two cells or more, and lines whose first cell is empty, which go on the cells
// above. No box drawing or TAB, and nothing of Pascal (`:=`, a `;` at a cell's end, a comment):
// code with aligned comments is no table.
TableShape Analysis::FindAligned(std::size_t at) const {
  TableShape table;
  table.to = at;
  table.scanned = at + 1;
  const auto plain = [&](std::size_t r) {
    const Row& row = rows_[r];
    return !row.code && std::none_of(chars_.get() + row.lead, chars_.get() + row.tail,
                                     [](char32_t c) { return IsDrawing(c) || c == '\t'; });
  };
  if ((shapes_[at] != Shape::Layout && shapes_[at] != Shape::Prose) || !rows_[at].gap || !plain(at))
    return table;
  std::vector<std::size_t> columns;
  StartsOf(at, columns);
  if (columns.size() < 2) return table;
  std::size_t i = at + 1;
  if (i < rows_.size() && !rows_[i].code && Underline(rows_[i])) {
    table.headerEnd = i;
    ++i;
  }
  std::size_t full = 1;
  std::vector<std::size_t> starts;
  for (; i < rows_.size() && shapes_[i] != Shape::Blank && plain(i); ++i) {
    StartsOf(i, starts);
    const auto first = std::find(columns.begin(), columns.end(), starts.front());
    if (first == columns.end() ||
        !std::includes(first, columns.end(), starts.begin(), starts.end()))
      break;
    // No word may run on from one column into the next.
    const Row& row = rows_[i];
    const bool clean = std::all_of(first + 1, columns.end(), [&](std::size_t column) {
      return row.first + column >= row.tail || IsBlank(chars_[row.first + column - 1]);
    });
    if (!clean) break;
    full += first == columns.begin() && starts.size() >= 2 ? 1 : 0;
  }
  table.scanned = i;
  if (full < 2) return table;
  for (std::size_t r = at; r < i; ++r) {
    if (r != table.headerEnd && PascalIn(r)) return table;
  }
  for (std::size_t k = 0; k < columns.size(); ++k)
    table.columns.push_back({columns[k], k + 1 < columns.size() ? columns[k + 1] : Unbounded});
  table.to = i;
  return table;
}

// Signs of Pascal in row `r`: an assignment, a `;` at a cell's end, a comment.
bool Analysis::PascalIn(std::size_t r) const {
  const Row& row = rows_[r];
  for (std::size_t i = row.lead; i < row.tail; ++i) {
    const char32_t c = chars_[i];
    const bool end = i + 1 == row.tail || (IsBlank(chars_[i + 1]) && IsBlank(chars_[i + 2]));
    if ((c == ':' && i + 1 < row.tail && chars_[i + 1] == '=') || (c == ';' && end) || c == '{' ||
        (c == '(' && i + 1 < row.tail && chars_[i + 1] == '*'))
      return true;
  }
  return false;
}

// The characters of column `k` in row `r`, without the blanks around them: [first, last).
std::pair<std::size_t, std::size_t> Analysis::CellOf(std::size_t r, const TableShape& table,
                                                     std::size_t k) const {
  const Row& row = rows_[r];
  const auto [begin, end] = table.columns[k];
  std::size_t first = std::min(row.first + begin, row.last);
  std::size_t last = end == Unbounded ? row.last : std::min(row.first + end, row.last);
  while (first < last && IsBlank(chars_[first]))
    ++first;
  while (last > first && IsBlank(chars_[last - 1]))
    --last;
  return {first, last};
}

std::size_t Analysis::CellCount(std::size_t r, const TableShape& table) const {
  std::size_t count = 0;
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    const auto [first, last] = CellOf(r, table, k);
    count += first < last ? 1 : 0;
  }
  return count;
}

// A table's rows: a line whose first cell is empty goes on the row above, unless a rule stands
// between them; the lines above the header's rule are header rows. Each part of a cell goes on
// into the cell's next part by the paragraph rule, the width being its column's widest part.
void Analysis::MakeTable(BlockKind kind, std::size_t at, std::size_t to) {
  const TableShape table = FindTable(at);  // a copy: the search for the next one is kept anew
  Block& block = Open(kind, at, to);
  block.columns = table.columns.size();
  block.firstRow = out_.rows.size();
  const std::size_t firstPart = out_.parts.size();
  std::vector<Row> spans;  // by part: its characters and links, as the paragraph rule reads them
  std::vector<std::size_t> widths(table.columns.size(), 0);
  bool open = false;  // a row that the next line of cells may go on
  for (std::size_t r = at; r < to; ++r) {
    if (shapes_[r] == Shape::Drawn || r == table.headerEnd) {
      out_.lines[block.firstLine + (r - at)].drawn = true;
      open = false;
      continue;
    }
    const auto [first, last] = CellOf(r, table, 0);
    if (!open || first < last) {
      const bool header = table.headerEnd != Unbounded && r < table.headerEnd;
      out_.rows.push_back({out_.parts.size(), 0, header});
      open = true;
    }
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
      const auto [begin, end] = CellOf(r, table, k);
      if (begin == end) continue;
      std::uint32_t from = byteOf_[begin];
      std::uint32_t until = byteOf_[end - 1] + 1;
      while (from > rows_[r].begin && IsMarker(from - 1))
        --from;
      while (until < rows_[r].end && IsMarker(until))
        ++until;
      out_.parts.push_back({{from, until}, k, LineBreak::Stays});
      Row& span = spans.emplace_back();
      span.first = begin;
      span.last = end;
      // The pieces come in text order: those of the part are found, not walked from the start.
      auto piece = std::lower_bound(topic_.pieces.begin(), topic_.pieces.end(), from,
                                    [](const Piece& p, std::uint32_t at) { return p.begin < at; });
      for (; piece != topic_.pieces.end() && piece->begin < until; ++piece)
        span.links += piece->kind == PieceKind::LinkStart ? 1 : 0;
      ++out_.rows.back().partCount;
      widths[k] = std::max(widths[k], end - begin);
    }
  }
  block.rowCount = out_.rows.size() - block.firstRow;
  for (std::size_t t = block.firstRow; t < out_.rows.size(); ++t) {
    const TableRow& row = out_.rows[t];
    std::vector<std::size_t> previous(table.columns.size(), row.firstPart + row.partCount);
    for (std::size_t p = row.firstPart; p < row.firstPart + row.partCount; ++p) {
      CellPart& part = out_.parts[p];
      std::size_t& before = previous[part.column];
      if (before != row.firstPart + row.partCount) {
        TextLine breaking;
        Break(breaking, spans[before - firstPart], spans[p - firstPart], widths[part.column]);
        out_.parts[before].after = breaking.after;
      }
      before = p;
    }
  }
}

}  // namespace helpforge::document::analysis
