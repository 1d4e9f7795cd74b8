// The browser's frames: the page from its top line, a list under its title, the keys' help,
// and the status line with the topic's name and the main keys, or the prompt.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "browse/browser.h"

namespace helpforge::browse {
namespace {

// Every key, as `?` shows them.
constexpr std::array<std::string_view, 22> KeyLines = {
    "Keys of the browser (any key closes this)",
    "",
    "  Tab, Shift-Tab        select the next, the previous link",
    "  Enter, a click        follow the selected link, open the selected row",
    "  Backspace, Alt-Left   back, to the place and link left",
    "  Alt-Right             forward again",
    "  p, n, u               previous, next topic in the contents' order, and up",
    "  Up, Down, PgUp, PgDn  scroll; Home, End: the top, the end; Left, Right: sideways",
    "  the mouse wheel       scroll",
    "  g                     go to a topic by its number (0x1A) or a keyword",
    "  i                     the index, narrowed as you type",
    "  /                     search; Enter on a hit opens it with the words marked",
    "  n, N                  while words are marked: the next, the previous mark",
    "  c                     the contents",
    "  m                     the mouse to the terminal (to select text) and back",
    "  Esc                   close a list or prompt, take the marks away",
    "  ?                     these keys",
    "  q                     quit; Ctrl-C ends as well, Ctrl-Z suspends",
    "",
    "In a prompt or the index's filter every printable key is typed into it; Backspace",
    "takes one back, Esc cancels and Enter accepts.",
    "",
};

// `line` cut or filled to `width` from column `left`.
CellLine Fitted(const CellLine& line, std::size_t left, std::size_t width,
                std::uint16_t style = Plain) {
  CellLine out;
  for (std::size_t at = left; at < line.size() && out.size() < width; ++at) {
    Cell cell = line[at];
    cell.style |= style;
    out.push_back(cell);
  }
  if (style != Plain) out.resize(width, Cell{U' ', style, NoLink});
  return out;
}

}  // namespace

std::string Frame::Text() const {
  std::string out;
  for (const CellLine& row : rows) {
    std::string line = Utf8Of(CharactersOf(row));
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    out += line + "\n";
  }
  return out;
}

Frame Browser::Draw() const {
  Frame frame;
  frame.size = size_;
  frame.mouse = mouse_;
  if (size_.columns < SmallestSize.columns || size_.rows < SmallestSize.rows) {
    frame.rows.push_back(
        Fitted(PlainCells("Too small a window: make it larger."), 0, size_.columns));
    return frame;
  }
  switch (view_) {
    case View::Page:
      DrawPage(frame);
      break;
    case View::List:
      DrawList(frame);
      break;
    case View::Keys:
      DrawKeys(frame);
      break;
  }
  frame.rows.resize(BodyRows());
  frame.rows.push_back(StatusLine());
  if (prompt_) {
    frame.cursorShown = true;
    frame.cursorRow = size_.rows - 1;
    const std::size_t label = prompt_->kind == Prompt::Kind::Go ? 9 : 10;  // "  Go to: "
    frame.cursorColumn = std::min(size_.columns - 1, label + prompt_->text.size());
  } else if (view_ == View::List && list_->kind == List::Kind::Index) {
    frame.cursorShown = true;
    frame.cursorRow = 0;
    frame.cursorColumn =
        std::min(size_.columns - 1, list_->title.size() + 9 + list_->filter.size());
  }
  return frame;
}

void Browser::DrawPage(Frame& frame) const {
  if (!page_) return;
  for (std::size_t r = 0; r < BodyRows() && top_ + r < page_->text.lines.size(); ++r) {
    CellLine line = Fitted(page_->text.lines[top_ + r], left_, size_.columns);
    if (selected_ != NoLink) {
      for (Cell& cell : line) {
        if (cell.link == selected_) cell.style |= Selected;
      }
    }
    frame.rows.push_back(std::move(line));
  }
}

void Browser::DrawList(Frame& frame) const {
  const List& list = *list_;
  std::string title = list.title;
  if (list.kind == List::Kind::Index) {
    title += " \u2013 type: " + Utf8Of(list.filter);
  }
  frame.rows.push_back(Fitted(PlainCells(title, Heading), 0, size_.columns));
  if (list.shown.empty()) {
    frame.rows.push_back(PlainCells("  nothing matches"));
    return;
  }
  for (std::size_t s = list.top; s < list.shown.size() && frame.rows.size() < BodyRows(); ++s) {
    const Row& row = list.rows[list.shown[s]];
    for (const std::string& text : row.lines) {
      if (frame.rows.size() == BodyRows()) break;
      const StyledText line = ReadStyled(text);
      frame.rows.push_back(
          Fitted(line.lines.empty() ? CellLine() : line.lines.front(), 0, size_.columns,
                 s == list.selected ? std::uint16_t{Selected} : std::uint16_t{Plain}));
    }
  }
}

void Browser::DrawKeys(Frame& frame) const {
  for (const std::string_view line : KeyLines)
    frame.rows.push_back(
        Fitted(PlainCells(line, line.starts_with("Keys") ? Heading : Plain), 0, size_.columns));
}

CellLine Browser::StatusLine() const {
  std::string text;
  if (prompt_) {
    text = (prompt_->kind == Prompt::Kind::Go ? "  Go to: " : "  Search: ") + Utf8Of(prompt_->text);
  } else if (!message_.empty()) {
    text = " " + message_;
  } else if (view_ == View::List) {
    text = " Enter open  Up/Down choose  Esc close" +
           std::string(list_->kind == List::Kind::Index ? "  type to narrow" : "  q quit");
  } else if (page_) {
    text = " " + page_->title + "  \u2502 ";
    text += marks_.empty() ? "Tab link  Enter follow  Bksp back  p/n/u  g go  i index  / search  "
                             "c contents  ? keys  q quit"
                           : "n/N next/previous mark  Esc unmark  ? keys  q quit";
  }
  return Fitted(PlainCells(text), 0, size_.columns, Status);
}

}  // namespace helpforge::browse
