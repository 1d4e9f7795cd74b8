// The Markdown export as a CommonMark reader sees it: cmark parses every file (raw HTML
// allowed, as a wiki that trusts its pages would), and what it finds is held against the
// document read from the same help file: links to files of the export, code blocks holding
// the examples' exact text, headings, and the rendered text of everything else.
#include <cmark.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "builder/hostile_helpfile.h"
#include "codepage/codepage.h"
#include "document/facts.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "helpfile/opened_document.h"
#include "markdown/markdown.h"
#include "support/text.h"
#include "testsupport/files.h"
#include "writing/shared.h"

namespace helpforge {
namespace {

using Tree = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

Tree Parse(const std::string& markdown) {
  return Tree(cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_UNSAFE),
              &cmark_node_free);
}

std::string Literal(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal != nullptr ? literal : "";
}

// White space collapsed to single blanks: CommonMark keeps the words and the line breaks of a
// paragraph, not its blanks at the line ends.
std::string Collapsed(const std::string& text) {
  std::string out;
  bool blank = true;
  for (const char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

// What a reader sees in one Markdown file, gathered from cmark's tree.
struct Seen {
  std::vector<std::pair<int, std::string>> headings;  // level, text
  std::vector<std::string> links;                     // targets, Markdown and <pre> ones
  std::vector<std::string> pascal;                    // the texts of the code blocks
  std::string text;                                   // all other text, blocks on lines
  std::vector<std::string> problems;                  // what a file of ours never holds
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
      seen.text += entities.count(entity) != 0 ? entities.at(entity) : '?';
      i = end + 1;
    } else {
      seen.text += inner[i++];
    }
  }
  seen.text += '\n';
}

void ReadInline(cmark_node* node, Seen& seen, std::string& text) {
  for (cmark_node* child = cmark_node_first_child(node); child != nullptr;
       child = cmark_node_next(child)) {
    switch (cmark_node_get_type(child)) {
      case CMARK_NODE_TEXT:
        text += Literal(child);
        break;
      case CMARK_NODE_SOFTBREAK:
        text += '\n';
        break;
      case CMARK_NODE_LINK:
        seen.links.push_back(cmark_node_get_url(child));
        if (std::string(cmark_node_get_title(child)) != "") seen.problems.push_back("link title");
        ReadInline(child, seen, text);
        break;
      case CMARK_NODE_EMPH:
        ++seen.emphasis;
        ReadInline(child, seen, text);
        break;
      default:
        seen.problems.push_back(std::string("inline ") + cmark_node_get_type_string(child) + ": " +
                                Literal(child));
        ReadInline(child, seen, text);
        break;
    }
  }
}

void ReadBlocks(cmark_node* parent, Seen& seen) {
  for (cmark_node* node = cmark_node_first_child(parent); node != nullptr;
       node = cmark_node_next(node)) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_HEADING: {
        std::string text;
        ReadInline(node, seen, text);
        seen.headings.emplace_back(cmark_node_get_heading_level(node), text);
        break;
      }
      case CMARK_NODE_PARAGRAPH:
        ReadInline(node, seen, seen.text);
        seen.text += '\n';
        break;
      case CMARK_NODE_CODE_BLOCK:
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

// A topic's text as the model gives it, heading left out, code examples apart.
class HelpText final : public writing::TopicVisitor {
 public:
  HelpText(const CodePage& codePage, const document::Topic& topic)
      : codePage_(codePage), topic_(topic) {}
  void Text(std::string_view bytes) override { codePage_.AppendUtf8(text, bytes); }
  void LinkOpen(writing::LinkKind, std::uint16_t) override {}
  void LinkClose() override {}
  void ItalicOpen() override {}
  void ItalicClose() override {}
  void Code(const document::CodeExample& example) override {
    text += '\n';
    std::string code;
    codePage_.AppendUtf8(code, topic_.ExactText(example));
    std::string lines;
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (code[i] == '\r') {
        if (i + 1 >= code.size() || code[i + 1] != '\n') lines += '\n';
        continue;
      }
      lines += code[i];
    }
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    code_.push_back(lines);
  }
  std::string text;
  std::vector<std::string> code_;

 private:
  const CodePage& codePage_;
  const document::Topic& topic_;
};

struct Export {
  MemoryPlatform platform;
  int code = 0;
  std::map<std::string, std::string> files;  // by name in the export
};

void Convert(Export& run, const std::vector<std::uint8_t>& bytes,
             const std::string& codePage = "CP437") {
  run.platform.AddFile("GUIDE.TPH", bytes);
  const std::vector<std::string> arguments = {"-q",  "-f",         "markdown", "-o",
                                              "out", "--codepage", codePage,   "GUIDE.TPH"};
  run.code = RunHelpForge(run.platform, arguments).exitCode;
  for (const auto& [path, content] : run.platform.Files()) {
    if (path.rfind("out\\", 0) == 0 && path != "out\\.helpforge")
      run.files[path.substr(4)] = std::string(content.begin(), content.end());
  }
}

// Holds every file of the export against the help file read through the model.
void CheckExport(const std::vector<std::uint8_t>& bytes, bool hostile) {
  Export run;
  Convert(run, bytes);
  ASSERT_EQ(run.code, 0);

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
    EXPECT_EQ(seen.headings.size(), 1u) << name;
    const std::string& heading = facts.HeadingOf(number).text;
    if (!heading.empty()) {
      EXPECT_EQ(seen.headings.front().second, heading) << name;
    }
    HelpText help(*file.codePage, topic);
    writing::WalkTopic(file, topic, facts.HeadingOf(number), help);
    EXPECT_EQ(Collapsed(seen.text), Collapsed(help.text)) << name;
    EXPECT_EQ(seen.pascal, help.code_) << name;
  }

  // The index shows each keyword once, as the help file has it.
  const Seen index = Read(run.files.at("index.md"));
  std::string keywords;
  for (const document::IndexGroup& group : file.index.groups) {
    keywords += file.codePage->ToUtf8(file.index.entries[group.first].keyword) + "\n";
    if (!group.IsGroup()) continue;
    for (const std::string& name : writing::GroupNames(file, facts, group))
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
    Export run;
    Convert(run, bytes, row.codePage);
    ASSERT_EQ(run.code, 0) << row.codePage;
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
  for (const std::string& line : lines) {
    for (const std::string prefix : {"", "word "}) {
      const std::string text = prefix + line;
      const std::u32string wide(text.begin(), text.end());
      const std::string markdown = markdown::EscapedLine(wide) + "\n";
      const Seen seen = Read(markdown);
      EXPECT_EQ(seen.problems, std::vector<std::string>{}) << markdown;
      EXPECT_EQ(seen.headings.size(), 0u) << markdown;
      EXPECT_EQ(seen.emphasis, 0) << markdown;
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

}  // namespace
}  // namespace helpforge
