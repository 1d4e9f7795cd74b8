// The start page: the help's own welcome and contents topics where it has them, then the keyword
// index in the file's order. Sections start where the first letter changes; a letter that comes
// back has its heading again but joins the first section's anchor, so ids stay unique and the
// letter bar names each letter once.
#include <string>
#include <vector>

#include "markup/html_escape.h"
#include "site/page_frame.h"
#include "writing/names.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

std::string SectionTitle(const document::IndexSection& section) {
  return section.letter == 0 ? std::string("#") : std::string(1, section.letter);
}

// A keyword or a group's member: a link where the topic has a page, plain text where not.
void AddEntry(output::File& out, const SiteContext& site, std::uint16_t topic,
              const std::string& textHtml) {
  if (site.file.HasText(topic)) {
    out.Add({"<a href=\"", PageName(topic), "\">", textHtml, "</a>"});
  } else {
    out.Add({"<span class=\"no-page\">", textHtml, "</span>"});
  }
}

// The welcome first, as a reader begins there, then the contents; a topic that is both once.
void AddStartTopics(output::File& out, const SiteContext& site) {
  const writing::Start& start = site.start;
  std::vector<std::uint16_t> topics;
  if (start.welcome) topics.push_back(*start.welcome);
  if (start.contents && start.contents != start.welcome) topics.push_back(*start.contents);
  if (topics.empty()) return;
  out.Add({"<nav class=\"start\" aria-label=\"", site.frame.words.startHere, "\"><ul>\n"});
  const std::vector<std::string> names = site.names.Names(topics);
  for (std::size_t t = 0; t < topics.size(); ++t) {
    out.Add(
        {"<li><a href=\"", PageName(topics[t]), "\">", markup::HtmlText(names[t]), "</a></li>\n"});
  }
  out.Add("</ul></nav>\n");
}

}  // namespace

void WriteIndexPage(output::File& out, const SiteContext& site) {
  const document::Index& index = site.file.index;
  const Words& words = site.frame.words;
  WritePageStart(out, site, words.index);
  out.Add({"<h1>", site.frame.titleHtml, "</h1>\n"});
  AddStartTopics(out, site);
  const std::string contents = Fill("<a href=\"{}\">{}</a>", {ContentsPage, words.contentsLink});
  out.Add({"<p class=\"lead\">", Fill(words.indexLead, {contents}), "</p>\n"});
  const std::vector<std::size_t> first = writing::FirstSections(index);
  const std::vector<std::string> told = writing::KeywordDistinctions(site.names, site.file);
  out.Add({"<h2 id=\"keywords\">", words.keywords, " ",
           HeadingLink(words, "keywords", words.keywords), "</h2>\n"});
  if (index.sections.empty()) out.Add({"<p>", words.noKeywords, "</p>\n"});
  out.Add({"<nav class=\"letters\" aria-label=\"", words.letters, "\">"});
  for (std::size_t s = 0; s < index.sections.size(); ++s) {
    if (first[s] != s || index.sections[s].groupCount == 0) continue;
    out.Add({"<a href=\"#", writing::SectionAnchor(index.sections[s]), "\">",
             SectionTitle(index.sections[s]), "</a> "});
  }
  out.Add("</nav>\n");
  for (std::size_t s = 0; s < index.sections.size(); ++s) {
    const document::IndexSection& section = index.sections[s];
    if (section.groupCount == 0) continue;
    if (first[s] == s) {
      out.Add({"<section class=\"letter\" id=\"", writing::SectionAnchor(section), "\">"});
    } else {
      out.Add("<section class=\"letter\">");
    }
    out.Add({"<h3>", SectionTitle(section), "</h3>\n<ul class=\"keywords\">\n"});
    for (std::size_t g = section.firstGroup; g < section.firstGroup + section.groupCount; ++g) {
      const document::IndexGroup& group = index.groups[g];
      const document::IndexEntry& entry = index.entries[group.first];
      const std::string keywordHtml = site.text.Html(document::ShownKeyword(entry.keyword));
      out.Add("<li>");
      if (!group.IsGroup()) {
        AddEntry(out, site, entry.topic,
                 writing::WithDistinction(keywordHtml, markup::HtmlText(told[g])));
        out.Add("</li>\n");
        continue;
      }
      out.Add({"<span class=\"group\">", keywordHtml, "</span>\n<ul>\n"});
      const std::vector<std::string> names = writing::GroupNames(site.names, site.file, group);
      for (std::size_t m = 0; m < group.count; ++m) {
        out.Add("<li>");
        AddEntry(out, site, index.entries[group.first + m].topic, markup::HtmlText(names[m]));
        out.Add("</li>\n");
      }
      out.Add("</ul></li>\n");
    }
    out.Add("</ul></section>\n");
  }
  WritePageEnd(out, site);
}

}  // namespace helpforge::site
