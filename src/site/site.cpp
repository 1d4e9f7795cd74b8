#include "site/site.h"

#include <memory>
#include <string>
#include <utility>

#include "markup/html_escape.h"
#include "site/assets.h"
#include "site/page_frame.h"
#include "site/search_data.h"

namespace helpforge::site {
namespace {

void WriteContentsPage(output::File& out, const SiteContext& site) {
  out.Open(ContentsPage);
  WritePageStart(out, site, site.words.contents);
  out.Add({"<h1>", site.words.contents, "</h1>\n<ol class=\"contents\">\n"});
  for (const std::uint16_t topic : site.file.topics) {
    out.Add({"<li><a href=\"", PageName(topic), "\">", markup::HtmlText(TopicName(site, topic)),
             "</a></li>\n"});
  }
  out.Add("</ol>\n");
  WritePageEnd(out, site);
  out.Close();
}

// The results are the script's work; without script the page says so.
void WriteSearchPage(output::File& out, const SiteContext& site) {
  out.Open(SearchPage);
  const Words& words = site.words;
  WritePageStart(out, site, words.search);
  const std::string index = Fill("<a href=\"{}\">{}</a>", {IndexPage, words.indexLink});
  const std::string contents = Fill("<a href=\"{}\">{}</a>", {ContentsPage, words.contentsLink});
  out.Add({"<h1>", words.search, "</h1>\n"});
  out.Add({"<p id=\"search-page-status\" role=\"status\">",
           Fill(words.searchNeedsScript, {index, contents}), "</p>\n"});
  out.Add("<ol id=\"search-results\" class=\"results\"></ol>\n");
  WritePageEnd(out, site);
  out.Close();
}

// The pages need the whole file's facts (who links to each) before the first of them.
class SiteWriter final : public writing::Writer {
 public:
  SiteWriter(const document::HelpFile& file, output::Sink& sink, Layout layout,
             std::string_view language)
      : file_(file), sink_(sink), layout_(layout), language_(language) {}

  std::size_t Write(document::TopicSource& topics, const document::Facts* facts) override {
    SiteContext site(file_, *facts, language_.empty() ? facts->Language() : language_);
    site.layout = layout_;
    output::File page(sink_);
    // The search data is written beside the pages, from the same reading of each topic.
    output::File search(sink_);
    SearchData data(site, search);
    std::string text;
    for (const std::uint16_t number : file_.topics) {
      const document::Topic& topic = topics.ReadTopic(number);
      const bool indexed =
          facts->SameBlock(number).empty() || facts->SameBlock(number).front() == number;
      text.clear();
      page.Open(PageName(number));
      const std::string name = WriteTopicPage(page, site, topic, indexed ? &text : nullptr);
      page.Close();
      if (indexed) data.Add(number, name, std::move(text));
    }
    topics.EndOfTopics();

    page.Open(IndexPage);
    WriteIndexPage(page, site);
    page.Close();
    data.End();
    WriteContentsPage(page, site);
    WriteSearchPage(page, site);
    for (const Asset& asset : Assets) {
      page.Open(asset.name);
      page.Add(asset.Bytes());
      page.Close();
    }
    return page.FilesWritten() + search.FilesWritten();
  }

 private:
  const document::HelpFile& file_;
  output::Sink& sink_;
  Layout layout_;
  std::string language_;
};

}  // namespace

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            Layout layout, std::string_view language) {
  return std::make_unique<SiteWriter>(file, sink, layout, language);
}

}  // namespace helpforge::site
