#include "site/site.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/html_escape.h"
#include "site/assets.h"
#include "site/page_frame.h"
#include "site/search_data.h"
#include "support/text.h"
#include "writing/shared.h"
#include "writing/texts_behind.h"

namespace helpforge::site {
namespace {

void AddContentsEntry(output::File& out, std::uint16_t topic, const std::string& name) {
  // The name is plain UTF-8 and is escaped here, so callers must not pass HTML.
  out.Add({"<li><a href=\"", PageName(topic), "\">", markup::HtmlText(name), "</a></li>\n"});
}

// Topics in the contents' order, the one that previous and next follow. The groups are open and
// the filter hidden, so that without script the whole list shows; the script closes the groups
// and shows the filter.
void WriteContentsPage(output::File& out, const SiteContext& site) {
  out.Open(ContentsPage);
  WritePageStart(out, site, site.frame.words.contents);
  out.Add({"<h1>", site.frame.words.contents, "</h1>\n"});
  out.Add({"<p class=\"contents-filter\" hidden><label for=\"contents-filter\">",
           site.frame.words.filterTopics, "</label> "});
  out.Add(
      "<input id=\"contents-filter\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
      "aria-controls=\"contents-list\"></p>\n"
      "<p id=\"contents-status\" class=\"contents-status\" role=\"status\"></p>\n"
      "<ol id=\"contents-list\" class=\"contents\">\n");
  const std::vector<std::uint16_t>& topics = site.order.Topics();
  const std::vector<std::string> names = site.names.Names(topics);
  for (std::size_t t = 0; t < topics.size(); ++t) {
    const writing::TopicGroup* group = site.names.GroupOf(topics[t]);
    if (group != nullptr && group->topics.front() == topics[t]) {
      out.Add({"<li class=\"group\"><details open><summary>", markup::HtmlText(group->name),
               " <span class=\"count\">(", std::to_string(group->topics.size()),
               ")</span></summary>\n<ol>\n"});
    }
    AddContentsEntry(out, topics[t], names[t]);
    if (group != nullptr && group->topics.back() == topics[t]) out.Add("</ol></details></li>\n");
  }
  out.Add("</ol>\n");
  WritePageEnd(out, site);
  out.Close();
}

// Without script the search page says where to read instead.
void WriteSearchPage(output::File& out, const SiteContext& site) {
  const Words& words = site.frame.words;
  const std::string index = Fill("<a href=\"{}\">{}</a>", {IndexPage, words.indexLink});
  const std::string contents = Fill("<a href=\"{}\">{}</a>", {ContentsPage, words.contentsLink});
  // The two links are HTML already and go into the sentence unescaped, the index first.
  WriteSearchPage(out, site.frame, Fill(words.searchNeedsScript, {index, contents}));
}

// The pages need the whole file's facts (who links to each) before the first of them. Given a
// thread, the pages are rendered on it while the next topics are read and analysed: reading
// and rendering each take about half of a page's time.
class SiteWriter final : public writing::Writer {
 public:
  // What waits for the rendering comes on top of what waits for the writing threads: a few
  // batches keep both threads busy, and peak memory where it is.
  static constexpr std::size_t PagesBehindBytes = std::size_t{256} * 1024;

  SiteWriter(const document::HelpFile& file, output::Sink& sink, const Options& options,
             ThreadStarter* pagesBehind)
      : file_(file),
        sink_(sink),
        layout_(options.layout),
        language_(options.language),
        title_(options.title),
        shelf_(options.shelf) {
    if (pagesBehind != nullptr) {
      behind_.emplace(
          *pagesBehind,
          [this](const document::TextSeen& seen) { WritePage(seen.topic, seen.structure); },
          PagesBehindBytes);
    }
  }

  std::size_t Write(document::TopicSource& topics, const document::Facts* facts) override {
    const std::string_view language = language_.empty() ? facts->Language() : language_;
    SiteContext site(file_, *facts, language,
                     shelf_ != nullptr ? Frame::Place::ShelfFile : Frame::Place::Alone, title_);
    site.layout = layout_;
    output::File page(sink_);
    // The search data is written beside the pages, from the same reading of each topic.
    output::File search(sink_);
    SearchData data(site, search);
    Pages pages{site, page, data, {}};
    pages_ = &pages;
    document::StructureCache structures;
    const document::Structure none;
    try {
      for (const std::uint16_t number : file_.topics) {
        const document::Topic& topic = topics.ReadTopic(number);
        const document::Structure& structure =
            layout_ == Layout::Flow ? structures.Of(topic, site.codePage) : none;
        if (behind_) {
          behind_->Add({topic, structure.heading, structure, {}});
        } else {
          WritePage(topic, structure);
        }
      }
    } catch (...) {
      // A read that fails stops the run; the pages handed before it come first in topic order,
      // so a failure in writing them is the one told. Nor may the thread outlive `pages`.
      if (behind_) behind_->Finish();
      throw;
    }
    if (behind_) behind_->Finish();
    topics.EndOfTopics();

    page.Open(IndexPage);
    WriteIndexPage(page, site);
    page.Close();
    data.End();
    WriteContentsPage(page, site);
    WriteSearchPage(page, site);
    if (shelf_ != nullptr) {
      *shelf_ = {shelf_->directory, site.frame.title, std::string(language), file_.topics.size()};
    } else {
      WriteAssets(page);
    }
    return page.FilesWritten() + search.FilesWritten();
  }

 private:
  // What the pages are written with, on whichever thread renders them.
  struct Pages {
    const SiteContext& site;
    output::File& page;
    SearchData& data;
    std::string text;
  };

  void WritePage(const document::Topic& topic, const document::Structure& structure) {
    Pages& pages = *pages_;
    const bool indexed = IndexedTopic(pages.site.facts, topic.number);
    pages.text.clear();
    pages.page.Open(PageName(topic.number));
    const std::string name =
        WriteTopicPage(pages.page, pages.site, topic, structure, indexed ? &pages.text : nullptr);
    pages.page.Close();
    if (indexed) pages.data.Add(topic, name, std::move(pages.text));
  }

  const document::HelpFile& file_;
  output::Sink& sink_;
  Layout layout_;
  std::string language_;
  std::string title_;
  ShelfEntry* shelf_;
  Pages* pages_ = nullptr;
  std::optional<writing::TextsBehind> behind_;
};

}  // namespace

// `fallbackHtml` goes in as it stands, so the caller escapes it.
void WriteSearchPage(output::File& out, const Frame& frame, std::string_view fallbackHtml) {
  out.Open(SearchPage);
  WritePageStart(out, frame, frame.words.search);
  out.Add({"<h1>", frame.words.search, "</h1>\n"});
  out.Add({"<p id=\"search-page-status\" role=\"status\">", fallbackHtml, "</p>\n"});
  out.Add("<ol id=\"search-results\" class=\"results\"></ol>\n");
  WritePageEnd(out, frame);
  out.Close();
}

// `out` must have no file open, since each asset is opened and closed in turn.
void WriteAssets(output::File& out) {
  for (const Asset& asset : Assets) {
    out.Open(asset.name);
    out.Add(asset.Bytes());
    out.Close();
  }
}

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options, ThreadStarter* pagesBehind) {
  return std::make_unique<SiteWriter>(file, sink, options, pagesBehind);
}

bool WritesEntry(std::string_view name, bool directory) {
  // A shelf's help file has a directory of its own, named as that file's own site is.
  if (directory) return name.size() > 5 && name.ends_with("-site");
  for (const std::string_view own :
       {IndexPage, ContentsPage, SearchPage, SearchDataFile, ShelfListFile}) {
    if (name == own) return true;
  }
  for (const Asset& asset : Assets) {
    if (name == asset.name) return true;
  }
  return IsTopicFileName(name, PageExtension);
}

}  // namespace helpforge::site
