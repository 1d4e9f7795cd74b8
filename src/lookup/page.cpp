// The lookup's page of a topic: the topic as the site shows it, for a terminal or a pipe, with
// the list of its links.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "lookup/answers.h"
#include "writing/names.h"
#include "writing/shared.h"

namespace helpforge::lookup {
namespace {

// A link's mark as the page and its list of links write it.
std::string Mark(std::size_t number) {
  return "[" + std::to_string(number) + "]";
}

// The sequence that tells a reader which link of the list a link is (`Screen::linkTargets`).
std::string LinkTarget(std::size_t number) {
  return std::string(LinkTargetStart) + std::to_string(number) + "m";
}

// A link's mark held back from a line whose columns must stay: its number in the list of
// links and the words it stands on.
struct HeldMark {
  std::size_t number;
  std::string words;
};

// The line after a block whose links keep no inline mark: each link once, in the block's
// order, as its number and its words, "  [1] TThing  [2] TPanel", wrapped at `width` between
// links (never inside one) and each line set in by two columns like the list of links.
std::string MarksAfter(const std::vector<HeldMark>& held, std::size_t width) {
  std::vector<std::size_t> shown;
  std::string out;
  std::size_t column = 0;
  for (const HeldMark& mark : held) {
    if (std::find(shown.begin(), shown.end(), mark.number) != shown.end()) continue;
    shown.push_back(mark.number);
    std::string entry = Mark(mark.number);
    if (!mark.words.empty()) entry += " " + mark.words;
    const std::size_t columns = Columns(entry);
    if (column != 0 && column + 2 + columns > width) {
      out += "\n";
      column = 0;
    }
    out += "  " + entry;
    column += 2 + columns;
  }
  return out.empty() ? out : out + "\n";
}

// A walk of a topic's content as the terminal shows it: its text through the code page with
// the marks of its links and, on request, its styles; a range at a time, each taken out whole.
// Where the columns must stay as they are, the marks are held back instead, each with the
// link's own words, for the line after the block.
class TerminalPage final : public writing::TopicVisitor {
 public:
  TerminalPage(const document::Topic& topic, const CodePage& codePage, const Screen& screen)
      : topic_(topic),
        codePage_(codePage),
        colour_(screen.colour),
        linkTargets_(screen.colour && screen.linkTargets) {}

  void Text(std::string_view bytes) override { AppendText(bytes); }
  void LinkOpen(writing::LinkKind kind, std::uint16_t target) override {
    // Only a topic with text can be shown next; any other link is plain text here.
    if (kind != writing::LinkKind::Page) return;
    auto known = std::find(links_.begin(), links_.end(), target);
    if (known == links_.end()) known = links_.insert(links_.end(), target);
    mark_ = static_cast<std::size_t>(known - links_.begin()) + 1;
    Style(LinkStyle.on);
    if (linkTargets_) text_ += LinkTarget(mark_);
  }
  void LinkClose() override {
    if (mark_ == 0) return;
    Style(LinkStyle.off);
    if (holdMarks_) {
      held_.push_back({mark_, std::string(document::WithoutOuterBlanks(linkWords_))});
      linkWords_.clear();
    } else {
      text_ += Mark(mark_);
    }
    mark_ = 0;
  }
  void ItalicOpen() override { Style(ItalicStyle.on); }
  void ItalicClose() override { Style(ItalicStyle.off); }
  void Code(const document::CodeExample& example) override {
    Style(CodeStyle.on);
    AppendText(topic_.ExactText(example));
    // Closed before the line ends it takes in, so that no line after it is coloured.
    std::size_t end = text_.size();
    while (end > 0 && text_[end - 1] == '\n')
      --end;
    if (colour_) text_.insert(end, CodeStyle.off);
  }

  std::string Take() { return std::exchange(text_, std::string()); }
  const std::vector<std::uint16_t>& Links() const { return links_; }

  // From here on the marks are held back (true) or written after each link (false).
  void HoldMarks(bool hold) { holdMarks_ = hold; }
  std::vector<HeldMark> TakeHeld() { return std::exchange(held_, {}); }

 private:
  void Style(std::string_view sequence) {
    if (colour_) text_ += sequence;
  }

  void AppendText(std::string_view bytes) {
    document::AppendPlainText(text_, codePage_, bytes);
    if (holdMarks_ && mark_ != 0) document::AppendPlainText(linkWords_, codePage_, bytes);
  }

  const document::Topic& topic_;
  const CodePage& codePage_;
  bool colour_;
  bool linkTargets_;
  std::string text_;
  std::vector<std::uint16_t> links_;
  std::size_t mark_ = 0;
  bool holdMarks_ = false;
  std::string linkWords_;  // the words of the open link, while marks are held back
  std::vector<HeldMark> held_;
};

// Every line of `text` with its own styles: those open at a line end are closed there and
// opened again on the next line, as a pager that resets them at each line end needs.
std::string StyledLineByLine(std::string_view text) {
  constexpr Sgr Styles[] = {HeadingStyle, LinkStyle, ItalicStyle, CodeStyle};
  std::vector<Sgr> open;
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      for (std::size_t k = open.size(); k-- > 0;)
        out += open[k].off;
      out += '\n';
      for (const Sgr& style : open)
        out += style.on;
      continue;
    }
    for (const Sgr& style : Styles) {
      if (text.substr(at).starts_with(style.on)) {
        open.push_back(style);
      } else if (text.substr(at).starts_with(style.off)) {
        const auto last = std::find_if(open.rbegin(), open.rend(),
                                       [&](const Sgr& o) { return o.on == style.on; });
        if (last != open.rend()) open.erase(std::next(last).base());
      }
    }
    out += text[at];
  }
  return out;
}

// A topic's blocks as terminal lines: headings on lines of their own, paragraphs and lists
// reflowed to the screen's width, layout, declarations and code as the author set them.
class BlockPage {
 public:
  BlockPage(const document::HelpFile& file, const document::Topic& topic, const CodePage& codePage,
            const Screen& screen)
      : screen_(screen),
        topic_(topic),
        structure_(document::AnalyseTopic(topic, codePage)),
        page_(topic, codePage, screen),
        walker_(file, topic, page_),
        cells_(file, topic, page_, document::MostColumns(structure_)) {}

  // The text without the blank lines around it, each line with its own styles.
  std::string Body() {
    std::string body;
    for (const document::Block& block : structure_.blocks)
      Render(block, body);
    std::size_t start = 0;
    while (start < body.size() && body[start] == '\n')
      ++start;
    std::string_view text = std::string_view(body).substr(start);
    while (!text.empty() && (document::BlankBefore(text, text.size()) != 0 || text.back() == '\n'))
      text.remove_suffix(std::max<std::size_t>(document::BlankBefore(text, text.size()), 1));
    return StyledLineByLine(text);
  }
  const std::vector<std::uint16_t>& Links() const { return page_.Links(); }
  const document::Heading& Heading() const { return structure_.heading; }

 private:
  void Render(const document::Block& block, std::string& body) {
    using document::BlockKind;
    switch (block.kind) {
      case BlockKind::Title:
        // The title heads the page already; a frame that holds more is kept whole.
        if (block.frame == document::FrameUse::Kept)
          AlignedLines(block.firstLine, block.lineCount, body);
        return;
      case BlockKind::Section:
      case BlockKind::Subsection:
        walker_.Walk(block.heading);
        body += Bold(document::BlanksCollapsed(page_.Take())) + "\n";
        return;
      case BlockKind::Paragraph:
        Paragraph(block, body);
        return;
      case BlockKind::List:
        List(block, body);
        return;
      case BlockKind::Code:
        if (block.program) {
          page_.Code(document::ProgramCode(topic_, block));
        } else {
          walker_.Walk(block.bytes);
        }
        body += page_.Take();
        if (!body.empty() && body.back() != '\n') body += '\n';
        return;
      case BlockKind::Blank:
        if (!body.ends_with("\n\n")) body += '\n';
        return;
      case BlockKind::Table:
        Table(block, body);
        return;
      case BlockKind::Layout:
        AlignedLines(block.firstLine, block.lineCount, body);
        return;
      case BlockKind::Declaration:
        break;
    }
    Lines(block.firstLine, block.lineCount, body);
  }

  std::string Line(document::ByteRange range) {
    walker_.Walk(range);
    return page_.Take();
  }

  void Lines(std::size_t first, std::size_t count, std::string& body) {
    for (std::size_t i = first; i < first + count; ++i)
      body += Line(structure_.lines[i].bytes) + "\n";
  }

  // Lines whose columns carry the meaning (a frame, an inheritance diagram, a table): an
  // inline mark would push every border and column after it out, so the links there are only
  // coloured and their numbers follow on the line after the lines. Any block kind whose lines
  // line up comes here with its lines.
  void AlignedLines(std::size_t first, std::size_t count, std::string& body) {
    page_.HoldMarks(true);
    Lines(first, count, body);
    page_.HoldMarks(false);
    body += MarksAfter(page_.TakeHeld(), screen_.width);
  }

  // Its lines joined where the screen broke them, each of the author's lines wrapped, set in
  // as far as its first line.
  void Paragraph(const document::Block& block, std::string& body) {
    std::string joined;
    std::string indent;
    for (std::size_t i = block.firstLine; i < block.firstLine + block.lineCount; ++i) {
      const document::TextLine& line = structure_.lines[i];
      const std::string text = Line(line.bytes);
      if (i == block.firstLine)
        indent = text.substr(0, text.size() - document::WithoutLeadingBlanks(text).size());
      joined += document::WithoutOuterBlanks(text);
      if (line.after == document::LineBreak::Joins) {
        joined += ' ';
      } else if (line.after == document::LineBreak::Stays) {
        body += Wrapped(joined, screen_.width, indent, indent);
        joined.clear();
      }
    }
    if (!joined.empty()) body += Wrapped(joined, screen_.width, indent, indent);
  }

  // Its cells' text, each cell's parts joined, laid out to the screen's width; its links, as in
  // every block whose columns carry the meaning, numbered on the line after it.
  void Table(const document::Block& block, std::string& body) {
    page_.HoldMarks(true);
    std::vector<TableRowText> rows;
    for (std::size_t r = block.firstRow; r < block.firstRow + block.rowCount; ++r) {
      const document::TableRow& row = structure_.rows[r];
      TableRowText& text = rows.emplace_back();
      text.header = row.header;
      for (std::size_t column = 0; column < block.columns; ++column) {
        cells_.WalkCell(structure_, row, column, [&](const document::CellPart& part) {
          if (part.after == document::LineBreak::Joins) page_.Text(" ");
          if (part.after == document::LineBreak::Stays) page_.Text("\n");
        });
        text.cells.push_back(page_.Take());
      }
    }
    page_.HoldMarks(false);
    body += TableLines(rows, screen_.width);
    body += MarksAfter(page_.TakeHeld(), screen_.width);
  }

  // Each item on lines of its own after its bullet (a numbered item's number), nested items set
  // in further.
  void List(const document::Block& block, std::string& body) {
    for (std::size_t k = block.firstItem; k < block.firstItem + block.itemCount; ++k) {
      const document::ListItem& item = structure_.items[k];
      std::string text;
      for (std::size_t i = item.firstLine; i < item.firstLine + item.lineCount; ++i) {
        document::ByteRange range = structure_.lines[i].bytes;
        if (i == item.firstLine && !item.bullet.Empty()) range.begin = item.bullet.end;
        if (!text.empty()) text += ' ';
        text += document::WithoutOuterBlanks(Line(range));
      }
      const std::string indent(2 * item.depth, ' ');
      std::string sign = screen_.terminal ? "\u2022 " : "- ";
      if (item.number != 0) {
        sign = std::string(topic_.text.substr(item.bullet.begin, item.bullet.Length())) + " ";
      }
      body += Wrapped(text, screen_.width, indent + sign, indent + std::string(Columns(sign), ' '));
    }
  }

  std::string Bold(const std::string& text) const {
    if (!screen_.colour) return text;
    return std::string(HeadingStyle.on) + text + std::string(HeadingStyle.off);
  }

  const Screen& screen_;
  const document::Topic& topic_;
  document::Structure structure_;
  TerminalPage page_;
  writing::RangeWalker walker_;
  writing::CellWalker cells_;
};

}  // namespace

Answer Lookup::Page(std::uint16_t number) const {
  // The topic is read as an outline (code is shown as its exact text) and analysed once: its
  // heading is the analysis's. It is still the source's when it is walked.
  BlockPage page(file, topics.ReadTopicOutline(number), codePage, screen);
  const std::string body = page.Body();
  const std::string title = NameOf(page.Heading(), number);
  // The topic is gone from here on: the headings of the links read their own topics.
  const document::Facts linked = document::Facts::ComputeFor(file, topics, page.Links());
  Answer answer;
  answer.topics = {number};
  answer.links = page.Links();
  if (screen.colour) answer.text += HeadingStyle.on;
  answer.text += title;
  if (screen.colour) answer.text += HeadingStyle.off;
  answer.text += "\n";
  if (!body.empty()) answer.text += "\n" + body + "\n";
  if (!page.Links().empty()) {
    answer.text += "\nLinks:\n";
    const std::vector<std::string> names = writing::TopicNames(file, linked).Names(page.Links());
    const bool targets = screen.colour && screen.linkTargets;
    for (std::size_t k = 0; k < page.Links().size(); ++k) {
      const std::string name = OneLine(names[k]);
      answer.text += "  " + Mark(k + 1) + " " + TopicNumber(page.Links()[k]) + "  " +
                     (targets ? std::string(LinkStyle.on) + LinkTarget(k + 1) + name +
                                    std::string(LinkStyle.off)
                              : name) +
                     "\n";
    }
  }
  return answer;
}

}  // namespace helpforge::lookup
