// The flow layout of a topic page: each block of the text's structure as the element it is
// (headings, paragraphs that wrap, lists bulleted and numbered, tables, declarations and code),
// and what has no other shape preformatted as it was laid out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/help_text.h"
#include "document/structure.h"
#include "highlight/tokenizer.h"
#include "markup/html_escape.h"
#include "site/page_frame.h"
#include "site/topic_body.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

using document::Block;
using document::BlockKind;
using document::ByteRange;
using document::TextLine;

// The flow layout: each block of the structure as the element it is.
class FlowBody {
 public:
  FlowBody(output::File& out, const SiteContext& site, const document::Topic& topic,
           const document::Structure& structure, std::string* searchText)
      : topic_(topic),
        codePage_(site.codePage),
        words_(site.frame.words),
        structure_(structure),
        events_(out, site, topic, searchText),
        walker_(site.file, topic, events_),
        cells_(site.file, topic, events_, document::MostColumns(structure)) {}

  // `nameHtml` heads a page whose text has no title block.
  void Write(const std::string& nameHtml) {
    if (std::none_of(structure_.blocks.begin(), structure_.blocks.end(),
                     [](const Block& block) { return block.kind == BlockKind::Title; }))
      events_.Add({"<h1>", nameHtml, "</h1>\n"});
    // Every block ends a word of the search text, as it ends a line of the page: a snippet
    // reads "virtual; Remarks:", not "virtual;Remarks:".
    for (const Block& block : structure_.blocks) {
      WriteBlock(block);
      events_.SearchBreak();
    }
  }

 private:
  void WriteBlock(const Block& block) {
    switch (block.kind) {
      case BlockKind::Title:
        Title(block);
        break;
      case BlockKind::Section:
        Heading(block, "h2");
        break;
      case BlockKind::Subsection:
        Heading(block, "h3");
        break;
      case BlockKind::Paragraph:
        Paragraph(block);
        break;
      case BlockKind::List:
        List(block);
        break;
      case BlockKind::Declaration:
        Declaration(block);
        break;
      case BlockKind::Layout:
        Preformatted(block);
        break;
      case BlockKind::Table:
        Table(block);
        break;
      case BlockKind::Code:
        if (block.program) {
          events_.Code(document::ProgramCode(topic_, block));
        } else {
          walker_.Walk(block.bytes);
        }
        break;
      case BlockKind::Blank:
        break;
    }
  }

  // A frame that holds more than the title is shown whole under it; one around the title
  // alone, and an underline, go.
  void Title(const Block& block) {
    if (block.frame == document::FrameUse::Kept) {
      events_.Add({"<h1>", markup::HtmlText(block.text), "</h1>\n"});
      Preformatted(block);
      return;
    }
    events_.Add({"<h1>"});
    events_.Indexing(false);
    walker_.Walk(block.heading);
    events_.Indexing(true);
    events_.Add({"</h1>\n"});
  }

  void Heading(const Block& block, std::string_view tag) {
    events_.Add({"<", tag, " id=\"", block.id, "\">"});
    walker_.Walk(block.heading);
    events_.Add({" ", HeadingLink(words_, block.id, block.text), "</", tag, ">\n"});
    events_.SearchBreak();
  }

  // A line's bytes without the blanks of help text it starts with, which running text does not
  // keep, and without those it ends with where a word broken at its hyphen goes on at the next
  // line.
  ByteRange Trimmed(ByteRange range, document::LineBreak after) const {
    const auto blank = [&](std::uint32_t at) {
      return document::IsBlank(codePage_.CodePoint(static_cast<std::uint8_t>(topic_.text[at])));
    };
    while (range.begin < range.end && blank(range.begin))
      ++range.begin;
    while (after == document::LineBreak::JoinsDirectly && range.end > range.begin &&
           blank(range.end - 1))
      --range.end;
    return range;
  }

  // Lines of running text from `first`, each break as the structure says (the last one's
  // is the caller's). An item's lines go on one another: the screen broke them, not the author.
  void Running(std::size_t first, std::size_t count, ByteRange firstRange, bool item) {
    for (std::size_t l = first; l < first + count; ++l) {
      const TextLine& line = structure_.lines[l];
      walker_.Walk(Trimmed(l == first ? firstRange : line.bytes, line.after));
      events_.SearchBreak();
      if (l + 1 == first + count) break;
      if (line.after == document::LineBreak::Stays && !item) {
        events_.Add({"<br>\n"});
      } else if (line.after != document::LineBreak::JoinsDirectly) {
        events_.Add({" "});
      }
    }
  }

  void Paragraph(const Block& block) {
    events_.Add({"<p>"});
    Running(block.firstLine, block.lineCount, structure_.lines[block.firstLine].bytes, false);
    events_.Add({"</p>\n"});
  }

  // Items nest by depth: a deeper item opens a list inside the item before it, numbered where
  // that item is.
  void List(const Block& block) {
    std::vector<std::string_view> closes = {OpenList(block.ordered, block.start)};
    bool open = false;  // an item of the innermost list is open
    for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
      const document::ListItem& item = structure_.items[i];
      while (closes.size() <= item.depth) {
        events_.Add({open ? "\n" : "<li>\n"});
        closes.push_back(OpenList(item.number != 0, item.number));
        open = false;
      }
      CloseLists(closes, item.depth + 1, open);
      if (open) events_.Add({"</li>\n"});
      events_.Add({"<li>"});
      ByteRange first = structure_.lines[item.firstLine].bytes;
      if (!item.bullet.Empty()) first.begin = item.bullet.end;
      Running(item.firstLine, item.lineCount, first, true);
      open = true;
    }
    CloseLists(closes, 0, open);
  }

  // Closes the innermost of the open lists until `levels` are left, and the items they are in.
  void CloseLists(std::vector<std::string_view>& closes, std::size_t levels, bool& open) {
    for (; closes.size() > levels; closes.pop_back()) {
      events_.Add({open ? "</li>\n" : "", closes.back()});
      open = true;
    }
  }

  // A list whose first item is numbered `start`, or a bulleted one; what closes it.
  std::string_view OpenList(bool ordered, std::uint32_t start) {
    if (!ordered) {
      events_.Add({"<ul>\n"});
      return "</ul>\n";
    }
    if (start == 1) {
      events_.Add({"<ol>\n"});
    } else {
      events_.Add({"<ol start=\"", std::to_string(start), "\">\n"});
    }
    return "</ol>\n";
  }

  // A table scrolls sideways in a box of its own, as preformatted lines do, so that the page
  // never has to. The rows above the rule under the header head their columns.
  void Table(const Block& block) {
    const auto rows = std::span(structure_.rows).subspan(block.firstRow, block.rowCount);
    const auto body = std::find_if(rows.begin(), rows.end(),
                                   [](const document::TableRow& row) { return !row.header; });
    const auto heads = static_cast<std::size_t>(body - rows.begin());
    events_.Add({"<div class=\"table\" tabindex=\"0\"><table>\n"});
    if (heads > 0) {
      events_.Add({"<thead>\n"});
      Rows(rows.first(heads), block.columns, "<th scope=\"col\">", "</th>");
      events_.Add({"</thead>\n"});
    }
    if (heads < rows.size()) {
      events_.Add({"<tbody>\n"});
      Rows(rows.subspan(heads), block.columns, "<td>", "</td>");
      events_.Add({"</tbody>\n"});
    }
    events_.Add({"</table></div>\n"});
  }

  // Each cell's parts go on as the structure says: after a blank, directly after a word broken
  // at its hyphen, or on a line of their own where the author broke the line. Every cell ends a
  // word of the search text, as it ends a line of the page.
  void Rows(std::span<const document::TableRow> rows, std::size_t columns, std::string_view open,
            std::string_view close) {
    for (const document::TableRow& row : rows) {
      events_.Add({"<tr>"});
      for (std::size_t column = 0; column < columns; ++column) {
        events_.Add({open});
        cells_.WalkCell(structure_, row, column, [&](const document::CellPart& part) {
          if (part.after == document::LineBreak::JoinsDirectly) return;
          events_.Add({part.after == document::LineBreak::Joins ? " " : "<br>"});
          events_.SearchBreak();
        });
        events_.Add({close});
        events_.SearchBreak();
      }
      events_.Add({"</tr>\n"});
    }
  }

  void Preformatted(const Block& block) {
    events_.OpenPre("<pre class=\"layout\" tabindex=\"0\">");
    Lines(block);
    events_.Add({"</pre>\n"});
  }

  // Preformatted lines, drawn ones included, with the code page's characters.
  void Lines(const Block& block) {
    for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
      if (l != block.firstLine) events_.Add({"\n"});
      walker_.Walk(structure_.lines[l].bytes);
      events_.SearchBreak();
    }
  }

  void Declaration(const Block& block);

  const document::Topic& topic_;
  const CodePage& codePage_;
  const Words& words_;
  const document::Structure& structure_;
  HtmlEvents events_;
  writing::RangeWalker walker_;
  // One walker per column for every table of the text, so that each walks the text once.
  writing::CellWalker cells_;
};

// A declaration of plain text is highlighted as code is; one with links or italics keeps
// them and goes plain.
void FlowBody::Declaration(const Block& block) {
  events_.Add({"<pre class=\"declaration\" tabindex=\"0\"><code>"});
  const auto pieces = std::span(topic_.pieces).subspan(block.firstPiece, block.pieceCount);
  const bool simple = std::all_of(pieces.begin(), pieces.end(), [](const document::Piece& p) {
    return p.kind == document::PieceKind::Text;
  });
  std::string text;
  for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
    const ByteRange bytes = structure_.lines[l].bytes;
    if (l != block.firstLine) text += '\n';
    text.append(topic_.text, bytes.begin, bytes.end - bytes.begin);
  }
  std::vector<std::pair<TokenClass, std::string>> tokens;
  std::size_t covered = 0;
  if (simple && text.find('\0') == std::string::npos) {
    PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(text.c_str()));
    for (TokenClass c = tokenizer.NextToken(); c != ClassEnd; c = tokenizer.NextToken()) {
      if (text.compare(covered, tokenizer.Text().size(), tokenizer.Text()) != 0) break;
      tokens.emplace_back(c, tokenizer.Text());
      covered += tokenizer.Text().size();
    }
  }
  if (covered == text.size() && !text.empty()) {
    for (const auto& [tokenClass, token] : tokens) {
      const std::string_view cssClass = TokenCssClass(tokenClass);
      if (cssClass.empty()) {
        events_.AddCode(token, '\0');
      } else {
        events_.AddToken(cssClass, token, '\0');
      }
    }
    events_.Index(text);
  } else {
    Lines(block);
  }
  events_.Add({"</code></pre>\n"});
}

}  // namespace

void WriteFlowBody(output::File& out, const SiteContext& site, const document::Topic& topic,
                   const document::Structure& structure, std::string* searchText,
                   const std::string& nameHtml) {
  FlowBody body(out, site, topic, structure, searchText);
  body.Write(nameHtml);
}

}  // namespace helpforge::site
