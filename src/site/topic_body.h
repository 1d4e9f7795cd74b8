// The body of a topic page as HTML: the balanced events of its text as both layouts write them
// (links that never break, code highlighted with a copy button, the search text from the same
// walk), and the flow layout, which sets the text out block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "highlight/tokenizer.h"
#include "output/sink.h"
#include "site/page_frame.h"
#include "writing/shared.h"

namespace helpforge::site {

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

  void Code(const document::CodeExample& example) override;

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

// The flow layout's body: each block of `structure` as the element it is. `nameHtml` heads a
// page whose text has no title block.
void WriteFlowBody(output::File& out, const SiteContext& site, const document::Topic& topic,
                   const document::Structure& structure, std::string* searchText,
                   const std::string& nameHtml);

}  // namespace helpforge::site
