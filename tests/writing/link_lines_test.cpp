// Links from separate lines of a topic never end up on one line, in any format but the classic
// pages: not on a page of the site as a browser lays it out, not in Markdown as cmark-gfm renders
// it, not in a block or the plain text of the JSON export, not in the lookup's output. The one
// exception is running text the structure joins (a paragraph's lines the screen broke, an
// item's continuation lines), and even there two lines that each hold one link stay apart.
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "builder/shaped_text.h"
#include "codepage/codepage.h"
#include "document/structure.h"
#include "helpfile/opened_document.h"
#include "json/json.h"
#include "lookup/lookup.h"
#include "markdown/markdown.h"
#include "site/site.h"
#include "support/text.h"
#include "testsupport/files.h"
#include "writing/shown_text.h"
#include "writing/written.h"

namespace helpforge {
namespace {

// Markdown as GitHub renders it: cmark-gfm with its table extension, raw HTML kept.
std::string GfmHtml(const std::string& markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  const std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(
      cmark_parser_new(CMARK_OPT_UNSAFE), &cmark_parser_free);
  cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension("table"));
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> tree(
      cmark_parser_finish(parser.get()), &cmark_node_free);
  const std::unique_ptr<char, decltype(&std::free)> html(
      cmark_render_html(tree.get(), CMARK_OPT_UNSAFE,
                        cmark_parser_get_syntax_extensions(parser.get())),
      &std::free);
  return html.get();
}

using nlohmann::json;

// A format's output of one topic as lines.
using Lines = std::vector<std::string>;

Lines Split(const std::string& text) {
  Lines lines(1);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || text[at] == '\r') {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      lines.emplace_back();
    } else {
      lines.back() += text[at];
    }
  }
  return lines;
}

// The numbers of the link words on a line, "zq12" giving 12.
std::vector<std::size_t> LinksOn(const std::string& line) {
  std::vector<std::size_t> links;
  for (std::size_t at = line.find("zq"); at != std::string::npos; at = line.find("zq", at + 2)) {
    std::size_t end = at + 2;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
      ++end;
    if (end > at + 2) links.push_back(std::stoul(line.substr(at + 2, end - at - 2)));
  }
  return links;
}

// The text of a list of JSON pieces, links and italics opened.
std::string PiecesText(const json& pieces) {
  std::string text;
  for (const json& piece : pieces)
    text +=
        piece.contains("pieces") ? PiecesText(piece["pieces"]) : piece["text"].get<std::string>();
  return text;
}

// What one writer wrote of a help file, driven in its format's order, by the file's name.
written::Output Write(const tph::Bytes& bytes, writing::TopicOrder order,
                      const written::MakeWriter& make,
                      document::TopicReading reading = document::TopicReading::Outlines) {
  written::Output output = written::Write(bytes, {order, reading}, make);
  EXPECT_TRUE(output.opened);
  return output;
}

// Every format's lines for every topic of one help file.
struct Outputs {
  explicit Outputs(const tph::Bytes& helpFile)
      : site(Write(helpFile, writing::TopicOrder::FactsFirst,
                   [](const document::HelpFile& file, output::Sink& sink) {
                     return site::MakeWriter(file, sink);
                   })),
        markdown(Write(helpFile, writing::TopicOrder::OnePass,
                       [](const document::HelpFile& file, output::Sink& sink) {
                         return markdown::MakeWriter(file, sink);
                       })),
        opened(helpFile) {
    const written::Output exported = Write(
        helpFile, writing::TopicOrder::OnePass,
        [](const document::HelpFile& file, output::Sink& sink) {
          return helpforge::json::MakeWriter(file, sink);
        },
        document::TopicReading::WholeTopics);
    EXPECT_EQ(exported.files.size(), 1U);
    if (!exported.files.empty()) document = json::parse(exported.files.begin()->second);
    EXPECT_TRUE(opened.opened);
  }

  std::map<std::string, Lines> Of(std::uint16_t number) {
    std::map<std::string, Lines> of;
    of["site"] = shown::HtmlLines(shown::SiteTopicOf(site.files[HexWord(number) + ".html"]));

    of["markdown"] = shown::HtmlLines(GfmHtml(markdown.files[HexWord(number) + ".md"]));

    for (const json& topic : document["topics"]) {
      if (topic["number"] != number) continue;
      const json& text = document["texts"][topic["text"].get<std::size_t>()];
      Lines& lines = of["json"];
      for (const std::string& line : Split(text["plain"].get<std::string>()))
        lines.push_back(line);
      for (const json& block : text["blocks"]) {
        const json none = json::array();
        for (const json& item : block.contains("items") ? block["items"] : none) {
          for (const std::string& line : Split(PiecesText(item["pieces"])))
            lines.push_back(line);
        }
        if (!block.contains("pieces")) continue;
        for (const std::string& line : Split(PiecesText(block["pieces"])))
          lines.push_back(line);
      }
    }

    // The topic as --topic shows it in a pipe: no colour, 80 columns.
    const lookup::Answer answer = lookup::Look(opened.file, opened.reader, *opened.file.codePage,
                                               {lookup::Request::Kind::Topic, {}, {}, number}, {});
    EXPECT_TRUE(answer.found) << number << ": " << answer.error;
    of["lookup"] = Split(answer.text);
    return of;
  }

  written::Output site;
  written::Output markdown;
  json document;
  OpenedDocument opened;  // the lookup's, apart from the reader whose topics are compared
};

// Where the links of a topic stand, and which of its lines the structure joins.
class TopicLinks {
 public:
  TopicLinks(const document::Topic& topic, const CodePage& codePage)
      : topic_(topic), s_(document::AnalyseTopic(topic, codePage)) {
    for (std::size_t k = 0;; ++k) {
      const std::size_t at = topic.text.find("\x02" + tph::LinkWord(k) + "\x02");
      if (at == std::string::npos) break;
      // Where its text stands: its opening marker may go with the end of a title cut before it.
      at_.push_back(static_cast<std::uint32_t>(at + 1));
    }
  }

  std::size_t Count() const { return at_.size(); }

  // Its source line: line ends counted as the structure counts them.
  std::size_t RowOf(std::size_t link) const {
    std::size_t row = 0;
    for (std::uint32_t b = 0; b < at_[link]; ++b) {
      const char c = topic_.text[b];
      row +=
          c == '\n' || (c == '\r' && (b + 1 >= topic_.text.size() || topic_.text[b + 1] != '\n'));
    }
    return row;
  }

  // Whether the structure lets running text join the lines of links `a` and `b`: every break
  // between them one the screen made within a paragraph or a list item, and none between two
  // lines that each hold one link.
  bool MayJoin(std::size_t a, std::size_t b) const {
    std::size_t first = LineOf(at_[a]);
    std::size_t last = LineOf(at_[b]);
    if (first > last) std::swap(first, last);
    for (std::size_t l = first; l < last; ++l) {
      if (!Joined(l) || (OneLink(l) && OneLink(l + 1))) return false;
    }
    return true;
  }

 private:
  std::size_t LineOf(std::uint32_t at) const {
    for (std::size_t l = 0; l < s_.lines.size(); ++l) {
      if (at >= s_.lines[l].bytes.begin && at < s_.lines[l].next) return l;
    }
    ADD_FAILURE() << "a link outside every line";
    return 0;
  }
  // The break after line `l`.
  bool Joined(std::size_t l) const {
    for (const document::Block& block : s_.blocks) {
      if (l < block.firstLine || l + 1 >= block.firstLine + block.lineCount) continue;
      if (block.kind == document::BlockKind::Paragraph)
        return s_.lines[l].after != document::LineBreak::Stays;
      for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
        const document::ListItem& item = s_.items[i];
        if (l >= item.firstLine && l + 1 < item.firstLine + item.lineCount) return true;
      }
    }
    return false;
  }
  bool OneLink(std::size_t l) const {
    const document::TextLine& line = s_.lines[l];
    std::size_t links = 0;
    for (const document::Piece& piece : topic_.pieces) {
      links += piece.kind == document::PieceKind::LinkStart && piece.begin >= line.bytes.begin &&
               piece.begin < line.bytes.end;
    }
    return links == 1;
  }

  const document::Topic& topic_;
  const document::Structure s_;
  std::vector<std::uint32_t> at_;  // by link: the first byte of its text
};

void ExpectLinksApart(const tph::Bytes& bytes) {
  Outputs outputs(bytes);
  OpenedDocument opened(bytes);
  ASSERT_TRUE(opened.opened);
  for (const std::uint16_t number : opened.file.topics) {
    const TopicLinks links(opened.reader.ReadTopic(number), *opened.file.codePage);
    if (links.Count() < 2) continue;
    for (const auto& [format, lines] : outputs.Of(number)) {
      for (const std::string& line : lines) {
        const std::vector<std::size_t> on = LinksOn(line);
        for (std::size_t i = 0; i < on.size(); ++i) {
          for (std::size_t k = i + 1; k < on.size(); ++k) {
            if (on[i] >= links.Count() || on[k] >= links.Count()) continue;
            if (links.RowOf(on[i]) == links.RowOf(on[k]) || links.MayJoin(on[i], on[k])) continue;
            ADD_FAILURE() << format << ", topic " << number << ": links " << on[i] << " and "
                          << on[k] << " of separate lines on one: " << line;
          }
        }
      }
    }
  }
}

std::string Link(std::size_t k) {
  return "\x02" + tph::LinkWord(k) + "\x02";
}

TEST(LinkLines, LinksOfSeparateLinesStayOnSeparateLines) {
  const std::vector<std::string> texts = {
      // Lines that each hold one link, alone, with text around, after a label.
      "T\r\n" + Link(0) + "\r\n" + Link(1) + "\r\n" + Link(2) + "\r\n",
      "T\r\n\r\n See also:\r\n   " + Link(0) + "\r\n\r\nSee " + Link(1) + " for more\r\nand " +
          Link(2) + " too\r\n",
      // Running text whose lines hold a link each, broken early and by the screen.
      "T\r\nThe quick brown fox jumps over the lazy dog and runs far " + Link(0) +
          "\r\naway from here and there, " + Link(1) + " and " + Link(2) +
          " see\r\nalso the text of this line, which " + Link(3) + " fills up\r\n",
      // Links in a table and a frame, a title and a declaration.
      "See " + Link(0) + " now\r\n" + Link(1) + "\r\nName      Value\r\n" + Link(2) + "     " +
          Link(3) + "\r\n\xB3 " + Link(4) + " \xB3\r\n\r\nprocedure Draw(X: " + Link(5) +
          ";\r\n  Y: " + Link(6) + ");\r\n",
      // Lines that each hold one link inside running text, one of them read as a label or a
      // declaration.
      "T\r\nThe words of this line run on to the " + Link(0) + "\r\nvar " + Link(1) +
          ": Integer;\r\nthe words of this line run on to its " + Link(2) + "\r\nend " + Link(3) +
          " here:\r\n",
      // Items whose continuation lines each hold one link.
      "T\r\n\xFE See also:\r\n    " + Link(0) + "\r\n    " + Link(1) + "\r\n\xFE Use " + Link(2) +
          " and\r\n    then " + Link(3) + "\r\n",
  };
  std::vector<tph::ShapedText> shapes;
  for (const std::string& text : texts)
    shapes.push_back({text, LinksOn(text).size()});
  ExpectLinksApart(tph::ShapedHelpFile(shapes));
}

// The example manual (its topic on how topics are laid out holds every block shape), its links'
// texts made words of their own.
TEST(LinkLines, TheExampleKeepsItsLinksApart) {
  const tph::Bytes example = tph::ToBytes(ReadFile(HELPFORGE_EXAMPLE));
  OpenedDocument opened(example);
  ASSERT_TRUE(opened.opened);
  std::vector<tph::ShapedText> shapes;
  for (const std::uint16_t number : opened.file.topics) {
    const std::string& text = opened.reader.ReadTopic(number).text;
    tph::ShapedText shaped;
    for (std::size_t at = 0; at < text.size(); ++at) {
      shaped.text += text[at];
      if (text[at] != '\x02') continue;
      const std::size_t close = text.find('\x02', at + 1);
      if (close == std::string::npos) break;
      shaped.text += tph::LinkWord(shaped.links++) + "\x02";
      at = close;
    }
    shapes.push_back(shaped);
  }
  ExpectLinksApart(tph::ShapedHelpFile(shapes));
}

TEST(LinkLines, RandomTopicsOfEveryShapeKeepTheirLinksApart) {
  ExpectLinksApart(tph::ShapedHelpFile(tph::RandomShapedTexts(23, 300)));
}

}  // namespace
}  // namespace helpforge
