// A topic's page: the heading as its h1, links that never break, code examples highlighted
// with a copy button, and the pages that link here. The text is set out from its blocks
// (headings, paragraphs that wrap, lists, preformatted frames and tables), or, in the screen
// layout, preformatted whole as it was laid out for 80 columns.
#include <algorithm>
#include <array>
#include <initializer_list>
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
#include "site/site.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

using document::Block;
using document::BlockKind;
using document::ByteRange;
using document::TextLine;

// The CSS class of each token class. Identifiers, symbols and the rest are shown in the text's
// own colour and need none: most tokens are those, and a page is smaller without their spans.
constexpr std::string_view TokenCssClass(TokenClass tokenClass) {
  switch (tokenClass) {
    case ClassReserved:
      return "kw";
    case ClassNumber:
      return "nu";
    case ClassString:
      return "st";
    case ClassComment:
      return "co";
    case ClassAsm:
      return "as";
    default:
      return "";
  }
}

// The balanced events as HTML, with the topic's text for the search data where it is wanted.
// A browser drops a line end that directly follows <pre>: where a block's first character is
// one, a second goes before it so that the reader still sees the blank line.
class HtmlEvents : public writing::TopicVisitor {
 public:
  HtmlEvents(output::File& out, const SiteContext& site, const document::Topic& topic,
             std::string* searchText)
      : out_(out), site_(site), topic_(topic), searchText_(searchText) {}

  // A lone CR ends a line, as the structure reads the text. A text given here ends at a
  // marker, at the heading or at the end, never between a CR and its LF.
  void Text(std::string_view bytes) override {
    Index(bytes);
    bytes = BeforeText(bytes);
    if (bytes.empty()) return;
    std::string& buffer = out_.Buffer();
    const std::size_t at = buffer.size();
    document::ForEachLineRun(
        bytes, 0, [&](std::string_view run) { site_.text.AppendHtml(buffer, run); },
        [&] { buffer += '\n'; });
    EndPiece(at);
  }
  void LinkOpen(writing::LinkKind kind, std::uint16_t target) override {
    link_ = kind;
    switch (kind) {
      case writing::LinkKind::Page:
        BeforeMarkup();
        Add({"<a href=\"", PageName(target), "\">"});
        break;
      case writing::LinkKind::Index:
        BeforeMarkup();
        Add({"<a href=\"", IndexPage, "\">"});
        break;
      case writing::LinkKind::NoPage:
        break;
    }
  }
  void LinkClose() override {
    if (link_ != writing::LinkKind::NoPage) Add({"</a>"});
    link_ = writing::LinkKind::NoPage;
  }
  void ItalicOpen() override {
    BeforeMarkup();
    Add({"<em>"});
  }
  void ItalicClose() override { Add({"</em>"}); }

  void Code(const document::CodeExample& example) override {
    const std::string_view exact = topic_.ExactText(example);
    if (searchText_ != nullptr) site_.text.AppendSearchText(*searchText_, exact);
    BeforeCode();
    Add({"<div class=\"code\"><pre tabindex=\"0\"><code>"});
    // The token run is trusted only as far as it agrees with the exact text: from the first
    // token that differs (a marker inside a string or comment) the rest is shown plain.
    // Tokens without a class of their own (most of them) are written together, as one run.
    // Where the tokens' text is the exact text, a token that starts where the one before ended
    // agrees without a comparison of its own.
    const bool agrees = example.tokenText == exact;
    std::size_t at = 0;
    std::size_t plain = 0;  // where the run of tokens without a class began
    for (const document::Token& token : example.tokens) {
      const std::string_view text = topic_.TokenTextOf(example, token);
      if (!(agrees && token.begin == at) && exact.compare(at, text.size(), text) != 0) break;
      const std::string_view cssClass = TokenCssClass(token.tokenClass);
      if (!cssClass.empty()) {
        AddCode(exact.substr(plain, at - plain), at < exact.size() ? exact[at] : '\0');
        AddToken(cssClass, text, at + text.size() < exact.size() ? exact[at + text.size()] : '\0');
        plain = at + text.size();
      }
      at += text.size();
    }
    AddCode(exact.substr(plain), '\0');
    Add({"</code></pre><button type=\"button\" class=\"copy\" hidden>", site_.frame.words.copy,
         "</button></div>\n"});
  }

  // Writes `pieces`, and the line end that a <pre> before them would swallow.
  void Add(std::initializer_list<std::string_view> pieces) {
    std::string& buffer = out_.Buffer();
    const std::size_t at = buffer.size();
    for (const std::string_view piece : pieces)
      buffer.append(piece);
    EndPiece(at);
  }
  void OpenPre(std::string_view tag) {
    Add({tag});
    fresh_ = true;
  }
  // A token of code with a class, `following` the byte after it.
  void AddToken(std::string_view cssClass, std::string_view text, char following) {
    Add({"<span class=\"", cssClass, "\">"});
    AddCode(text, following);
    Add({"</span>"});
  }
  void AddCode(std::string_view text, char following) {
    if (text.empty()) return;
    std::string& buffer = out_.Buffer();
    const std::size_t at = buffer.size();
    site_.text.AppendCodeHtml(buffer, text, following);
    EndPiece(at);
  }
  // Whether text goes into the search data: the page's title does not, as today's pages have
  // it apart.
  void Indexing(bool on) { indexing_ = on; }
  // Text that reaches the page other than through `Text`, for the search data.
  void Index(std::string_view bytes) {
    if (searchText_ != nullptr && indexing_) site_.text.AppendSearchText(*searchText_, bytes);
  }
  // Lines that the page sets apart stay apart in the search data.
  void SearchBreak() { Index("\n"); }

 protected:
  virtual std::string_view BeforeText(std::string_view bytes) { return bytes; }
  virtual void BeforeMarkup() {}
  virtual void BeforeCode() {}

 private:
  // The piece from `at` on is complete. Its line end right after an opened <pre>, which the
  // parser would swallow, is doubled first: only then may the buffer go out, while the piece
  // is still in it to be looked at.
  void EndPiece(std::size_t at) {
    std::string& buffer = out_.Buffer();
    if (fresh_ && buffer.size() > at) {
      if (buffer[at] == '\n') buffer.insert(at, 1, '\n');
      fresh_ = false;
    }
    out_.FlushIfFull();
  }

  output::File& out_;
  const SiteContext& site_;
  const document::Topic& topic_;
  std::string* searchText_;
  writing::LinkKind link_ = writing::LinkKind::NoPage;
  bool indexing_ = true;
  bool fresh_ = false;  // a <pre> has just been opened
};

// Where the blank lines that `bytes` start with end: lines of help text's blanks alone, each
// closed by any line end. The blanks of the line after them are its indentation, and stay.
std::size_t BlankLinesEnd(std::string_view bytes, const CodePage& codePage) {
  std::size_t end = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (document::IsLineEndByte(bytes[at])) {
      end = at + 1;
    } else if (!document::IsBlank(codePage.CodePoint(static_cast<std::uint8_t>(bytes[at])))) {
      break;
    }
  }
  return end;
}

// The screen layout: every run of text between code examples is one <pre>.
class ScreenBody final : public HtmlEvents {
 public:
  ScreenBody(output::File& out, const SiteContext& site, const document::Topic& topic,
             std::string* searchText)
      : HtmlEvents(out, site, topic, searchText), codePage_(site.codePage) {}

  void Finish() { CloseText(); }

 private:
  std::string_view BeforeText(std::string_view bytes) override {
    // The blank lines that the heading leaves at the top are dropped.
    if (!started_) bytes.remove_prefix(BlankLinesEnd(bytes, codePage_));
    if (!bytes.empty()) OpenText();
    return bytes;
  }
  void BeforeMarkup() override { OpenText(); }
  void BeforeCode() override {
    CloseText();
    started_ = true;
  }
  void OpenText() {
    started_ = true;
    if (open_) return;
    OpenPre("<pre class=\"text\" tabindex=\"0\">");
    open_ = true;
  }
  void CloseText() {
    if (!open_) return;
    Add({"</pre>\n"});
    open_ = false;
  }

  const CodePage& codePage_;
  bool open_ = false;     // a <pre> of text is open
  bool started_ = false;  // something of the body has been shown
};

void WriteScreenBody(output::File& out, const SiteContext& site, const document::Topic& topic,
                     std::string* searchText, const std::string& nameHtml) {
  out.Add({"<h1>", nameHtml, "</h1>\n"});
  ScreenBody body(out, site, topic, searchText);
  writing::WalkTopic(site.file, topic, site.facts.HeadingOf(topic.number), body);
  body.Finish();
}

// The flow layout: each block of the structure as the element it is.
class FlowBody {
 public:
  FlowBody(output::File& out, const SiteContext& site, const document::Topic& topic,
           const document::Structure& structure, std::string* searchText)
      : topic_(topic),
        codePage_(site.codePage),
        structure_(structure),
        events_(out, site, topic, searchText),
        walker_(site.file, topic, events_) {}

  // `nameHtml` heads a page whose text has no title block.
  void Write(const std::string& nameHtml) {
    if (std::none_of(structure_.blocks.begin(), structure_.blocks.end(),
                     [](const Block& block) { return block.kind == BlockKind::Title; }))
      events_.Add({"<h1>", nameHtml, "</h1>\n"});
    for (const Block& block : structure_.blocks)
      WriteBlock(block);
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
      case BlockKind::Table:
        events_.OpenPre("<pre class=\"layout\" tabindex=\"0\">");
        Lines(block);
        events_.Add({"</pre>\n"});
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
      events_.OpenPre("<pre class=\"layout\" tabindex=\"0\">");
      Lines(block);
      events_.Add({"</pre>\n"});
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
    events_.Add({"</", tag, ">\n"});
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

  // Items nest by depth: a deeper item opens a list inside the item before it.
  void List(const Block& block) {
    events_.Add({"<ul>\n"});
    std::size_t depth = 0;
    bool open = false;  // an item of the current depth is open
    for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
      const document::ListItem& item = structure_.items[i];
      for (; depth < item.depth; ++depth) {
        if (!open) events_.Add({"<li>"});
        events_.Add({"\n<ul>\n"});
        open = false;
      }
      for (; depth > item.depth; --depth) {
        events_.Add({open ? "</li>\n</ul>\n" : "</ul>\n"});
        open = true;
      }
      if (open) events_.Add({"</li>\n"});
      events_.Add({"<li>"});
      ByteRange first = structure_.lines[item.firstLine].bytes;
      if (!item.bullet.Empty()) first.begin = item.bullet.end;
      Running(item.firstLine, item.lineCount, first, true);
      open = true;
    }
    for (; depth > 0; --depth)
      events_.Add({"</li>\n</ul>\n"});
    events_.Add({open ? "</li>\n</ul>\n" : "</ul>\n"});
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
  const document::Structure& structure_;
  HtmlEvents events_;
  writing::RangeWalker walker_;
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

void WriteLinkedFrom(output::File& out, const SiteContext& site, std::uint16_t topic) {
  const std::size_t count = site.facts.LinkedFromCount(topic);
  if (count == 0) return;
  out.Add(
      {"<nav class=\"linked-from\" aria-labelledby=\"linked-from\">\n"
       "<h2 id=\"linked-from\">",
       site.frame.words.linkedFrom, "</h2>\n<ul>\n"});
  const std::vector<std::uint16_t> from = site.facts.LinkedFrom(topic, LinkedFromShown);
  const std::vector<std::string> names = site.names.Names(from);
  for (std::size_t k = 0; k < from.size(); ++k) {
    out.Add(
        {"<li><a href=\"", PageName(from[k]), "\">", markup::HtmlText(names[k]), "</a></li>\n"});
  }
  out.Add("</ul>\n");
  if (count > LinkedFromShown) {
    out.Add({"<p>", Fill(site.frame.words.andMore, {std::to_string(count - LinkedFromShown)}),
             "</p>\n"});
  }
  out.Add("</nav>\n");
}

}  // namespace

std::string WriteTopicPage(output::File& out, const SiteContext& site, const document::Topic& topic,
                           const document::Structure& structure, std::string* searchText) {
  // Named as every list names it: by the heading of the model, else by its tag or number.
  std::string name = TopicName(site, topic.number);
  const std::string nameHtml = markup::HtmlText(name);
  WritePageStart(out, site, nameHtml);
  if (site.layout == Layout::Screen) {
    WriteScreenBody(out, site, topic, searchText, nameHtml);
  } else {
    FlowBody body(out, site, topic, structure, searchText);
    body.Write(nameHtml);
  }
  WriteLinkedFrom(out, site, topic.number);
  WritePageEnd(out, site);
  return name;
}

}  // namespace helpforge::site
