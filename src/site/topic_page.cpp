// A topic's page: the heading as its h1, the text preformatted (it is laid out for 80 columns),
// links that never break, code examples highlighted with a copy button, and the pages that
// link here.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "markup/html_escape.h"
#include "site/page_frame.h"
#include "site/site.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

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

class PageBody final : public writing::TopicVisitor {
 public:
  PageBody(output::File& out, const SiteContext& site, const document::Topic& topic,
           std::string* searchText)
      : out_(out), site_(site), topic_(topic), searchText_(searchText) {}

  void Text(std::string_view bytes) override {
    if (searchText_ != nullptr) site_.text.AppendSearchText(*searchText_, bytes);
    // The blank lines that the heading leaves at the top are dropped.
    if (!started_) bytes.remove_prefix(std::min(bytes.find_first_not_of("\r\n"), bytes.size()));
    if (bytes.empty()) return;
    OpenText();
    site_.text.AppendHtml(out_.Buffer(), bytes);
    out_.Add("");
  }
  void LinkOpen(writing::LinkKind kind, std::uint16_t target) override {
    link_ = kind;
    switch (kind) {
      case writing::LinkKind::Page:
        OpenText();
        out_.Add({"<a href=\"", PageName(target), "\">"});
        break;
      case writing::LinkKind::Index:
        OpenText();
        out_.Add({"<a href=\"", IndexPage, "\">"});
        break;
      case writing::LinkKind::NoPage:
        break;
    }
  }
  void LinkClose() override {
    if (link_ != writing::LinkKind::NoPage) out_.Add("</a>");
    link_ = writing::LinkKind::NoPage;
  }
  void ItalicOpen() override {
    OpenText();
    out_.Add("<em>");
  }
  void ItalicClose() override { out_.Add("</em>"); }

  void Code(const document::CodeExample& example) override {
    const std::string_view exact = topic_.ExactText(example);
    if (searchText_ != nullptr) site_.text.AppendSearchText(*searchText_, exact);
    CloseText();
    started_ = true;
    out_.Add("<div class=\"code\"><pre tabindex=\"0\"><code>");
    // The token run is trusted only as far as it agrees with the exact text: from the first
    // token that differs (a marker inside a string or comment) the rest is shown plain.
    std::size_t at = 0;
    for (const document::Token& token : example.tokens) {
      const std::string_view text = topic_.TokenTextOf(example, token);
      if (exact.substr(at, text.size()) != text) break;
      const std::string_view cssClass = TokenCssClass(token.tokenClass);
      if (!cssClass.empty()) out_.Add({"<span class=\"", cssClass, "\">"});
      AddCode(text);
      if (!cssClass.empty()) out_.Add("</span>");
      at += text.size();
    }
    if (at < exact.size()) AddCode(exact.substr(at));
    out_.Add(
        "</code></pre><button type=\"button\" class=\"copy\" hidden>Copy</button>"
        "</div>\n");
  }

  void Finish() { CloseText(); }

 private:
  void OpenText() {
    started_ = true;
    if (open_) return;
    out_.Add("<pre class=\"text\" tabindex=\"0\">");
    open_ = true;
  }
  void CloseText() {
    if (!open_) return;
    out_.Add("</pre>\n");
    open_ = false;
  }
  void AddCode(std::string_view bytes) {
    site_.text.AppendHtml(out_.Buffer(), bytes);
    out_.Add("");
  }

  output::File& out_;
  const SiteContext& site_;
  const document::Topic& topic_;
  std::string* searchText_;
  writing::LinkKind link_ = writing::LinkKind::NoPage;
  bool open_ = false;     // a <pre> of text is open
  bool started_ = false;  // something of the body has been shown
};

void WriteLinkedFrom(output::File& out, const SiteContext& site, std::uint16_t topic) {
  const std::size_t count = site.facts.LinkedFromCount(topic);
  if (count == 0) return;
  out.Add(
      "<nav class=\"linked-from\" aria-labelledby=\"linked-from\">\n"
      "<h2 id=\"linked-from\">Linked from</h2>\n<ul>\n");
  for (const std::uint16_t from : site.facts.LinkedFrom(topic, LinkedFromShown)) {
    out.Add({"<li><a href=\"", PageName(from), "\">", markup::HtmlText(TopicName(site, from)),
             "</a></li>\n"});
  }
  out.Add("</ul>\n");
  if (count > LinkedFromShown) {
    out.Add({"<p>and ", std::to_string(count - LinkedFromShown), " more</p>\n"});
  }
  out.Add("</nav>\n");
}

}  // namespace

void WriteTopicPage(output::File& out, const SiteContext& site, const document::Topic& topic,
                    std::string* searchText) {
  const std::string nameHtml = markup::HtmlText(TopicName(site, topic.number));
  WritePageStart(out, site, nameHtml);
  out.Add({"<h1>", nameHtml, "</h1>\n"});
  PageBody body(out, site, topic, searchText);
  writing::WalkTopic(site.file, topic, site.facts.HeadingOf(topic.number), body);
  body.Finish();
  WriteLinkedFrom(out, site, topic.number);
  WritePageEnd(out);
}

}  // namespace helpforge::site
