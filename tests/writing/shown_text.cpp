#include "writing/shown_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::shown {

std::string Collapsed(std::string_view text) {
  std::string out;
  bool blank = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t blankLength = document::BlankAt(text, at);
    if (blankLength != 0 || text[at] == '\n' || text[at] == '\r') {
      at += blankLength == 0 ? 0 : blankLength - 1;
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += text[at];
  }
  return out;
}

// Every line ends in a bare LF: the CR of a CR LF is dropped and a lone CR becomes LF, so
// "a\rb\r\nc" gives "a\nb\nc\n". Empty code stays empty.
std::string ExactLines(const CodePage& codePage, const document::Topic& topic,
                       const document::CodeExample& example) {
  std::string code;
  codePage.AppendUtf8(code, topic.ExactText(example));
  std::string lines;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\r') {
      if (i + 1 >= code.size() || code[i + 1] != '\n') lines += '\n';
      continue;
    }
    lines += code[i];
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

ShownText ShownTextOf(const document::HelpFile& file, const document::Topic& topic,
                      std::uint16_t number) {
  using document::BlockKind;
  const CodePage& codePage = *file.codePage;
  const document::Structure s = document::AnalyseTopic(topic, codePage);
  const auto text = [&](std::uint32_t begin, std::uint32_t end) {
    return document::PlainText(topic, codePage, {begin, end});
  };
  ShownText expected;
  std::string before;  // the blocks before the title
  std::string body;
  for (const document::Block& block : s.blocks) {
    const bool heading = block.kind == BlockKind::Title || block.kind == BlockKind::Section ||
                         block.kind == BlockKind::Subsection;
    if (heading && !block.text.empty()) {
      if (block.kind == BlockKind::Title) {
        expected.title = block.text;
        before = std::move(body);
        body.clear();
      }
      if (block.kind != BlockKind::Title) body += block.text + "\n";
      expected.levels.push_back(block.kind == BlockKind::Title     ? 1
                                : block.kind == BlockKind::Section ? 2
                                                                   : 3);
    }
    if (block.kind == BlockKind::Code) {
      expected.pascal.push_back(
          ExactLines(codePage, topic,
                     block.program ? document::ProgramCode(topic, block) : topic.code[block.code]));
      body += expected.pascal.back();
    }
    // A table shows its cells' text, row by row; its bars and rules are drawing.
    if (block.kind == BlockKind::Table) {
      for (std::size_t r = block.firstRow; r < block.firstRow + block.rowCount; ++r) {
        const document::TableRow& row = s.rows[r];
        for (std::size_t column = 0; column < block.columns; ++column) {
          for (std::size_t p = row.firstPart; p < row.firstPart + row.partCount; ++p) {
            const document::CellPart& part = s.parts[p];
            if (part.column != column) continue;
            body += text(part.bytes.begin, part.bytes.end);
            if (part.after != document::LineBreak::JoinsDirectly) body += '\n';
          }
          body += '\n';
        }
      }
      continue;
    }
    const bool kept = block.kind == BlockKind::Title && block.frame == document::FrameUse::Kept;
    if (heading && !kept) continue;
    std::string lines;
    for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
      const document::TextLine& line = s.lines[l];
      if (line.drawn && !kept) continue;
      std::string shown = text(line.bytes.begin, line.bytes.end);
      // A word broken at its hyphen joins the next line's first word, blanks between them
      // gone.
      if (line.after == document::LineBreak::JoinsDirectly) {
        shown.erase(document::WithoutTrailingBlanks(shown).size());
      } else {
        shown += '\n';
      }
      if (l > block.firstLine && s.lines[l - 1].after == document::LineBreak::JoinsDirectly)
        shown.erase(0, shown.size() - document::WithoutLeadingBlanks(shown).size());
      lines += shown;
    }
    for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
      const document::TextLine& line = s.lines[s.items[i].firstLine];
      const document::ByteRange bullet = s.items[i].bullet;
      if (bullet.Empty()) continue;
      const std::string whole = text(line.bytes.begin, line.bytes.end) + "\n";
      const std::string unbulleted =
          text(line.bytes.begin, bullet.begin) + " " + text(bullet.end, line.bytes.end) + "\n";
      lines.replace(lines.find(whole), whole.size(), unbulleted);
    }
    if (block.kind == BlockKind::Declaration) expected.pascal.push_back(lines);
    body += lines;
  }
  if (expected.title.empty()) {
    expected.title = writing::TopicName(file, s.heading, number);
    expected.levels.insert(expected.levels.begin(), 1);
  }
  expected.all = expected.title + "\n" + before + body;
  expected.textOrder = before + expected.title + "\n" + body;
  return expected;
}

namespace {

// The elements whose edges end a line of text.
constexpr std::array<std::string_view, 26> BlockElements = {
    "p",    "li",      "ul",    "ol",    "h1",         "h2",  "h3",  "h4",     "h5",
    "h6",   "br",      "hr",    "pre",   "blockquote", "div", "nav", "header", "footer",
    "main", "section", "table", "thead", "tbody",      "tr",  "td",  "th"};

// The character an entity stands for, as UTF-8: the writers of this project escape with the
// named five and numeric references.
std::string Entity(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  std::string out;
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(hex ? 2 : 1));
    // "#x41" and "#65" both give "A".
    text::AppendUtf8(out,
                     static_cast<char32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
    return out;
  }
  return "&" + std::string(name) + ";";
}

}  // namespace

std::string_view SiteTopicOf(std::string_view page) {
  const std::size_t begin = std::min(page.find("<main id=\"main\">"), page.size());
  const std::size_t end = std::min({page.find("<nav class=\"pager\""),
                                    page.find("<nav class=\"linked-from\""), page.find("</main>")});
  return page.substr(begin, std::max(begin, std::min(end, page.size())) - begin);
}

std::vector<std::string> HtmlLines(std::string_view html) {
  std::vector<std::string> lines(1);
  int pre = 0;
  bool own = false;  // inside one of the site's own controls
  const auto end = [&] {
    if (!lines.back().empty()) lines.emplace_back();
  };
  for (std::size_t at = 0; at < html.size(); ++at) {
    const char c = html[at];
    if (c == '<') {
      const std::size_t close = std::min(html.find('>', at), html.size());
      const std::string_view tag = html.substr(at + 1, close - at - 1);
      const bool closing = !tag.empty() && tag[0] == '/';
      std::size_t length = closing ? 1 : 0;
      while (length < tag.size() && tag[length] != ' ' && tag[length] != '>' && tag[length] != '/')
        ++length;
      const std::string_view name = tag.substr(closing ? 1 : 0, length - (closing ? 1 : 0));
      if (std::find(BlockElements.begin(), BlockElements.end(), name) != BlockElements.end()) end();
      if (name == "pre") pre += closing ? -1 : 1;
      // The site's own controls show no text of the topic: a copy button, a heading's link.
      if (name == "button") own = !closing;
      if (name == "a" && (closing || tag.find("class=\"anchor\"") != std::string_view::npos))
        own = !closing;
      at = close;
    } else if (own) {
      continue;
    } else if (c == '&') {
      const std::size_t semicolon = std::min(html.find(';', at), html.size());
      lines.back() += Entity(html.substr(at + 1, semicolon - at - 1));
      at = semicolon;
    } else if (c == '\n') {
      if (pre > 0) {
        end();
      } else {
        lines.back() += ' ';
      }
    } else {
      lines.back() += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace helpforge::shown
