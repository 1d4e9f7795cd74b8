// A table of a topic's page laid out for the terminal: columns side by side, narrowed and wrapped
// to the screen's width where it is too narrow for them.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/answers.h"

namespace helpforge::lookup {
namespace {

constexpr std::string_view Bar = " \u2502 ";                 // " │ "
constexpr std::string_view Crossing = "\u2500\u253C\u2500";  // "─┼─"
constexpr std::string_view Rule = "\u2500";                  // "─"
constexpr std::size_t Narrowest = 10;

// A cell's lines at `width`: each of its author's lines wrapped.
std::vector<std::string> CellLines(std::string_view cell, std::size_t width) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = std::min(cell.find('\n'), cell.size());
    const std::string wrapped = Wrapped(cell.substr(0, end), width, "", "");
    for (std::size_t at = 0; at < wrapped.size();) {
      const std::size_t next = wrapped.find('\n', at);
      lines.push_back(wrapped.substr(at, next - at));
      at = next + 1;
    }
    if (end == cell.size()) break;
    cell.remove_prefix(end + 1);
  }
  return lines;
}

// Each column's width: its widest line, the widest narrowed first while the table is wider than
// `width`.
std::vector<std::size_t> ColumnWidths(const std::vector<TableRowText>& rows, std::size_t width) {
  std::vector<std::size_t> widths;
  for (const TableRowText& row : rows) {
    widths.resize(std::max(widths.size(), row.cells.size()), 0);
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      for (const std::string& line : CellLines(row.cells[k], static_cast<std::size_t>(-1)))
        widths[k] = std::max(widths[k], Columns(line));
    }
  }
  const std::size_t bars = widths.empty() ? 0 : Columns(Bar) * (widths.size() - 1);
  std::size_t total = bars;
  for (const std::size_t w : widths)
    total += w;
  const std::vector<std::size_t> natural = widths;
  while (total > width) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    const std::size_t k = static_cast<std::size_t>(widest - widths.begin());
    if (*widest <= std::min(natural[k], Narrowest)) break;
    --*widest;
    --total;
  }
  return widths;
}

}  // namespace

std::string TableLines(const std::vector<TableRowText>& rows, std::size_t width) {
  const std::vector<std::size_t> widths = ColumnWidths(rows, width);
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::vector<std::string>> cells;
    std::size_t height = 0;
    for (std::size_t k = 0; k < widths.size(); ++k) {
      cells.push_back(k < rows[r].cells.size() ? CellLines(rows[r].cells[k], widths[k])
                                               : std::vector<std::string>());
      height = std::max(height, cells.back().size());
    }
    for (std::size_t l = 0; l < height; ++l) {
      std::string line;
      for (std::size_t k = 0; k < widths.size(); ++k) {
        if (k > 0) line += Bar;
        const std::string text = l < cells[k].size() ? cells[k][l] : std::string();
        line += text;
        line.append(widths[k] - std::min(widths[k], Columns(text)), ' ');
      }
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      out += line + "\n";
    }
    if (rows[r].header && (r + 1 == rows.size() || !rows[r + 1].header)) {
      for (std::size_t k = 0; k < widths.size(); ++k) {
        if (k > 0) out += Crossing;
        for (std::size_t c = 0; c < widths[k]; ++c)
          out += Rule;
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace helpforge::lookup
