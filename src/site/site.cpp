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
#include "site/pages_behind.h"
#include "site/search_data.h"
#include "support/text.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

void AddContentsEntry(output::File& out, std::uint16_t topic, const std::string& name) {
  out.Add({"<li><a href=\"", PageName(topic), "\">", markup::HtmlText(name), "</a></li>\n"});
}

// Topics in topic order, a group where its first topic stands. The groups are open and the
// filter hidden, so that without script the whole list shows; the script closes the groups and
// shows the filter.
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
  const std::vector<std::string> names = site.names.Names(site.file.topics);
  std::vector<std::size_t> at(site.file.offsets.size());
  for (std::size_t t = 0; t < site.file.topics.size(); ++t)
    at[site.file.topics[t]] = t;
  for (std::size_t t = 0; t < site.file.topics.size(); ++t) {
    const std::uint16_t topic = site.file.topics[t];
    const writing::TopicGroup* group = site.names.GroupOf(topic);
    if (group == nullptr) {
      AddContentsEntry(out, topic, names[t]);
      continue;
    }
    if (group->topics.front() != topic) continue;
    out.Add({"<li class=\"group\"><details open><summary>", markup::HtmlText(group->name),
             " <span class=\"count\">(", std::to_string(group->topics.size()),
             ")</span></summary>\n<ol>\n"});
    for (const std::uint16_t member : group->topics)
      AddContentsEntry(out, member, names[at[member]]);
    out.Add("</ol></details></li>\n");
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
  WriteSearchPage(out, site.frame, Fill(words.searchNeedsScript, {index, contents}));
}

// The pages need the whole file's facts (who links to each) before the first of them. Given
// threads, the pages are analysed and rendered on them while the next topics are read.
class SiteWriter final : public writing::Writer {
 public:
  SiteWriter(const document::HelpFile& file, output::Sink& sink, const Options& options,
             ThreadStarter* threads, unsigned lanes)
      : file_(file),
        sink_(sink),
        layout_(options.layout),
        language_(options.language),
        shelf_(options.shelf) {
    if (threads == nullptr || lanes == 0) return;
    behind_.emplace(
        *threads, lanes,
        [this](PagesBehind::Lane& lane, const document::Topic& topic) {
          lane.searchText.clear();
          lane.page.Open(PageName(topic.number));
          lane.name = RenderPage(lane.page, topic, lane.structures,
                                 Indexed(topic) ? &lane.searchText : nullptr);
          lane.page.Close();
        },
        [this](PagesBehind::Lane& lane, const document::Topic& topic) {
          lane.buffer.Replay(sink_);
          ++pagesWritten_;
          if (Indexed(topic)) pages_->data.Add(topic.number, lane.name, std::move(lane.searchText));
        });
    if (behind_->Lanes() == 0) behind_.reset();
  }

  std::size_t Write(document::TopicSource& topics, const document::Facts* facts) override {
    const std::string_view language = language_.empty() ? facts->Language() : language_;
    SiteContext site(file_, *facts, language,
                     shelf_ != nullptr ? Frame::Place::ShelfFile : Frame::Place::Alone);
    site.layout = layout_;
    output::File page(sink_);
    // The search data is written beside the pages, from the same reading of each topic.
    output::File search(sink_);
    SearchData data(site, search);
    Pages pages{site, data};
    pages_ = &pages;
    try {
      WritePages(topics, page);
    } catch (...) {
      // A read that fails stops the run; the pages handed before it come first in topic order,
      // so a failure in writing them is the one told. Nor may the threads outlive `pages`.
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
      *shelf_ = {shelf_->directory, writing::TitleUtf8(file_), std::string(language),
                 file_.topics.size()};
    } else {
      WriteAssets(page);
    }
    return pagesWritten_ + page.FilesWritten() + search.FilesWritten();
  }

 private:
  // What every page is written with, on whichever thread renders it.
  struct Pages {
    const SiteContext& site;
    SearchData& data;
  };

  bool Indexed(const document::Topic& topic) const {
    return IndexedTopic(pages_->site.facts, topic.number);
  }

  std::string RenderPage(output::File& page, const document::Topic& topic,
                         document::StructureCache& structures, std::string* searchText) const {
    const SiteContext& site = pages_->site;
    const document::Structure none;
    return WriteTopicPage(page, site, topic,
                          layout_ == Layout::Flow ? structures.Of(topic, site.codePage) : none,
                          searchText);
  }

  void WritePages(document::TopicSource& topics, output::File& page) {
    if (behind_) {
      for (const std::uint16_t number : file_.topics)
        behind_->Add(topics.ReadTopic(number));
      return;
    }
    document::StructureCache structures;
    std::string searchText;
    for (const std::uint16_t number : file_.topics) {
      const document::Topic& topic = topics.ReadTopic(number);
      const bool indexed = Indexed(topic);
      searchText.clear();
      page.Open(PageName(number));
      const std::string name = RenderPage(page, topic, structures, indexed ? &searchText : nullptr);
      page.Close();
      if (indexed) pages_->data.Add(number, name, std::move(searchText));
    }
  }

  const document::HelpFile& file_;
  output::Sink& sink_;
  Layout layout_;
  std::string language_;
  ShelfEntry* shelf_;
  Pages* pages_ = nullptr;
  std::size_t pagesWritten_ = 0;  // by the lanes
  // Last: its threads use everything above.
  std::optional<PagesBehind> behind_;
};

}  // namespace

void WriteSearchPage(output::File& out, const Frame& frame, std::string_view fallbackHtml) {
  out.Open(SearchPage);
  WritePageStart(out, frame, frame.words.search);
  out.Add({"<h1>", frame.words.search, "</h1>\n"});
  out.Add({"<p id=\"search-page-status\" role=\"status\">", fallbackHtml, "</p>\n"});
  out.Add("<ol id=\"search-results\" class=\"results\"></ol>\n");
  WritePageEnd(out, frame);
  out.Close();
}

void WriteAssets(output::File& out) {
  for (const Asset& asset : Assets) {
    out.Open(asset.name);
    out.Add(asset.Bytes());
    out.Close();
  }
}

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options, ThreadStarter* threads,
                                            unsigned lanes) {
  return std::make_unique<SiteWriter>(file, sink, options, threads, lanes);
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
