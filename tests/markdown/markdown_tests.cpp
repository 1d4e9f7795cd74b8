// The Markdown export as a GitHub Flavored Markdown reader sees it: cmark-gfm parses every file
// with the extensions that read running text, tables, strikethrough and autolinks (raw HTML
// allowed, as a wiki that trusts its pages would), and what it finds is held against the document
// read from the same help file: links to files of the export, code blocks holding the examples'
// exact text, headings, and the rendered text of everything else, tables' cells too.
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "builder/hostile_helpfile.h"
#include "builder/repeated_keywords.h"
#include "builder/screen_shapes.h"
#include "builder/shaped_text.h"
#include "codepage/codepage.h"
#include "document/facts.h"
#include "helpfile/opened_document.h"
#include "markdown/markdown.h"
#include "support/text.h"
#include "testsupport/files.h"
#include "writing/names.h"
#include "writing/shared.h"
#include "writing/shown_text.h"
#include "writing/written.h"

namespace helpforge {
namespace {

using shown::Collapsed;
using Tree = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

Tree Parse(const std::string& markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  const std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(
      cmark_parser_new(CMARK_OPT_UNSAFE), &cmark_parser_free);
  for (const char* extension : {"table", "strikethrough", "autolink"})
    cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(extension));
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  return Tree(cmark_parser_finish(parser.get()), &cmark_node_free);
}

// The nodes of the table extension, which have no type of their own in the library's headers.
bool IsNode(cmark_node* node, std::string_view type) {
  return cmark_node_get_type_string(node) == type;
}

std::string Literal(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal != nullptr ? literal : "";
}

// What a reader sees in one Markdown file, gathered from cmark's tree.
struct Seen {
  std::vector<std::pair<int, std::string>> headings;  // level, text
  std::vector<std::string> links;                     // targets, Markdown and <pre> ones
  std::vector<std::string> pascal;                    // the texts of the code blocks
  std::string text;                                   // all other text, blocks on lines
  std::string all;                    // the text of every block, headings and code too, in order
  std::vector<std::string> problems;  // what a file of ours never holds
  int emphasis = 0;
};

// The text of a <pre> block of ours: only <a href="...">, </a>, <i> and </i> may be tags in it,
// and only the three entities that escape text.
void ReadPre(const std::string& html, Seen& seen) {
  const std::string open = "<pre>\n";
  const std::string close = "</pre>\n";
  if (html.rfind(open, 0) != 0 || html.size() < open.size() + close.size() ||
      html.compare(html.size() - close.size(), close.size(), close) != 0) {
    seen.problems.push_back("raw HTML: " + html);
    return;
  }
  const std::string inner = html.substr(open.size(), html.size() - open.size() - close.size());
  std::string text;
  for (std::size_t i = 0; i < inner.size();) {
    if (inner[i] == '<') {
      const std::size_t end = inner.find('>', i);
      const std::string tag = inner.substr(i, end - i + 1);
      if (tag.rfind("<a href=\"", 0) == 0) {
        seen.links.push_back(tag.substr(9, tag.size() - 11));
      } else if (tag != "</a>" && tag != "<i>" && tag != "</i>") {
        seen.problems.push_back("tag in <pre>: " + tag);
      }
      i = end + 1;
    } else if (inner[i] == '&') {
      const std::size_t end = inner.find(';', i);
      const std::string entity = inner.substr(i, end - i + 1);
      static const std::map<std::string, char> entities = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
      if (entities.count(entity) == 0) seen.problems.push_back("entity " + entity);
      text += entities.count(entity) != 0 ? entities.at(entity) : '?';
      i = end + 1;
    } else {
      text += inner[i++];
    }
  }
  text += '\n';
  seen.text += text;
  seen.all += text;
}

void ReadInline(cmark_node* node, Seen& seen, std::string& text) {
  for (cmark_node* child = cmark_node_first_child(node); child != nullptr;
       child = cmark_node_next(child)) {
    switch (cmark_node_get_type(child)) {
      case CMARK_NODE_TEXT:
        text += Literal(child);
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        text += '\n';
        break;
      case CMARK_NODE_LINK:
        // GFM makes a link of a bare mail address whatever escapes it: the one kind the export
        // cannot keep text, so it is no link of ours to check.
        if (std::string_view(cmark_node_get_url(child)).rfind("mailto:", 0) != 0)
          seen.links.push_back(cmark_node_get_url(child));
        if (std::string(cmark_node_get_title(child)) != "") seen.problems.push_back("link title");
        ReadInline(child, seen, text);
        break;
      case CMARK_NODE_EMPH:
        ++seen.emphasis;
        ReadInline(child, seen, text);
        break;
      case CMARK_NODE_HTML_INLINE:
        // A table cell's line break, the only raw HTML of ours in running text.
        if (Literal(child) == "<br>") {
          text += '\n';
        } else {
          seen.problems.push_back("raw HTML inline: " + Literal(child));
        }
        break;
      default:
        seen.problems.push_back(std::string("inline ") + cmark_node_get_type_string(child) + ": " +
                                Literal(child));
        ReadInline(child, seen, text);
        break;
    }
  }
}

// A table's cells, row by row, each on a line of its own as the help text's cells are read.
void ReadTable(cmark_node* table, Seen& seen) {
  for (cmark_node* row = cmark_node_first_child(table); row != nullptr;
       row = cmark_node_next(row)) {
    if (!IsNode(row, "table_header") && !IsNode(row, "table_row")) {
      seen.problems.push_back(std::string("in a table: ") + cmark_node_get_type_string(row));
      continue;
    }
    for (cmark_node* cell = cmark_node_first_child(row); cell != nullptr;
         cell = cmark_node_next(cell)) {
      std::string text;
      ReadInline(cell, seen, text);
      seen.text += text + "\n";
      seen.all += text + "\n";
    }
  }
}

void ReadBlocks(cmark_node* parent, Seen& seen) {
  for (cmark_node* node = cmark_node_first_child(parent); node != nullptr;
       node = cmark_node_next(node)) {
    if (IsNode(node, "table")) {
      ReadTable(node, seen);
      continue;
    }
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_HEADING: {
        std::string text;
        ReadInline(node, seen, text);
        seen.headings.emplace_back(cmark_node_get_heading_level(node), text);
        seen.all += text + "\n";
        break;
      }
      case CMARK_NODE_PARAGRAPH: {
        std::string text;
        ReadInline(node, seen, text);
        seen.text += text + "\n";
        seen.all += text + "\n";
        break;
      }
      case CMARK_NODE_CODE_BLOCK:
        seen.all += Literal(node);
        if (std::string(cmark_node_get_fence_info(node)) == "pascal") {
          seen.pascal.push_back(Literal(node));
        } else if (std::string(cmark_node_get_fence_info(node)) == "text") {
          seen.text += Literal(node);
        } else {
          seen.problems.push_back("code block without its kind: " + Literal(node));
        }
        break;
      case CMARK_NODE_HTML_BLOCK:
        ReadPre(Literal(node), seen);
        break;
      case CMARK_NODE_LIST:
      case CMARK_NODE_ITEM:
        ReadBlocks(node, seen);
        break;
      default:
        seen.problems.push_back(std::string("block ") + cmark_node_get_type_string(node));
        break;
    }
  }
}

Seen Read(const std::string& markdown) {
  Seen seen;
  const Tree tree = Parse(markdown);
  ReadBlocks(tree.get(), seen);
  return seen;
}

// The export's files, by name, as its writer writes them: each text as the facts are worked out,
// the rest once they are.
written::Output Convert(const std::vector<std::uint8_t>& bytes,
                        const CodePage& codePage = CodePage::Cp437()) {
  return written::Write(bytes,
                        {writing::TopicOrder::OnePass, document::TopicReading::Outlines, &codePage},
                        [](const document::HelpFile& file, output::Sink& sink) {
                          return markdown::MakeWriter(file, sink);
                        });
}

// Holds every file of the export against the help file read through the model.
void CheckExport(const std::vector<std::uint8_t>& bytes, bool hostile) {
  const written::Output run = Convert(bytes);
  ASSERT_TRUE(run.opened);

  OpenedDocument opened(bytes);
  ASSERT_TRUE(opened.opened);
  const document::HelpFile& file = opened.file;
  HelpFileReader& reader = opened.reader;
  const document::Facts facts = document::Facts::Compute(file, reader);

  std::set<std::string> expected = {"index.md", "contents.md"};
  for (const std::uint16_t topic : file.topics)
    expected.insert(HexWord(topic) + ".md");
  std::set<std::string> written;
  for (const auto& [name, content] : run.files) {
    written.insert(name);
    EXPECT_EQ(content.find('\r'), std::string::npos) << name;
  }
  EXPECT_EQ(written, expected);

  for (const auto& [name, content] : run.files) {
    const Seen seen = Read(content);
    EXPECT_EQ(seen.problems, std::vector<std::string>{}) << name;
    for (const std::string& link : seen.links)
      EXPECT_EQ(run.files.count(link), 1u) << name << " links to " << link;
    if (hostile) {
      EXPECT_EQ(seen.emphasis, 0) << name;  // its one italic begins with a star
    }
    ASSERT_FALSE(seen.headings.empty()) << name;
    EXPECT_EQ(seen.headings.front().first, 1) << name;
    if (name == "index.md" || name == "contents.md") continue;

    const std::uint16_t number =
        static_cast<std::uint16_t>(std::stoul(name.substr(0, 4), nullptr, 16));
    const document::Topic& topic = reader.ReadTopic(number);
    const shown::ShownText help = shown::ShownTextOf(file, topic, number);
    std::vector<int> levels;
    for (const auto& [level, text] : seen.headings)
      levels.push_back(level);
    EXPECT_EQ(levels, help.levels) << name;
    EXPECT_EQ(seen.headings.front().second, help.title) << name;
    EXPECT_EQ(Collapsed(seen.all), Collapsed(help.all)) << name;
    EXPECT_EQ(seen.pascal, help.pascal) << name;
  }

  // The index shows each keyword once, as the help file has it.
  const Seen index = Read(run.files.at("index.md"));
  std::string keywords;
  const writing::TopicNames names(file, facts);
  for (const document::IndexGroup& group : file.index.groups) {
    keywords += file.codePage->ToUtf8(file.index.entries[group.first].keyword) + "\n";
    if (!group.IsGroup()) continue;
    for (const std::string& name : writing::GroupNames(names, file, group))
      keywords += name + "\n";
  }
  EXPECT_EQ(Collapsed(index.text), Collapsed("Contents\n" + keywords));
}

TEST(MarkdownExport, ExampleReadsBackAsTheHelpFile) {
  CheckExport(tph::ToBytes(ReadFile(HELPFORGE_EXAMPLE)), false);
}

TEST(MarkdownExport, HostilePayloadsStayText) {
  CheckExport(tph::HostileHelpFile(), true);
}

// Texts drawn at random (a fixed seed) from the signs CommonMark reads, blanks, line ends and
// the link, italic and code markers: whatever falls where, the export reads back as the text.
TEST(MarkdownExport, RandomTextsReadBackAsTheHelpFile) {
  std::mt19937 random(12);
  const std::string signs = "\\`[]*_<&!#>-+=~.)(0 a:/|\x02\x02\x14\x05\xC4\xB3\x82";
  for (int file = 0; file < 60; ++file) {
    std::vector<std::string> texts;
    for (int topic = 0; topic < 2; ++topic) {
      std::string text = "Heading " + std::to_string(topic) + "\r\n";
      const std::size_t length = 20 + random() % 200;
      for (std::size_t i = 0; i < length; ++i) {
        // Mostly signs and single blanks, so that most lines are running text; now and then a
        // line end, or two blanks that make a line layout.
        const std::size_t pick = random() % (signs.size() + 12);
        if (pick < signs.size()) {
          text += signs[pick];
        } else {
          text += pick == signs.size() ? "\r\n" : pick == signs.size() + 1 ? "  " : " ";
        }
      }
      texts.push_back(text + "\r\n");
    }
    tph::HelpFileBuilder builder;
    builder.Compression();
    builder.Context({tph::TopicAt(0), tph::TopicAt(1), 0});
    builder.Index({{"a", 0}, {"b", 1}});
    builder.AddTopic(texts[0], {1, 2, 0});
    builder.AddTopic(texts[1], {0});
    SCOPED_TRACE(file);
    CheckExport(builder.Build(), false);
  }
}

// The topics of every shape the site's pages are held against too.
TEST(MarkdownExport, RandomTopicsOfEveryShapeReadBackAsTheHelpFile) {
  CheckExport(tph::ShapedHelpFile(tph::RandomShapedTexts(17, 300)), false);
}

// The text is UTF-8 through the code page given: the same byte is another letter, and a
// frame of code page 437 is a letter elsewhere, running text rather than layout.
TEST(MarkdownExport, TheCodePageGivenDecodesTheText) {
  tph::HelpFileBuilder builder;
  builder.Compression();
  builder.Context({tph::TopicAt(0)});
  builder.Index({{"K\xE4se", 0}});
  builder.AddTopic("Title\r\nK\xE4se \xC4 done\r\n");
  const tph::Bytes bytes = builder.Build();
  struct Row {
    std::string codePage;
    std::string line;
    std::string keyword;
  };
  const std::vector<Row> rows = {
      {"CP437", "```text\nK\u03A3se \u2500 done\n```", "- [K\u03A3se](0000.md)"},
      {"ISO-8859-1", "K\u00E4se \u00C4 done", "- [K\u00E4se](0000.md)"},
  };
  for (const Row& row : rows) {
    std::string error;
    const std::optional<CodePage> codePage = CodePage::Named(row.codePage, error);
    ASSERT_TRUE(codePage) << error;
    written::Output run = Convert(bytes, *codePage);
    ASSERT_TRUE(run.opened) << row.codePage;
    EXPECT_NE(run.files["0000.md"].find(row.line), std::string::npos) << run.files["0000.md"];
    EXPECT_NE(run.files["index.md"].find(row.keyword), std::string::npos) << run.files["index.md"];
  }
}

// Each payload alone, at the start of a line and after a word: its rendered text is itself.
TEST(MarkdownExport, EscapedLinesRenderAsThemselves) {
  std::vector<std::string> lines = tph::HostileLines();
  for (const std::string extra :
       {"#",       "#5",    "####### x", "10. x", "1234567890. x", "-",
        "+x",      "a_b_c", "_a_",       "**",    "a * b",         "\\",
        "&",       "<",     "<a",        "!",     "2 < 3 & 4 > 1", "C:\\TP\\BIN",
        "x ~~y~~", "= x",   "-- x"})
    lines.push_back(extra);
  // What GFM reads beyond CommonMark: single tildes, bare web addresses.
  lines.insert(lines.end(),
               {"x ~y~", "a ~ b", "www.evil.example", "WWW.evil.example/x", "ftp://evil.example"});
  for (const std::string& line : lines) {
    for (const std::string prefix : {"", "word "}) {
      const std::string text = prefix + line;
      const std::u32string wide(text.begin(), text.end());
      const std::string markdown = markdown::EscapedLine(wide) + "\n";
      const Seen seen = Read(markdown);
      EXPECT_EQ(seen.problems, std::vector<std::string>{}) << markdown;
      EXPECT_EQ(seen.headings.size(), 0u) << markdown;
      EXPECT_EQ(seen.emphasis, 0) << markdown;
      EXPECT_EQ(seen.links, std::vector<std::string>{}) << markdown;
      EXPECT_EQ(Collapsed(seen.text), Collapsed(text)) << markdown;
    }
  }
}

// Text that means nothing to CommonMark stays as it is, so the files read well as plain text.
TEST(MarkdownExport, PlainPascalIsNotEscaped) {
  for (const std::string text : {"x := a(i) + b^ {c}; (b + c) * 2", "a * b", "my_var := 1;",
                                 "C:\\TP\\BIN", "2 < 3", "A & B", "Hello!", "1999. A year"}) {
    const std::u32string wide(text.begin(), text.end());
    const std::string escaped = markdown::EscapedLine(wide);
    EXPECT_EQ(escaped, text == "1999. A year" ? "1999\\. A year" : text);
  }
}

// The shapes the structure tells apart, each with the file it makes: topic 0 of a file whose
// topic 1 is the target of every link. Every one reads back as its help text, too.
struct Shape {
  std::string text;
  std::vector<std::uint16_t> links;
  std::string markdown;
};

std::vector<Shape> TitleShapes() {
  const std::string a120(120, 'a');
  return {
      // A box around the title alone goes; one that holds more stays whole, as layout.
      {"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Name \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\nBody.\r\n",
       {},
       "# Name\n\nBody.\n"},
      {"\xC9\xCD\xCD\xDD CONTENTS \xDE\xCD\xCD\xBB\r\n\xBA Intro  \xBA\r\n\xC8\xCD\xCD\xBC\r\n",
       {},
       "# CONTENTS\n\n```text\n\u2554\u2550\u2550\u258C CONTENTS \u2590\u2550\u2550\u2557\n"
       "\u2551 Intro  \u2551\n\u255A\u2550\u2550\u255D\n```\n"},
      {"\xDA\xC4\xC4\xBF\r\n\xB3 Name      \xBA 0   \xB3\r\n\xC0\xC4\xC4\xD9\r\n",
       {},
       "# Name\n\n```text\n\u250C\u2500\u2500\u2510\n\u2502 Name      \u2551 0   \u2502\n"
       "\u2514\u2500\u2500\u2518\n```\n"},
      {"\xC9\xCD\xDD  TOP   OF \xDE\xCD\xBB\r\n\xC8\xCD\xCD\xCD\xBC\r\nText\r\n",
       {},
       "# TOP OF\n\nText\n"},
      // A box that holds nothing is no title: the topic goes by its number.
      {"\xDA\xC4\xC4\xBF\r\n\xC0\xC4\xC4\xD9\r\n",
       {},
       "# Topic 0x0000\n\n```text\n\u250C\u2500\u2500\u2510\n\u2514\u2500\u2500\u2518\n```\n"},
      {"See \x02Ln\x02 now\r\nBody\r\n", {1}, "# See [Ln](0001.md) now\n\nBody\n"},
      {"Name\r\n====\r\nBody\r\n", {}, "# Name\n\nBody\n"},
      // Every blank of help text, a no-break space too, is one space in a heading.
      {"Name\xFF\t\xFFhere\r\n====\r\nBody\r\n", {}, "# Name here\n\nBody\n"},
      {a120 + "aaa rest of line\r\nBody\r\n", {}, "# " + a120 + "\n\naaa rest of line\nBody\n"},
  };
}

std::vector<Shape> BodyShapes() {
  return {
      // Sections between half-block rules and over rules; labels of their own line.
      {"Title\r\n\r\n\xDC\xDC\xDC\xDC\r\nParameters\r\n\xDF\xDF\xDF\xDF\r\nText\r\n",
       {},
       "# Title\n\n## Parameters\n\nText\n"},
      {"T\r\nFirst\r\n\xCD\xCD\xCD\r\nx\r\n", {}, "# T\n\n## First\n\nx\n"},
      // Labels are sections with no section above them, sub-sections under one.
      {"T\r\nFirst\r\n\xCD\xCD\xCD\r\nx\r\n\r\nNote:\r\ny\r\n",
       {},
       "# T\n\n## First\n\nx\n\n### Note:\n\ny\n"},
      {"T\r\nFirst\xFFpart\r\n\xCD\xCD\xCD\r\nx\r\n", {}, "# T\n\n## First part\n\nx\n"},
      {"T\r\n\r\nDeclaration:\r\n procedure Foo(X: Integer);\r\n\r\n See also:\r\n\x02"
       "Bar\x02 and the rest\r\nthe \x02"
       "Baz\x02 unit\r\n",
       {1, 1},
       "# T\n\n## Declaration:\n\n```pascal\n procedure Foo(X: Integer);\n```\n\n"
       "## See also:\n\n- [Bar](0001.md) and the rest\n- the [Baz](0001.md) unit\n"},
      {"T\r\n\xFE One item\r\n  goes on\r\n  \xFE nested\r\n\xFE Two\r\n- Three\r\n",
       {},
       "# T\n\n- One item\n  goes on\n  - nested\n- Two\n- Three\n"},
      // Running text keeps no blank of help text at a line's start, a no-break space neither.
      {"T\r\n\xFE\xFFOne\r\n\xFE Two\r\n", {}, "# T\n\n- One\n- Two\n"},
      {"T\r\nShort.\r\n\xFF\x02"
       "Also\x02 short.\r\n",
       {1},
       "# T\n\nShort.\\\n[Also](0001.md) short.\n"},
      {"T\r\n\xFE See also:\r\n    \x02"
       "A\x02\r\n    \x02"
       "B\x02 here\r\n",
       {1, 1},
       "# T\n\n- See also:\n  - [A](0001.md)\n  - [B](0001.md) here\n"},
      {"T\r\n\r\nprocedure Draw(X, Y: Integer;\r\n  Color: Byte);\r\n\r\nType the name.\r\n",
       {},
       "# T\n\n```pascal\nprocedure Draw(X, Y: Integer;\n  Color: Byte);\n```\n\nType the name.\n"},
      // Columns aligned by blanks are a table; without a rule under its first line, that line
      // is a row of the body, under a header of empty cells.
      {"T\r\nName      Value\r\nFirst     1\r\n",
       {},
       "# T\n\n|  |  |\n| --- | --- |\n| Name | Value |\n| First | 1 |\n"},
      {"T\r\nName      Value\r\n\x02"
       "First\x02     <1>\r\n",
       {1},
       "# T\n\n|  |  |\n| --- | --- |\n| Name | Value |\n| [First](0001.md) | <1> |\n"},
      {"T\r\n\r\n\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 \x02"
       "First\x02 <1> \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\n",
       {1},
       "# T\n\n<pre>\n\u250C\u2500\u2500\u2500\u2500\u2510\n\u2502 <a href=\"0001.md\">First</a> "
       "&lt;1&gt; \u2502\n\u2514\u2500\u2500\u2500\u2500\u2518\n</pre>\n"},
      // Lines filled to the width join; those broken early keep their breaks.
      {"T\r\nThe quick brown fox jumps over the\r\nlazy dog and runs far away from\r\nhere.\r\n"
       "\r\nShort.\r\nAlso short.\r\n",
       {},
       "# T\n\nThe quick brown fox jumps over the\nlazy dog and runs far away from\nhere.\n\n"
       "Short.\\\nAlso short.\n"},
      {"T\r\nA well-\r\nknown word fills this line up to the end.\r\n",
       {},
       "# T\n\nA well-known word fills this line up to the end.\n"},
      // The blanks of help text between the two halves of the word go, a no-break space too.
      {"T\r\nA well-\xFF\r\n \xFFknown word fills this line up to the end.\r\n",
       {},
       "# T\n\nA well-known word fills this line up to the end.\n"},
      // A cell's lines join as a paragraph's; one its author broke early ends in <br>.
      {"T\r\n\r\n Key \xB3 What it does\r\n" + std::string(5, '\xC4') + "\xC5" +
           std::string(14, '\xC4') +
           "\r\n"
           " F1  \xB3 Marks\r\n     \xB3 the line and\r\n F2  \xB3 A well-\r\n     \xB3 known "
           "word\r\n",
       {},
       "# T\n\n| Key | What it does |\n| --- | --- |\n| F1 | Marks <br> the line and |\n"
       "| F2 | A well-known word |\n"},
      // GFM has one header row: the first heads the table, a second is a row of its body.
      {"T\r\n\r\n Key \xB3 Does\r\n Alt \xB3 More\r\n" + std::string(5, '\xC4') + "\xC5" +
           std::string(6, '\xC4') + "\r\n F1  \xB3 Help\r\n",
       {},
       "# T\n\n| Key | Does |\n| --- | --- |\n| Alt | More |\n| F1 | Help |\n"},
      // Every pipe in a cell is escaped, after a backslash too; the rest as running text.
      {"T\r\n\r\n Sign  \xB3 Text\r\n" + std::string(7, '\xC4') + "\xC5" + std::string(10, '\xC4') +
           "\r\n"
           " a\\|b  \xB3 *x* <br> #\r\n -     \xB3 [y] `z`\r\n",
       {},
       "# T\n\n| Sign | Text |\n| --- | --- |\n| a\\\\\\|b | \\*x\\* \\<br> # |\n"
       "| \\- | \\[y] \\`z\\` |\n"},
      // A numbered list keeps its first number; one set in that does not start at 1 cannot
      // follow the text above it directly.
      {"T\r\n\r\n4. Four\r\n5. Five\r\n", {}, "# T\n\n4. Four\n5. Five\n"},
      {"T\r\n\r\n1. One\r\n   3. three\r\n   4. four\r\n2. Two\r\n",
       {},
       "# T\n\n1. One\n\n   3. three\n   4. four\n2. Two\n"},
      {"T\rone\r\rtwo\r\n", {}, "# T\n\none\n\ntwo\n"},
      {"T\r\n\x05"
       "begin end.\x05\r\nAfter\r\n",
       {},
       "# T\n\n```pascal\nbegin end.\n```\n\nAfter\n"},
  };
}

TEST(MarkdownExport, ShapesOfTextAsMarkdown) {
  std::vector<Shape> rows = TitleShapes();
  for (Shape& shape : BodyShapes())
    rows.push_back(std::move(shape));
  for (const Shape& row : rows) {
    tph::HelpFileBuilder builder;
    builder.Compression();
    builder.Context({tph::TopicAt(0), tph::TopicAt(1)});
    builder.AddTopic(row.text, row.links);
    builder.AddTopic("Target\r\n");
    const tph::Bytes bytes = builder.Build();
    written::Output run = Convert(bytes);
    ASSERT_TRUE(run.opened) << row.text;
    EXPECT_EQ(run.files["0000.md"], row.markdown) << row.text;
    SCOPED_TRACE(row.text);
    CheckExport(bytes, false);
  }
}

// Each shape's topic of `bytes` as `expected` has it by the shape's name, and the whole file read
// back through cmark-gfm as the help file.
void ExpectShapes(const std::map<std::string_view, std::string>& expected,
                  const std::vector<tph::ScreenShape>& shapes, const tph::Bytes& bytes) {
  written::Output run = Convert(bytes);
  ASSERT_TRUE(run.opened);
  for (std::size_t topic = 0; topic < shapes.size(); ++topic) {
    EXPECT_EQ(run.files[HexWord(static_cast<std::uint16_t>(topic)) + ".md"],
              expected.at(shapes[topic].name))
        << shapes[topic].name;
  }
  CheckExport(bytes, false);
}

// The shapes of real screens that read as text, each as the Markdown it means, in one help file
// that reads back through cmark as the help file.
TEST(MarkdownExport, ScreenShapesAreTheMarkdownTheyMean) {
  const std::map<std::string_view, std::string> expected = {
      {"menu path in a sentence",
       "# Menus\n\nChoose Tools\xE2\x94\x82Options to change the colours.\n"},
      {"menu path as the title", "# Tools\xE2\x94\x82Options\n\nChanges the colours.\n"},
      {"menu path as a section", "# Menus\n\n## File \xE2\x94\x82 Open\n\nOpens a file.\n"},
      {"bars that line up",
       "# Keys\n\n```text\nKey \xE2\x94\x82 Does\nF1  \xE2\x94\x82 Help\n```\n"},
      {"blanks doubled", "# Leaving\n\nUse the  Exit  procedure, or   Halt.\n"},
      {"emphasis padded", "# Halting\n\nCall  *Halt*  to stop the program.\n"},
      {"columns of two blanks", "# Keys\n\n|  |  |\n| --- | --- |\n| F1 | Help |\n| F2 | Save |\n"},
      {"list box picture",
       "# The file "
       "list\n\n```"
       "text\n\xE2\x94\x8C\xE2\x94\x80Name\xE2\x94\x80\xE2\x94\x80Size\xE2\x94\x80\xE2\x94\x90\n"
       "\xE2\x94\x82          "
       "\xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98\n```\n\nShows the "
       "files.\n"},
      {"dialog picture",
       "# The Open dialog\n\n```text\n\xE2\x95\x94\xE2\x95\x90 Open "
       "\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91 [X] Read \xE2\x95\x91\n\xE2\x95\x91 [ OK ]   "
       "\xE2\x95\x91\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D\n```\n\nOpens a file.\n"},
      {"title box", "# Name\n\nBody.\n"},
      {"program",
       "# DEMO.PAS\n\n```pascal\n{DEMO.PAS}\nuses Crt;\nvar I: Integer;\nbegin\n  for I := 1 to 3 "
       "do WriteLn('Line ', I);\nend.\n```\n"},
      {"program under a title",
       "# Example\n\n```pascal\nprogram Demo;\nuses Crt;\nvar I: Integer;\nbegin\n  for I := 1 to "
       "3 do WriteLn('Line ', I);\nend.\n```\n"},
      {"program unfinished", "# Example\n\nprogram Demo;\\\nbegin\n"},
      {"first line runs on",
       "# The panel lists every open file with its\n\nThe panel lists every open file with "
       "its\nsize and the time it was saved. When the\npanel has the [focus](0012.md), the chosen "
       "file is\ndrawn in the selection colour.\n"},
      {"title over a small letter",
       "# Division durch Null (Laufzeitfehler 200)\n\nwird gemeldet, wenn ein Programm eine Zahl "
       "durch null teilt,\nganz gleich wie.\n"},
      {"half-block rule over the title", "# Rules\n\nBody text.\n"},
      {"label under the title", "# Notes\n\n## Note:\n\nRead this first.\n"},
      {"narrow paragraph beside a wide one",
       "# Panel\n\nA help text wrapped for the full screen fills its lines up to the last "
       "column,\nso that each line but the last runs on into the next one, as here.\n\n## "
       "Details:\n\nThe panel lists every open file with its\nsize and the time it was saved. When "
       "the\npanel has the [focus](0012.md), the chosen file is\ndrawn in the selection colour.\n"},
  };
  ExpectShapes(expected, tph::ScreenShapes(), tph::ScreenShapesHelpFile());
}

// Tables and numbered lists, each as the Markdown it means, and the cases against them as what
// they are instead, in one help file that reads back through cmark-gfm as the help file.
TEST(MarkdownExport, TableShapesAreTheMarkdownTheyMean) {
  const std::map<std::string_view, std::string> expected = {
      {"grid",
       "# Keys\n\n| Key | With the mouse | What it does |\n| --- | --- | --- |\n"
       "| Ctrl+K | Click the K button in the frame | Marks the current line |\n"
       "| Ctrl+U | Click [U](000A.md) | Undoes the last edit |\n"},
      {"grid in a frame", "# Errors\n\n| No | Text |\n| --- | --- |\n| 2 | Gone |\n| 3 | Bad |\n"},
      {"aligned columns",
       "# Strings\n\n|  |  |  |\n| --- | --- | --- |\n"
       "| Trim | Function | Removes the blanks around a string. |\n"
       "| Pad | Function | Fills a string to a length. |\n"},
      {"aligned under an underline",
       "# Kinds\n\n| Name | Kind |\n| --- | --- |\n| Trim | Function |\n| Pad | Function |\n"},
      {"wide grid",
       "# Codes\n\n| Code | Name of the error | Where it is reported | What to do about it |\n"
       "| --- | --- | --- | --- |\n"
       "| 150 | Disk is write-protected | When a file is written | Remove the write protection |\n"
       "| 152 | Drive not ready | When a drive is read | Close the drive's door |\n"},
      {"pipe in a cell",
       "# Operators\n\n|  |  |\n| --- | --- |\n| Sign | Means |\n| a\\|b | either |\n"
       "| a\\&b | both |\n"},
      {"code with aligned comments",
       "# Example\n\n```text\n  X := 1;      { the first }\n  Y := X;      { the second }\n```\n"},
      {"grid without a rule",
       "# Keys\n\n```text\n Key \u2502 Does\n F1  \u2502 Help\n F2  \u2502 Save\n```\n"},
      {"numbered list",
       "# Steps\n\n1. Open the file.\n2. Save it\n   under a new name:\n   - as text\n"
       "   - as code\n3. Close it.\n"},
      {"numbers out of sequence", "# Steps\n\n1\\. Open the file.\\\n3\\. Close it.\n"},
  };
  ExpectShapes(expected, tph::TableShapes(), tph::TableShapesHelpFile());
}

// A keyword stored apart for two different topics reads differently in each place.
TEST(MarkdownExport, AKeywordOfTwoTopicsIsToldApartInTheIndex) {
  written::Output run = Convert(tph::RepeatedKeywordsHelpFile());
  ASSERT_TRUE(run.opened);
  const std::string& index = run.files["index.md"];
  std::size_t at = 0;
  for (const tph::ShownKeyword& row : tph::RepeatedKeywordsShown) {
    const std::string item = std::string("- [") + row.text + "](" + row.topic + ".md)\n";
    at = index.find(item, at);
    ASSERT_NE(at, std::string::npos) << item << "\n" << index;
    ++at;
  }
}

// A topic without a heading goes by its tag's name, else by its number, wherever Markdown
// names it: its own file, the contents and the members of an index group.
TEST(MarkdownExport, UnnamedTopicsGoByTagOrNumber) {
  tph::HelpFileBuilder builder;
  builder.Compression();
  builder.Context({tph::TopicAt(0), tph::TopicAt(1), tph::TopicAt(2)});
  builder.Tags({{0, "Guide"}, {2, "Tagged"}});  // the first names the file
  builder.Index({{"k", 0}, {"k", 1}, {"k", 2}});
  builder.AddTopic("Named\r\n");
  builder.AddTopic("\xC4\xC4\r\n");
  builder.AddTopic("\xC4\xC4\r\n");
  written::Output run = Convert(builder.Build());
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(run.files["0001.md"].rfind("# Topic 0x0001\n", 0), 0u) << run.files["0001.md"];
  EXPECT_EQ(run.files["0002.md"].rfind("# Tagged\n", 0), 0u) << run.files["0002.md"];
  for (const std::string file : {"contents.md", "index.md"}) {
    const std::string& text = run.files[file];
    EXPECT_NE(text.find("- [Topic 0x0001](0001.md)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("- [Tagged](0002.md)\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace helpforge
