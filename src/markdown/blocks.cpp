#include "markdown/blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "markdown/escape.h"
#include "markup/html_escape.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::markdown {
namespace {

using writing::LinkKind;

// A fenced block of this kind holding `utf8`, lines ended by LF, behind a fence that no line
// inside can close: longer than any run of backticks in it.
void AppendFenced(std::string& out, std::string_view info, std::string_view utf8) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : utf8) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  out += fence;
  out += info;
  out += '\n';
  out += utf8;
  if (!utf8.empty() && utf8.back() != '\n') out += '\n';
  out += fence + "\n";
}

void AppendLayoutFenced(std::string& out, const std::vector<Line>& lines) {
  std::string utf8;
  for (const Line& line : lines) {
    for (const char32_t c : line.text)
      text::AppendUtf8(utf8, c);
    utf8 += '\n';
  }
  AppendFenced(out, "text", utf8);
}

// A fenced block cannot hold a link: layout with links is a <pre> block of ours, its text
// escaped as HTML.
void AppendLayoutPre(std::string& out, const std::vector<Line>& lines) {
  out += "<pre>\n";
  std::string utf8;
  for (const Line& line : lines) {
    std::size_t next = 0;
    std::optional<Mark> link;
    auto writeMarks = [&](std::size_t at) {
      for (; next < line.marks.size() && line.marks[next].at <= at; ++next) {
        const Mark& mark = line.marks[next];
        switch (mark.kind) {
          case MarkKind::LinkOpen:
            if (mark.link == LinkKind::NoPage) break;
            out += "<a href=\"" + FileOf(mark.link, mark.target) + "\">";
            link = mark;
            break;
          case MarkKind::LinkClose:
            if (link) out += "</a>";
            link.reset();
            break;
          case MarkKind::ItalicOpen:
            out += "<i>";
            break;
          case MarkKind::ItalicClose:
            out += "</i>";
            break;
        }
      }
    };
    // The text between two marks is escaped as one run.
    for (std::size_t k = 0; k < line.text.size();) {
      writeMarks(k);
      const std::size_t end = next < line.marks.size()
                                  ? std::min(line.marks[next].at, line.text.size())
                                  : line.text.size();
      utf8.clear();
      for (; k < end; ++k)
        text::AppendUtf8(utf8, line.text[k]);
      markup::AppendHtmlText(out, utf8);
    }
    writeMarks(line.text.size());
    out += '\n';
  }
  out += "</pre>\n";
}

// A code example as a fenced Pascal block holding its exact text, with LF line ends.
void AppendCode(std::string& out, const CodePage& codePage, std::string_view exact) {
  std::string utf8;
  document::AppendPlainText(utf8, codePage, exact);
  AppendFenced(out, "pascal", utf8);
}

// Gathers the balanced events of one range into a line of text with its marks. The walker
// closes whatever is open at the end of every range, so each line stands alone.
class LineCollector final : public writing::TopicVisitor {
 public:
  explicit LineCollector(const CodePage& codePage) : codePage_(codePage) {}

  // Every byte is written and line ends then written over: no branch and no capacity check
  // for each character.
  void Text(std::string_view bytes) override {
    std::u32string& text = line_.text;
    std::size_t end = text.size();
    text.resize(end + bytes.size());
    for (const char ch : bytes) {
      const auto byte = static_cast<std::uint8_t>(ch);
      text[end] = codePage_.CodePoint(byte);
      end += document::IsLineEndByte(ch) ? 0 : 1;
    }
    text.resize(end);
  }
  void LinkOpen(LinkKind kind, std::uint16_t target) override {
    link_ = {line_.text.size(), MarkKind::LinkOpen, kind, target};
    line_.marks.push_back(link_);
  }
  void LinkClose() override {
    line_.marks.push_back({line_.text.size(), MarkKind::LinkClose, link_.link, link_.target});
  }
  void ItalicOpen() override {
    line_.marks.push_back({line_.text.size(), MarkKind::ItalicOpen, LinkKind::NoPage, 0});
  }
  void ItalicClose() override {
    line_.marks.push_back({line_.text.size(), MarkKind::ItalicClose, LinkKind::NoPage, 0});
  }
  // Code examples are blocks of their own, written from the structure.
  void Code(const document::CodeExample& /*example*/) override {}

  Line Take() {
    Line line = std::move(line_);
    line_ = {};
    return line;
  }

 private:
  const CodePage& codePage_;
  Line line_;
  Mark link_;
};

// Runs of help text's blanks as one space, as a heading's text has them; marks keep their
// places.
Line Collapsed(const Line& line) {
  Line out;
  std::vector<std::size_t> placeOf(line.text.size() + 1);
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    placeOf[i] = out.text.size();
    const bool blank = document::IsBlank(line.text[i]);
    if (blank && i > 0 && document::IsBlank(line.text[i - 1])) continue;
    out.text.push_back(blank ? U' ' : line.text[i]);
  }
  placeOf[line.text.size()] = out.text.size();
  out.marks = line.marks;
  for (Mark& mark : out.marks)
    mark.at = placeOf[std::min(mark.at, line.text.size())];
  return out;
}

// `line` without the blanks of help text it starts with, which running text does not keep;
// the marks among them go to its start.
void DropLeadingBlanks(Line& line) {
  std::size_t lead = 0;
  while (lead < line.text.size() && document::IsBlank(line.text[lead]))
    ++lead;
  line.text.erase(0, lead);
  for (Mark& mark : line.marks)
    mark.at = mark.at > lead ? mark.at - lead : 0;
}

// `next`, without its leading blanks, run on at the end of `line` after one blank, or directly
// where `blank` says none: a word broken at its hyphen, the blanks of help text between them
// gone, as the structure joins them.
void Join(Line& line, const Line& next, bool blank) {
  while (!line.text.empty() && document::IsBlank(line.text.back()))
    line.text.pop_back();
  for (Mark& mark : line.marks)
    mark.at = std::min(mark.at, line.text.size());
  if (blank) line.text.push_back(U' ');
  const std::size_t shift = line.text.size();
  line.text += next.text;
  for (Mark mark : next.marks) {
    mark.at += shift;
    line.marks.push_back(mark);
  }
}

// A paragraph's lines, or a table cell's parts, each with the break after it.
struct Flow {
  std::vector<Line> lines;
  std::vector<document::LineBreak> breaks;
};

// A table cell's parts as GFM reads a cell, on one line: joined as the structure says, a break
// the author made written as <br> (GFM has no markup of its own for it; the blanks around it
// keep the words apart where a renderer leaves raw HTML out), and every pipe escaped, since GFM
// splits a row at its pipes before it reads any other markup.
void AppendCell(std::string& out, const Flow& cell) {
  std::string text;
  Line line;
  for (std::size_t i = 0; i < cell.lines.size(); ++i) {
    if (i == 0) {
      line = cell.lines[i];
    } else if (cell.breaks[i - 1] == document::LineBreak::Stays) {
      AppendRunning(text, line, false);
      text += " <br> ";
      line = cell.lines[i];
    } else {
      Join(line, cell.lines[i], cell.breaks[i - 1] == document::LineBreak::Joins);
    }
  }
  AppendRunning(text, line, false);
  for (const char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
}

// Writes a flow of running text, every line after `indent`: lines the screen broke are joined
// by a soft break, those the author broke end in a hard one where `hard` says they keep it.
void AppendFlow(std::string& out, const Flow& flow, std::string_view first, std::string_view indent,
                bool hard) {
  for (std::size_t i = 0; i < flow.lines.size(); ++i) {
    out += i == 0 ? first : indent;
    AppendRunning(out, flow.lines[i], false);
    const bool last = i + 1 == flow.lines.size();
    if (!last && hard && flow.breaks[i] == document::LineBreak::Stays) out += '\\';
    out += '\n';
  }
}

using document::Block;
using document::BlockKind;
using document::FrameUse;

// Renders a topic's blocks in text order, each range walked once.
class Renderer {
 public:
  Renderer(const document::HelpFile& file, const document::Topic& topic,
           const document::Structure& structure)
      : file_(file),
        topic_(topic),
        s_(structure),
        collector_(*file.codePage),
        walker_(file, topic, collector_) {}

  TopicMarkdown Run() {
    TopicMarkdown out;
    for (const Block& block : s_.blocks) {
      if (block.kind == BlockKind::Blank) continue;
      if (block.kind == BlockKind::Title) {
        Title(block, out);
        continue;
      }
      out.body += '\n';
      Body(block, out.body);
    }
    return out;
  }

 private:
  Line Walk(document::ByteRange range) {
    walker_.Walk(range);
    return collector_.Take();
  }
  const document::TextLine& LineAt(std::size_t l) const { return s_.lines[l]; }

  // A walker of its own for the heading, so that a frame kept whole, which holds the heading's
  // line, is walked in order by the body's walker.
  void Title(const Block& block, TopicMarkdown& out) {
    if (!block.heading.Empty() && !block.text.empty()) {
      LineCollector collector(*file_.codePage);
      writing::RangeWalker walker(file_, topic_, collector);
      walker.Walk(block.heading);
      out.heading = "# ";
      AppendRunning(out.heading, Collapsed(collector.Take()), true);
      out.heading += '\n';
    }
    if (block.frame != FrameUse::Kept) return;
    out.body += '\n';
    Layout(block, out.body);
  }

  void Body(const Block& block, std::string& out) {
    switch (block.kind) {
      case BlockKind::Section:
      case BlockKind::Subsection:
        out += block.kind == BlockKind::Section ? "## " : "### ";
        AppendRunning(out, Collapsed(Walk(block.heading)), true);
        out += '\n';
        break;
      case BlockKind::Paragraph:
        AppendFlow(out, FlowOf(block.firstLine, block.lineCount, 0), "", "", true);
        break;
      case BlockKind::List:
        List(block, out);
        break;
      case BlockKind::Declaration:
        Declaration(block, out);
        break;
      case BlockKind::Code:
        if (block.program) {
          AppendCode(out, *file_.codePage, document::ProgramText(topic_, block));
        } else if (block.code < topic_.code.size())
          AppendCode(out, *file_.codePage, topic_.ExactText(topic_.code[block.code]));
        break;
      case BlockKind::Table:
        Table(block, out);
        break;
      case BlockKind::Layout:
      case BlockKind::Title:
      case BlockKind::Blank:
        Layout(block, out);
        break;
    }
  }

  // Lines [first, first + count), the first from `skip` on (past a bullet), words broken at a
  // hyphen joined again.
  Flow FlowOf(std::size_t first, std::size_t count, std::uint32_t skip) {
    Flow flow;
    flow.lines.reserve(count);
    flow.breaks.reserve(count);
    for (std::size_t l = first; l < first + count; ++l) {
      document::ByteRange range = LineAt(l).bytes;
      if (l == first) range.begin = std::max(range.begin, std::min(skip, range.end));
      Line line = Walk(range);
      DropLeadingBlanks(line);
      if (l > first && flow.breaks.back() == document::LineBreak::JoinsDirectly) {
        Join(flow.lines.back(), line, false);
        flow.breaks.back() = LineAt(l).after;
        continue;
      }
      flow.lines.push_back(std::move(line));
      flow.breaks.push_back(LineAt(l).after);
    }
    return flow;
  }

  // Items nest by their depth, each under the text of the one above and set in as far as that
  // text is, which is where CommonMark looks for what belongs to an item; their bullets and
  // numbers go, the list's markup stands for them. Numbered items are numbered on from the first
  // of each run, as CommonMark shows them whatever they say, all with "." (a ")" would start
  // another list).
  void List(const Block& block, std::string& out) {
    std::vector<std::size_t> columns;  // where the text of each open level's item begins
    std::vector<std::uint32_t> next;   // each level's next number; 0 where no run goes on
    for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
      const document::ListItem& item = s_.items[i];
      const std::size_t indent = std::min(columns.size(), item.depth) == 0
                                     ? 0
                                     : columns[std::min(columns.size(), item.depth) - 1];
      columns.resize(std::min(columns.size(), item.depth));
      next.resize(item.depth + 1, 0);
      std::string sign = "- ";
      if (block.ordered && item.number != 0) {
        const std::uint32_t number = next[item.depth] != 0 ? next[item.depth] : item.number;
        // Only a run from 1 may follow the text of the item above directly: any other number
        // would be read as that text going on, so a blank line goes before it.
        const bool under = i > block.firstItem && s_.items[i - 1].depth < item.depth;
        if (next[item.depth] == 0 && number != 1 && under) out += '\n';
        next[item.depth] = number + 1;
        sign = std::to_string(number) + ". ";
      } else {
        next[item.depth] = 0;
      }
      columns.push_back(indent + sign.size());
      AppendFlow(out, FlowOf(item.firstLine, item.lineCount, item.bullet.end),
                 std::string(indent, ' ') + sign, std::string(columns.back(), ' '), false);
    }
  }

  // A GFM pipe table. GFM has one header row: the table's first heads it (one of empty cells
  // where it has none), and header rows after it are rows of the body, so that every row is read
  // in the text's order.
  void Table(const Block& block, std::string& out) {
    writing::CellWalker cells(file_, topic_, collector_, block.columns);
    const std::size_t end = block.firstRow + block.rowCount;
    std::size_t r = block.firstRow;
    const bool header = r < end && s_.rows[r].header;
    Row(cells, header ? s_.rows[r++] : document::TableRow{}, block.columns, out);
    out += '|';
    for (std::size_t column = 0; column < block.columns; ++column)
      out += " --- |";
    out += '\n';
    for (; r < end; ++r)
      Row(cells, s_.rows[r], block.columns, out);
  }

  void Row(writing::CellWalker& cells, const document::TableRow& row, std::size_t columns,
           std::string& out) {
    out += '|';
    for (std::size_t column = 0; column < columns; ++column) {
      Flow cell;
      cells.WalkCell(s_, row, column, [&](const document::CellPart& previous) {
        cell.lines.push_back(collector_.Take());
        cell.breaks.push_back(previous.after);
      });
      cell.lines.push_back(collector_.Take());
      out += ' ';
      AppendCell(out, cell);
      out += " |";
    }
    out += '\n';
  }

  // A declaration's exact text: no link or italics can stand in a fenced block.
  void Declaration(const Block& block, std::string& out) {
    std::string text;
    for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
      walker_.Walk(LineAt(l).bytes);  // its markers still count for what follows
      collector_.Take();
      text += document::PlainText(topic_, *file_.codePage, LineAt(l).bytes);
      text += '\n';
    }
    AppendFenced(out, "pascal", text);
  }

  void Layout(const Block& block, std::string& out) {
    std::vector<Line> lines;
    lines.reserve(block.lineCount);
    bool links = false;
    for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
      lines.push_back(Walk(LineAt(l).bytes));
      links = links || lines.back().HasLink();
    }
    if (links) {
      AppendLayoutPre(out, lines);
    } else {
      AppendLayoutFenced(out, lines);
    }
  }

  const document::HelpFile& file_;
  const document::Topic& topic_;
  const document::Structure& s_;
  LineCollector collector_;
  writing::RangeWalker walker_;
};

}  // namespace

void AppendHeading(std::string& out, std::string_view level, std::string_view utf8) {
  out += level;
  out += ' ';
  AppendRunning(out, TextLine(utf8), true);
  out += '\n';
}

TopicMarkdown RenderTopic(const document::HelpFile& file, const document::Topic& topic,
                          const document::Structure& structure) {
  return Renderer(file, topic, structure).Run();
}

}  // namespace helpforge::markdown
