// A topic's page: the heading as its h1, the text in the chosen layout (flow_body.cpp sets it
// out from its blocks; the screen layout preformats it whole as it was laid out for 80
// columns), and the pages that link here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/help_text.h"
#include "document/structure.h"
#include "markup/html_escape.h"
#include "site/page_frame.h"
#include "site/site.h"
#include "site/topic_body.h"
#include "writing/shared.h"

namespace helpforge::site {

void HtmlEvents::Code(const document::CodeExample& example) {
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

namespace {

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

void AddLinkedFromItems(output::File& out, std::span<const std::uint16_t> from,
                        std::span<const std::string> names) {
  out.Add("<ul>\n");
  for (std::size_t k = 0; k < from.size(); ++k) {
    out.Add(
        {"<li><a href=\"", PageName(from[k]), "\">", markup::HtmlText(names[k]), "</a></li>\n"});
  }
  out.Add("</ul>\n");
}

void WriteLinkedFrom(output::File& out, const SiteContext& site, std::uint16_t topic) {
  const std::size_t count = site.facts.LinkedFromCount(topic);
  if (count == 0) return;
  const Words& words = site.frame.words;
  out.Add("<nav class=\"linked-from\" aria-labelledby=\"linked-from\">\n");
  out.Add({"<h2 id=\"linked-from\">", words.linkedFrom, " ",
           HeadingLink(words, "linked-from", words.linkedFrom), "</h2>\n"});
  // Named as one list, so that two pages of one name are told apart across the fold too; the
  // rest stays one click away rather than unreachable from here.
  const std::vector<std::uint16_t> from = site.facts.LinkedFrom(topic, count);
  const std::vector<std::string> names = site.names.Names(from);
  const std::size_t shown = std::min(from.size(), LinkedFromShown);
  AddLinkedFromItems(out, std::span(from).first(shown), std::span(names).first(shown));
  if (from.size() > shown) {
    out.Add({"<details><summary>", Fill(words.andMore, {std::to_string(from.size() - shown)}),
             "</summary>\n"});
    AddLinkedFromItems(out, std::span(from).subspan(shown), std::span(names).subspan(shown));
    out.Add("</details>\n");
  }
  out.Add("</nav>\n");
}

// The pages before and after the topic's in the contents' order, for the browser to know.
std::string NeighbourLinks(const SiteContext& site, std::uint16_t topic) {
  std::string links;
  if (const std::optional<std::uint16_t> previous = site.order.Previous(topic))
    links += Fill("<link rel=\"prev\" href=\"{}\">\n", {PageName(*previous)});
  if (const std::optional<std::uint16_t> next = site.order.Next(topic))
    links += Fill("<link rel=\"next\" href=\"{}\">\n", {PageName(*next)});
  return links;
}

void AddPagerLink(output::File& out, std::string_view rel, std::string_view href,
                  std::string_view word, const std::string& name) {
  out.Add({"<a rel=\"", rel, "\" href=\"", href, "\">", Fill(word, {markup::HtmlText(name)}),
           "</a>\n"});
}

// Previous, up and next, in the contents' order; up is the group's head where the topic is
// one of a group's others, else the contents page.
void WritePager(output::File& out, const SiteContext& site, std::uint16_t topic) {
  const Words& words = site.frame.words;
  out.Add({"<nav class=\"pager\" aria-label=\"", words.pager, "\">\n"});
  if (const std::optional<std::uint16_t> previous = site.order.Previous(topic))
    AddPagerLink(out, "prev", PageName(*previous), words.previous, TopicName(site, *previous));
  if (const std::optional<std::uint16_t> up = site.order.Up(topic)) {
    AddPagerLink(out, "up", PageName(*up), words.up, TopicName(site, *up));
  } else {
    AddPagerLink(out, "up", ContentsPage, words.up, std::string(words.contents));
  }
  if (const std::optional<std::uint16_t> next = site.order.Next(topic))
    AddPagerLink(out, "next", PageName(*next), words.next, TopicName(site, *next));
  out.Add("</nav>\n");
}

}  // namespace

std::string WriteTopicPage(output::File& out, const SiteContext& site, const document::Topic& topic,
                           const document::Structure& structure, std::string* searchText) {
  // Named as every list names it: by the heading of the model, else by its tag or number.
  std::string name = TopicName(site, topic.number);
  const std::string nameHtml = markup::HtmlText(name);
  WritePageStart(out, site, nameHtml, NeighbourLinks(site, topic.number));
  if (site.layout == Layout::Screen) {
    WriteScreenBody(out, site, topic, searchText, nameHtml);
  } else {
    WriteFlowBody(out, site, topic, structure, searchText, nameHtml);
  }
  WritePager(out, site, topic.number);
  WriteLinkedFrom(out, site, topic.number);
  WritePageEnd(out, site);
  return name;
}

}  // namespace helpforge::site
