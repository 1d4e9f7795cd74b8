// The site as a reader gets it: help files built in code, written by the site's writer into a
// recording sink, and each written file read back; where the site's files go, a whole run in
// memory with `--format site`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/german_helpfile.h"
#include "builder/helpfile_builder.h"
#include "builder/repeated_keywords.h"
#include "builder/screen_shapes.h"
#include "builder/shaped_text.h"
#include "codepage/codepage.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "helpfile/opened_document.h"
#include "site/search_data.h"
#include "site/site.h"
#include "support/text.h"
#include "testsupport/files.h"
#include "writing/shown_text.h"
#include "writing/written.h"

namespace helpforge {
namespace {

using tph::HelpFileBuilder;
using tph::TopicAt;

// The site's writer over a help file, as the conversion drives it: the whole file's facts
// first, then every topic again.
struct Site {
  explicit Site(HelpFileBuilder& builder, site::Layout layout = site::Layout::Flow,
                const std::string& language = {})
      : Site(builder.Build(), layout, language) {}
  explicit Site(const tph::Bytes& file, site::Layout layout = site::Layout::Flow,
                const std::string& language = {}, const std::string& inputName = "GUIDE.TPH")
      : output(written::Write(file,
                              {writing::TopicOrder::FactsFirst, document::TopicReading::Outlines,
                               &CodePage::Cp437(), inputName},
                              [&](const document::HelpFile& help, output::Sink& sink) {
                                return site::MakeWriter(help, sink,
                                                        {.layout = layout, .language = language});
                              })) {}
  bool Has(std::string_view name) const { return output.files.contains(name); }
  std::string File(std::string_view name) const {
    EXPECT_TRUE(Has(name)) << name;
    return Has(name) ? output.files.find(name)->second : std::string();
  }
  // The names of all files the writer wrote.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : output.files)
      names.push_back(name);
    return names;
  }
  // What lies between <main> and </main>.
  std::string Main(std::string_view name) const {
    const std::string page = File(name);
    const std::size_t begin = page.find("<main id=\"main\">");
    const std::size_t end = page.find("</main>");
    if (begin == std::string::npos || end == std::string::npos) return "";
    return page.substr(begin, end - begin);
  }
  // The search data as JSON: what stands between the assignment and the closing ";".
  nlohmann::json SearchData() const {
    const std::string script = File("search-data.js");
    const std::string prefix = "self.helpforgeSearch = ";
    EXPECT_TRUE(script.starts_with(prefix));
    EXPECT_TRUE(script.ends_with(";\n"));
    return nlohmann::json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
  }

  written::Output output;
};

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size()))
    ++count;
  return count;
}

std::vector<std::string> Hrefs(const std::string& page) {
  static const std::regex href(R"re((?:href|src)="([^"]*)")re");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

// A heading of a topic page with the link a reader copies beside it, in English.
std::string Heading(std::string_view tag, std::string_view id, std::string_view text) {
  return std::string("<") + std::string(tag) + " id=\"" + std::string(id) + "\">" +
         std::string(text) + " <a href=\"#" + std::string(id) +
         "\" class=\"anchor\" aria-label=\"Link to \xE2\x80\x9C" + std::string(text) +
         "\xE2\x80\x9D\">#</a></" + std::string(tag) + ">";
}

// Three topics: a contents page with a frame, a page with code, and one without heading.
HelpFileBuilder SmallGuide() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), 0, TopicAt(2)});
  file.Tags({{0, "Guide"}, {1, "Examples"}, {3, "Notes"}});
  file.Index({{"Guide", 0}, {"Write", 1}, {"Write", 3}, {"empty", 2}});
  file.AddTopic(
      "The Guide\r\n\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\r\n"
      "\xC9\xCD\xCD\xBB\r\n\xBA\x02See\x02\xBA\r\n\xC8\xCD\xCD\xBC\r\nCaf\x82 \x14here\x14.\r\n",
      {1});
  file.AddTopic("Examples\r\nRun \x05WriteLn('a<b');\x05 now.\r\n", {0});
  file.AddTopic("\xC4\xC4\xC4\r\n", {});
  return file;
}

TEST(SitePages, EveryPageIsAWholeHtml5DocumentWithTheSharedFrame) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  ASSERT_TRUE(site.output.opened);
  for (const std::string name :
       {"0000.html", "0001.html", "0003.html", "index.html", "contents.html", "search.html"}) {
    SCOPED_TRACE(name);
    const std::string page = site.File(name);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                        "'none'; script-src 'self'; style-src 'self';"),
              std::string::npos);
    EXPECT_NE(page.find("<a class=\"home\" href=\"index.html\">Guide</a>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"contents.html\">Contents</a>"), std::string::npos);
    EXPECT_NE(page.find("<input id=\"search-box\""), std::string::npos);
    EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"site.css\">"), std::string::npos);
    // The only script is the shared file: no inline script, no handler attribute.
    EXPECT_EQ(Count(page, "<script"), 1U);
    EXPECT_NE(page.find("<script src=\"site.js\" defer></script>"), std::string::npos);
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(<[^>]* on[a-z]+=)")));
    EXPECT_TRUE(page.ends_with("</html>\n"));
  }
  const std::vector<std::string> names = site.Names();
  EXPECT_EQ(names,
            (std::vector<std::string>{"0000.html", "0001.html", "0003.html", "contents.html",
                                      "index.html", "minisearch-LICENSE.txt", "minisearch.js",
                                      "search-data.js", "search.html", "site.css", "site.js"}));
  // What the run's summary counts.
  EXPECT_EQ(site.output.counted, 11U);
}

TEST(SitePages, TheHeadingIsTheH1AndTheTitleAndIsNotRepeatedInTheBody) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  const std::string page = site.File("0000.html");
  EXPECT_NE(page.find("<title>The Guide \xE2\x80\x93 Guide</title>"), std::string::npos);
  const std::string main = site.Main("0000.html");
  EXPECT_NE(main.find("<h1>The Guide</h1>\n<pre class=\"layout\" tabindex=\"0\">\xE2\x95\x94"),
            std::string::npos)
      << main;
  EXPECT_EQ(Count(main, "The Guide"), 1U);
  EXPECT_EQ(main.find("\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"), std::string::npos)
      << "the underline stays out";
  // A topic without heading or tag is named by its number; one with a tag by the tag.
  EXPECT_NE(site.File("0003.html").find("<h1>Notes</h1>"), std::string::npos);
}

TEST(SitePages, CharactersAreTheCodePagesOwnBoxDrawingIncluded) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  const std::string main = site.Main("0000.html");
  // ╔══╗ ║See║ ╚══╝ and é: real glyphs, no ASCII stand-ins, line ends as LF.
  EXPECT_NE(main.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91"),
            std::string::npos);
  EXPECT_NE(main.find("\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D</pre>\n<p>Caf\xC3\xA9 "
                      "<em>here</em>.</p>"),
            std::string::npos)
      << main;
  EXPECT_EQ(main.find('\r'), std::string::npos);
  EXPECT_EQ(main.find("+--+"), std::string::npos);
}

TEST(SitePages, CodeIsHighlightedByClassAndCarriesItsExactText) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  const std::string main = site.Main("0001.html");
  EXPECT_NE(main.find("<div class=\"code\"><pre tabindex=\"0\"><code>WriteLn(<span "
                      "class=\"st\">'a&lt;b'</span>);</code>"),
            std::string::npos)
      << main;
  EXPECT_NE(main.find("<button type=\"button\" class=\"copy\" hidden>Copy</button>"),
            std::string::npos);
  EXPECT_EQ(main.find("style="), std::string::npos);
  // The text of the code element, tags taken out and entities read, is the exact text.
  const std::size_t begin = main.find("<code>") + 6;
  std::string code = std::regex_replace(main.substr(begin, main.find("</code>") - begin),
                                        std::regex("<[^>]*>"), "");
  code = std::regex_replace(code, std::regex("&lt;"), "<");
  EXPECT_EQ(code, "WriteLn('a<b');");
}

TEST(SitePages, LinkedFromNamesTheLinkingPagesByHeading) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  EXPECT_NE(site.Main("0001.html")
                .find(Heading("h2", "linked-from", "Linked from") +
                      "\n<ul>\n"
                      "<li><a href=\"0000.html\">The Guide</a></li>\n</ul>"),
            std::string::npos);
  EXPECT_EQ(site.Main("0003.html").find("Linked from"), std::string::npos);
}

TEST(SiteLinks, EveryLinkAndSpanIsBalancedAndNoLinkIsBroken) {
  HelpFileBuilder file;
  file.Compression();
  // Topic 1 has no text (offset 0), topic 5 lies beyond the table.
  file.Context({TopicAt(0), 0, TopicAt(1)});
  file.Tags({{0, "Links"}});
  file.AddTopic(
      "Links\r\n"
      "\x02page\x02 \x02none\x02 \x02"
      "beyond\x02 \x02past\x02 \x02more\x02 and \x14open italics "
      "\x02open link",
      {2, 1, 5, 0xFFFF});
  file.AddTopic("Other\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  const std::string main = site.Main("0000.html");
  EXPECT_NE(main.find("<a href=\"0002.html\">page</a> none beyond past "), std::string::npos)
      << main;
  // The fifth link has no target left: it leads to the index.
  EXPECT_NE(main.find("<a href=\"index.html\">more</a>"), std::string::npos) << main;
  EXPECT_EQ(Count(main, "<a "), Count(main, "</a>"));
  EXPECT_EQ(Count(main, "<em>"), Count(main, "</em>"));
  EXPECT_NE(main.find("<em>open italics </em>"), std::string::npos) << main;
  for (const std::string& href : Hrefs(site.File("0000.html"))) {
    const std::string name = href.substr(0, href.find('#'));
    if (name.empty()) continue;  // the skip link, on the page itself
    EXPECT_TRUE(site.Has(name)) << href;
  }
}

TEST(SiteIndex, SectionsLettersAndNames) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3), 0, TopicAt(4)});
  file.Tags({{0, "Title"}, {2, "second-tag"}, {3, "Same"}, {5, "Same"}});
  // "1st" stands before the first letter; B comes back after C; "Dup" names two topics whose
  // headings agree, "Mixed" one with a heading, one with a tag only, one with neither.
  file.Index({{"1st", 0},
              {"Alpha", 0},
              {"Beta", 1},
              {"Cee", 1},
              {"Back", 2},
              {"Dup", 3},
              {"Dup", 5},
              {"Mixed", 1},
              {"Mixed", 2},
              {"Mixed", 0},
              {"Nowhere", 4}});
  file.AddTopic("Start\r\n");
  file.AddTopic("One\r\n");
  file.AddTopic("\xC4\r\n");
  file.AddTopic("Twin\r\n");
  file.AddTopic("Twin\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  const std::string main = site.Main("index.html");
  EXPECT_NE(main.find("<nav class=\"letters\" aria-label=\"Letters\"><a href=\"#other\">#</a> "
                      "<a href=\"#A\">A</a> <a href=\"#B\">B</a> <a href=\"#C\">C</a> "
                      "<a href=\"#D\">D</a> <a href=\"#M\">M</a> <a href=\"#N\">N</a> </nav>"),
            std::string::npos)
      << main;
  EXPECT_EQ(Count(main, "id=\"B\""), 1U);
  EXPECT_EQ(Count(main, "<h3>B</h3>"), 2U);
  EXPECT_NE(main.find("<section class=\"letter\" id=\"other\"><h3>#</h3>\n<ul class=\"keywords\">"
                      "\n<li><a href=\"0000.html\">1st</a></li>"),
            std::string::npos);
  EXPECT_NE(main.find("<span class=\"group\">Dup</span>\n<ul>\n"
                      "<li><a href=\"0003.html\">Twin (topic 0x0003)</a></li>\n"
                      "<li><a href=\"0005.html\">Twin (topic 0x0005)</a></li>"),
            std::string::npos)
      << main;
  EXPECT_NE(main.find("<span class=\"group\">Mixed</span>\n<ul>\n"
                      "<li><a href=\"0001.html\">One</a></li>\n"
                      "<li><a href=\"0002.html\">second-tag</a></li>\n"
                      "<li><a href=\"0000.html\">Start</a></li>"),
            std::string::npos)
      << main;
  // An entry for a topic without a page is text, not a broken link.
  EXPECT_NE(main.find("<li><span class=\"no-page\">Nowhere</span></li>"), std::string::npos);
  std::set<std::string> ids;
  static const std::regex id(R"re( id="([^"]*)")re");
  const std::string page = site.File("index.html");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
       ++it)
    EXPECT_TRUE(ids.insert((*it)[1]).second) << "id " << (*it)[1] << " twice";
}

// A method's keyword, stored `Method,Object`, is read in the index and searched as
// Object.Method, under the method's letter beside the other objects' methods of that name.
TEST(SiteIndex, MethodKeywordsReadAsObjectDotMethod) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1)});
  file.Index({{"Refresh,TPanel", 0}, {"Refresh,TSlider", 1}});
  file.AddTopic("Refresh method of the panel\r\n");
  file.AddTopic("Refresh method of the slider\r\n");
  const Site site(file);
  const std::string index = site.File("index.html");
  EXPECT_NE(index.find("<h3>R</h3>"), std::string::npos);
  EXPECT_NE(index.find(">TPanel.Refresh</a>"), std::string::npos);
  EXPECT_LT(index.find(">TPanel.Refresh</a>"), index.find(">TSlider.Refresh</a>"));
  EXPECT_EQ(index.find("Refresh,T"), std::string::npos);
  EXPECT_EQ(site.SearchData()["docs"][0]["k"], nlohmann::json::array({"TPanel.Refresh"}));
}

// A keyword stored apart for two different topics reads differently in each place.
TEST(SiteIndex, AKeywordOfTwoTopicsIsToldApartInEachPlace) {
  const Site site(tph::RepeatedKeywordsHelpFile());
  ASSERT_TRUE(site.output.opened);
  const std::string index = site.Main("index.html");
  std::size_t at = 0;
  for (const tph::ShownKeyword& row : tph::RepeatedKeywordsShown) {
    const std::string item =
        std::string("<li><a href=\"") + row.topic + ".html\">" + row.text + "</a></li>";
    at = index.find(item, at);
    ASSERT_NE(at, std::string::npos) << item << "\n" << index;
    ++at;
  }
}

TEST(SiteContents, EveryTopicWithAPageInTopicOrderReachableFromTheStartPage) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  EXPECT_NE(site.Main("contents.html")
                .find("<ol id=\"contents-list\" class=\"contents\">\n"
                      "<li><a href=\"0000.html\">The Guide</a></li>\n"
                      "<li><a href=\"0001.html\">Examples</a></li>\n"
                      "<li><a href=\"0003.html\">Notes</a></li>\n</ol>"),
            std::string::npos);
  EXPECT_NE(site.Main("index.html").find("<a href=\"contents.html\">contents</a>"),
            std::string::npos);
}

// A file of `count` topics, each with a context number of its own, the topics still to add.
HelpFileBuilder NumberedTopics(std::size_t count) {
  HelpFileBuilder file;
  file.Compression();
  std::vector<tph::ContextEntry> context;
  for (std::size_t n = 0; n < count; ++n)
    context.emplace_back(TopicAt(n));
  file.Context(context);
  return file;
}

// Headings that form groups and headings that collide, as the lists of the site show them; two
// lines of text each, so that no topic is a placeholder and the list keeps topic order.
HelpFileBuilder GroupedGuide() {
  HelpFileBuilder file = NumberedTopics(15);
  file.Tags({{0, "Grouped"}});
  file.Index({{"Keys", 13}, {"Keys", 14}});
  for (const char* heading : {"Overview", "TToggle", "TToggle.Draw", "TToggle.Press",
                              "TToggle.Init", "TSheet.Draw", "TSheet.Init", "Error 1",
                              "Error 2: Out of memory", "Error 3", "File\xB3Open", "File\xB3Save",
                              "File\xB3"
                              "Exit"})
    file.AddTopic(std::string(heading) + "\r\nText.\r\nMore text.\r\n");
  file.AddTopic(
      "Tastenk\x81rzel\r\nKeys of the \x02"
      "editor\x02.\r\n",
      {0});
  file.AddTopic("Tastenk\x81rzel\r\nKeys of the \x02menus\x02.\r\n", {0});
  return file;
}

TEST(SiteContents, GroupsStandWhereTheirFirstTopicStandsAndCollisionsAreToldApart) {
  HelpFileBuilder builder = GroupedGuide();
  const Site site(builder);
  ASSERT_TRUE(site.output.opened);
  const std::string contents = site.Main("contents.html");
  // Open without script, which closes the groups and shows the filter.
  EXPECT_NE(contents.find("<p class=\"contents-filter\" hidden><label for=\"contents-filter\">"),
            std::string::npos);
  const auto group = [](const char* name, const char* count, const std::string& items) {
    return std::string("<li class=\"group\"><details open><summary>") + name +
           " <span class=\"count\">(" + count + ")</span></summary>\n<ol>\n" + items +
           "</ol></details></li>\n";
  };
  const auto entry = [](const char* page, const char* name) {
    return std::string("<li><a href=\"") + page + "\">" + name + "</a></li>\n";
  };
  const std::string list =
      "<ol id=\"contents-list\" class=\"contents\">\n" + entry("0000.html", "Overview") +
      group("TToggle", "4",
            entry("0001.html", "TToggle") + entry("0002.html", "TToggle.Draw") +
                entry("0003.html", "TToggle.Press") + entry("0004.html", "TToggle.Init")) +
      entry("0005.html", "TSheet.Draw") + entry("0006.html", "TSheet.Init") +
      group("Error", "3",
            entry("0007.html", "Error 1") + entry("0008.html", "Error 2: Out of memory") +
                entry("0009.html", "Error 3")) +
      group("File", "3",
            entry("000A.html", "File\xE2\x94\x82Open") +
                entry("000B.html", "File\xE2\x94\x82Save") +
                entry("000C.html",
                      "File\xE2\x94\x82"
                      "Exit")) +
      entry("000D.html", "Tastenk\xC3\xBCrzel (Keys of the editor.)") +
      entry("000E.html", "Tastenk\xC3\xBCrzel (Keys of the menus.)") + "</ol>\n";
  EXPECT_NE(contents.find(list), std::string::npos) << contents;

  // The same rule in the small lists: "Linked from" and an index group.
  const std::string linked = site.Main("0000.html");
  EXPECT_NE(linked.find(entry("000D.html", "Tastenk\xC3\xBCrzel (Keys of the editor.)") +
                        entry("000E.html", "Tastenk\xC3\xBCrzel (Keys of the menus.)")),
            std::string::npos)
      << linked;
  EXPECT_NE(site.Main("index.html")
                .find(entry("000D.html", "Tastenk\xC3\xBCrzel (Keys of the editor.)") +
                      entry("000E.html", "Tastenk\xC3\xBCrzel (Keys of the menus.)")),
            std::string::npos);
  // The search data keeps the heading to search and the distinction beside it.
  const nlohmann::json docs = site.SearchData()["docs"];
  ASSERT_EQ(docs.size(), 15U);
  EXPECT_EQ(docs[13]["h"], "Tastenk\xC3\xBCrzel");
  EXPECT_EQ(docs[13]["d"], "Keys of the editor.");
  EXPECT_EQ(docs[14]["d"], "Keys of the menus.");
  EXPECT_FALSE(docs[2].contains("d"));
}

// A group whose topics stand apart in topic order: the contents list them together, and a
// reader moves through the pages in the contents' order.
TEST(SiteMoving, PreviousNextAndUpFollowTheContents) {
  HelpFileBuilder file = NumberedTopics(5);
  for (const char* heading : {"TPanel.Paint", "Overview", "TPanel.Close", "TPanel.Init", "Notes"})
    file.AddTopic(std::string(heading) + "\r\nText.\r\n");
  const auto link = [](const char* rel, const char* page, const char* text) {
    return std::string("<a rel=\"") + rel + "\" href=\"" + page + "\">" + text + "</a>\n";
  };
  struct Row {
    const char* page;
    std::string links;  // the pager's
    std::string head;   // the <link>s in the head
  };
  const std::vector<Row> rows = {
      // The first has no previous; a group's head goes up to the contents.
      {"0000.html",
       link("up", "contents.html", "Up: Contents") +
           link("next", "0002.html", "Next: TPanel.Close"),
       "<link rel=\"next\" href=\"0002.html\">\n"},
      // A group's other topics go up to its head.
      {"0002.html",
       link("prev", "0000.html", "Previous: TPanel.Paint") +
           link("up", "0000.html", "Up: TPanel.Paint") +
           link("next", "0003.html", "Next: TPanel.Init"),
       "<link rel=\"prev\" href=\"0000.html\">\n<link rel=\"next\" href=\"0003.html\">\n"},
      // From the group's last topic on to the topic that comes after the group's first.
      {"0003.html",
       link("prev", "0002.html", "Previous: TPanel.Close") +
           link("up", "0000.html", "Up: TPanel.Paint") +
           link("next", "0001.html", "Next: Overview"),
       "<link rel=\"prev\" href=\"0002.html\">\n<link rel=\"next\" href=\"0001.html\">\n"},
      // The last has no next.
      {"0004.html",
       link("prev", "0001.html", "Previous: Overview") +
           link("up", "contents.html", "Up: Contents"),
       "<link rel=\"prev\" href=\"0001.html\">\n"},
  };
  for (const site::Layout layout : {site::Layout::Flow, site::Layout::Screen}) {
    const Site site(file, layout);
    ASSERT_TRUE(site.output.opened);
    for (const Row& row : rows) {
      const std::string page = site.File(row.page);
      EXPECT_NE(page.find("<script src=\"site.js\" defer></script>\n" + row.head + "</head>"),
                std::string::npos)
          << page;
      EXPECT_NE(page.find("<nav class=\"pager\" aria-label=\"Topic by topic\">\n" + row.links +
                          "</nav>\n"),
                std::string::npos)
          << page;
    }
  }
  // The pager speaks the page's language.
  const Site german(file, site::Layout::Flow, "de");
  EXPECT_NE(german.File("0002.html")
                .find("<nav class=\"pager\" aria-label=\"Thema f\xC3\xBCr Thema\">\n" +
                      link("prev", "0000.html",
                           "Zur\xC3\xBC"
                           "ck: TPanel.Paint") +
                      link("up", "0000.html",
                           "\xC3\x9C"
                           "bergeordnet: TPanel.Paint") +
                      link("next", "0003.html", "Weiter: TPanel.Init")),
            std::string::npos);
  // The site's own pages have no pager.
  for (const char* own : {"index.html", "contents.html", "search.html"})
    EXPECT_EQ(german.File(own).find("rel=\"prev\""), std::string::npos) << own;
}

// A help file with its own start: a welcome and a contents topic among the topics, and
// placeholders in front of them, between them and in a group.
HelpFileBuilder KitWithItsStart() {
  HelpFileBuilder file = NumberedTopics(9);
  file.Tags({{0, "Kit"}});
  file.Index({{"Contents", 2}, {"Paint", 3}});
  file.AddTopic("Notes\r\nEmpty.\r\n");
  file.AddTopic("Welcome to the Panel Kit\r\nThe kit draws panels.\r\nRead on.\r\n");
  file.AddTopic(
      "The Panel Kit\r\n\x02TPanel\x02\r\n\x02TPanel.Paint\x02\r\n\x02TPanel.Close\x02\r\n"
      "\x02Sizes\x02\r\n",
      {3, 4, 5, 7});
  file.AddTopic("TPanel\r\nThe panel object.\r\nIt paints.\r\n");
  file.AddTopic("TPanel.Paint\r\nPaints the panel.\r\nOn the screen.\r\n");
  file.AddTopic("TPanel.Close\r\n");
  file.AddTopic("TPanel.Init\r\nSets the panel up.\r\nOnce.\r\n");
  file.AddTopic("Sizes\r\nThe sizes a panel takes.\r\nIn columns.\r\n");
  file.AddTopic("Reserved\r\n");
  return file;
}

// The previous and the next page a topic's head names, "-" for none.
std::string PreviousAndNext(const std::string& page) {
  std::string found;
  for (const std::string rel : {"prev", "next"}) {
    const std::string link = "<link rel=\"" + rel + "\" href=\"";
    const std::size_t at = page.find(link);
    found += at == std::string::npos ? std::string("-") : page.substr(at + link.size(), 4);
    found += rel == "prev" ? " " : "";
  }
  return found;
}

TEST(SiteStart, TheStartPageLeadsWithTheWelcomeAndTheContents) {
  HelpFileBuilder builder = KitWithItsStart();
  const std::string start =
      "<h1>Kit</h1>\n<nav class=\"start\" aria-label=\"{}\"><ul>\n"
      "<li><a href=\"0001.html\">Welcome to the Panel Kit</a></li>\n"
      "<li><a href=\"0002.html\">The Panel Kit</a></li>\n"
      "</ul></nav>\n<p class=\"lead\">";
  const tph::Bytes bytes = builder.Build();
  for (const auto& [language, label] :
       {std::pair<std::string, std::string>{"en", "Start here"}, {"de", "Einstieg"}}) {
    const Site site(bytes, site::Layout::Flow, language);
    ASSERT_TRUE(site.output.opened);
    std::string expected = start;
    expected.replace(expected.find("{}"), 2, label);
    EXPECT_NE(site.Main("index.html").find(expected), std::string::npos) << site.Main("index.html");
  }

  // A topic that both greets and lists stands there once; a help of neither has no such list.
  HelpFileBuilder both = NumberedTopics(4);
  both.AddTopic("Welcome to the Kit\r\n\x02One\x02\r\n\x02Two\x02\r\n\x02Three\x02\r\n", {1, 2, 3});
  for (const char* heading : {"One", "Two", "Three"})
    both.AddTopic(std::string(heading) + "\r\nText.\r\nMore text.\r\n");
  EXPECT_NE(Site(both)
                .Main("index.html")
                .find("<nav class=\"start\" aria-label=\"Start here\"><ul>\n"
                      "<li><a href=\"0000.html\">Welcome to the Kit</a></li>\n</ul></nav>\n"),
            std::string::npos);
  HelpFileBuilder neither = NumberedTopics(2);
  neither.AddTopic("One\r\nText.\r\nMore text.\r\n");
  neither.AddTopic("Two\r\nText.\r\nMore text.\r\n");
  EXPECT_EQ(Site(neither).Main("index.html").find("class=\"start\""), std::string::npos);
}

// Placeholders go to the end of the contents, in topic order, where previous and next follow
// them; one in a group stays in it. Every topic is still listed once.
TEST(SiteStart, PlaceholdersEndTheContentsAndTheWayThroughThePages) {
  HelpFileBuilder builder = KitWithItsStart();
  const Site site(builder);
  ASSERT_TRUE(site.output.opened);
  const auto entry = [](const char* page, const char* name) {
    return std::string("<li><a href=\"") + page + "\">" + name + "</a></li>\n";
  };
  EXPECT_NE(site.Main("contents.html")
                .find("<ol id=\"contents-list\" class=\"contents\">\n" +
                      entry("0001.html", "Welcome to the Panel Kit") +
                      entry("0002.html", "The Panel Kit") +
                      "<li class=\"group\"><details open><summary>TPanel <span "
                      "class=\"count\">(4)</span></summary>\n<ol>\n" +
                      entry("0003.html", "TPanel") + entry("0004.html", "TPanel.Paint") +
                      entry("0005.html", "TPanel.Close") + entry("0006.html", "TPanel.Init") +
                      "</ol></details></li>\n" + entry("0007.html", "Sizes") +
                      entry("0000.html", "Notes") + entry("0008.html", "Reserved") + "</ol>\n"),
            std::string::npos)
      << site.Main("contents.html");
  const std::vector<std::pair<std::string, std::string>> rows = {
      // The group's placeholder stays between its other topics; the rest of them end the way.
      {"0001.html", "- 0002"},    {"0002.html", "0001 0003"}, {"0005.html", "0004 0006"},
      {"0007.html", "0006 0000"}, {"0000.html", "0007 0008"}, {"0008.html", "0000 -"},
  };
  for (const auto& [page, expected] : rows)
    EXPECT_EQ(PreviousAndNext(site.File(page)), expected) << page;
}

// Every place a text from the help file goes, with script, markup and prototype payloads.
TEST(SiteSafety, AHostileFileShowsItsPayloadsAsText) {
  const std::string payload = "<script>x()</script>\"'><img src=x onerror=x()>&amp;";
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1)});
  file.Tags({{0, payload.substr(0, 34)}, {1, "\"><svg onload=x()>"}});
  file.Index({{"<b onmouseover=x()>", 0}, {"__proto__", 1}, {"constructor", 0}});
  file.AddTopic(
      payload + "\r\n\x02" + payload + "\x02 \x05{</script>}'\xE2\x80\xA8'\x05 " + payload + "\r\n",
      {1});
  file.AddTopic("\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  for (const std::string& name : site.Names()) {
    if (!name.ends_with(".html")) continue;
    SCOPED_TRACE(name);
    const std::string page = site.File(name);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<b "), std::string::npos);
    EXPECT_EQ(Count(page, "<script"), 1U);
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(<[^>]* on[a-z]+=)")));
  }
  EXPECT_NE(site.File("0000.html").find("&lt;img src=x onerror=x()&gt;&amp;amp;"),
            std::string::npos);
  // In an attribute the quotes are entities too.
  EXPECT_NE(site.File("0000.html")
                .find("aria-label=\"Search &lt;script&gt;x()&lt;/script&gt;"
                      "&quot;&#39;&gt;&lt;img"),
            std::string::npos)
      << site.File("0000.html");
  // The search data: no "<" at all, no raw line separator, and the texts come back whole.
  const std::string script = site.File("search-data.js");
  EXPECT_EQ(script.find('<'), std::string::npos);
  EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
  const nlohmann::json data = site.SearchData();
  EXPECT_EQ(data["title"], payload.substr(0, 34));
  EXPECT_EQ(data["docs"][0]["k"], (nlohmann::json{"<b onmouseover=x()>", "constructor"}));
  EXPECT_EQ(data["docs"][1]["k"], (nlohmann::json{"__proto__"}));
  EXPECT_NE(data["docs"][0]["x"].get<std::string>().find("{</script>}'"), std::string::npos);
}

// What the search ranks by beside the words: a text's length in words, the terms a table's
// first cells or declarations define, and the texts its links give the documents they lead to:
// a row whose one link is the line's, but only a link's own words from a sentence or a line of
// several links.
TEST(SiteSearchData, LengthTermsAndLinkedTextRideAlong) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2)});
  file.AddTopic(
      "Errors\r\n======\r\n"
      "  150  \x02Table overflow\x02\r\n"
      "cxClose = 4;\r\n"
      "The run-time \x02list\x02 says more; see \x02Table\x02 and \x02Lists\x02.\r\n",
      {1, 2, 1, 2});
  file.AddTopic("Table overflow\r\n==============\r\nThe table is full.\r\n");
  file.AddTopic("Lists\r\n=====\r\nSome lists.\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  const nlohmann::json data = site.SearchData();
  ASSERT_EQ(data["docs"].size(), 3U);
  EXPECT_EQ(data["docs"][0]["t"], (nlohmann::json{"150", "cxclose"}));
  EXPECT_EQ(data["docs"][0]["n"], 85);  // the text's characters after its heading, a line end one
  EXPECT_FALSE(data["docs"][1].contains("t"));
  // Each document's links give their texts, each after the topic it leads to; one target's
  // equal texts once.
  EXPECT_EQ(data["docs"][0]["o"],
            nlohmann::json::array({1, "150 Table overflow", 2, "list", 1, "Table", 2, "Lists"}));
  EXPECT_FALSE(data["docs"][1].contains("o"));
}

TEST(SiteSearchData, OneDocumentPerTextBlockWithItsKeywordsAndPlainText) {
  HelpFileBuilder file;
  file.Compression();
  const tph::TopicRef shared = TopicAt(1);
  file.Context({TopicAt(0), shared, shared});
  file.Tags({{0, "Search"}});
  file.Index({{"first", 0}, {"shared one", 1}, {"shared two", 2}});
  file.AddTopic("First\r\n\xC9\xCD\xCD\xBB  words\t\xB3  here\r\n");
  file.AddTopic(
      "Shared\r\nText of \x9A"
      "ber.\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  const nlohmann::json data = site.SearchData();
  ASSERT_EQ(data["docs"].size(), 2U);
  EXPECT_EQ(
      data["docs"][0],
      (nlohmann::json{
          {"p", "0000.html"}, {"h", "First"}, {"k", {"first"}}, {"n", 20}, {"x", "words here "}}));
  EXPECT_EQ(data["docs"][1]["p"], "0001.html");
  EXPECT_EQ(data["docs"][1]["k"], (nlohmann::json{"shared one", "shared two"}));
  EXPECT_EQ(data["docs"][1]["x"],
            "Text of \xC3\x9C"
            "ber. ");
  // Both topics of the shared block have their page.
  EXPECT_NE(site.File("0002.html").find("<h1>Shared</h1>"), std::string::npos);

  // Plain text is written as it stands, text with a quote or backslash by the library: both
  // read back as the text, and neither can end the script.
  HelpFileBuilder quoted;
  quoted.Compression();
  quoted.Context({TopicAt(0), TopicAt(1)});
  quoted.AddTopic("Plain\r\nif a<b then </script>\r\n");
  quoted.AddTopic("Quoted\r\nWrite(\"a\\b\", '</script>')\r\n");
  const Site both(quoted);
  ASSERT_TRUE(both.output.opened);
  const nlohmann::json texts = both.SearchData();
  EXPECT_EQ(texts["docs"][0]["x"], "if a<b then </script> ");
  EXPECT_EQ(texts["docs"][1]["x"], "Write(\"a\\b\", '</script>') ");
  EXPECT_EQ(both.File("search-data.js").find("</script"), std::string::npos);
}

TEST(SiteSearchData, ScriptSafeEscapesWhatEndsAScriptOrALineAndNothingElse) {
  const struct {
    std::string json;
    std::string safe;
  } cases[] = {
      {R"("</script><!--")", R"("\u003c/script>\u003c!--")"},
      {"\"a\xE2\x80\xA8"
       "b\xE2\x80\xA9\"",
       R"("a\u2028b\u2029")"},
      // Other characters of the same lead byte, and one cut off at the end, stay as they are.
      {"\"\xE2\x80\xA7\xE2\x80\xAA\xE2\x94\x80\"", "\"\xE2\x80\xA7\xE2\x80\xAA\xE2\x94\x80\""},
      {"\"\xE2\x80", "\"\xE2\x80"},
      {"<\xE2\x80\xA8<", R"(\u003c\u2028\u003c)"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(site::ScriptSafe(c.json), c.safe) << c.json;
}

TEST(SiteSearchData, WordsAreKeptToTheirFirst64CharactersAcrossLinksAndRepeats) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0)});
  file.Tags({{0, "Words"}});
  file.AddTopic("Words\r\n" + std::string(50, 'a') + "\x02" + std::string(50, 'b') + "\x02 " +
                    std::string(70, '\x82') + " end\r\n",
                {0});
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  std::string e;
  for (int i = 0; i < 64; ++i)
    e += "\xC3\xA9";
  EXPECT_EQ(site.SearchData()["docs"][0]["x"],
            std::string(50, 'a') + std::string(14, 'b') + " " + e + " end ");
}

// Help text's blanks and line ends part the words of the search text, in both layouts: a lone
// CR as an LF does (CR LF stays one blank), a TAB and a no-break space as a space does.
TEST(SiteSearchData, EveryBlankAndLineEndOfHelpTextPartsTwoWords) {
  for (const site::Layout layout : {site::Layout::Flow, site::Layout::Screen}) {
    HelpFileBuilder file;
    file.Compression();
    file.Context({TopicAt(0)});
    file.Tags({{0, "Words"}});
    file.AddTopic(
        "Words\r\nalpha\rbeta\tgamma\xFF"
        "delta\r\nepsilon\r\n",
        {});
    const Site site(file, layout);
    ASSERT_TRUE(site.output.opened);
    EXPECT_EQ(site.SearchData()["docs"][0]["x"], "alpha beta gamma delta epsilon ")
        << static_cast<int>(layout);
  }
}

// A title from the file's name is UTF-8 from the command line: any character may be in it.
TEST(SiteSearchData, ATitleFromTheFileNameIsEscapedInTheScriptToo) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0)});
  file.AddTopic("Text\r\n");
  const Site site(file.Build(), site::Layout::Flow, {}, "A\xE2\x80\xA8<b>.TPH");
  ASSERT_TRUE(site.output.opened);
  const std::string script = site.File("search-data.js");
  EXPECT_NE(script.find(R"("title": "A\u2028\u003cb>")"), std::string::npos) << script;
  EXPECT_NE(site.File("0000.html").find("<title>Text \xE2\x80\x93 A\xE2\x80\xA8&lt;b&gt;</title>"),
            std::string::npos);
}

TEST(SitePages, AFileWithoutTopicsOrKeywordsStillGivesAWholeSite) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({0, -1});
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  EXPECT_EQ(site.Names(),
            (std::vector<std::string>{"contents.html", "index.html", "minisearch-LICENSE.txt",
                                      "minisearch.js", "search-data.js", "search.html", "site.css",
                                      "site.js"}));
  EXPECT_NE(site.Main("index.html").find("<p>This help file has no keywords.</p>"),
            std::string::npos);
  EXPECT_EQ(site.SearchData()["docs"], nlohmann::json::array());
}

// Every page says the language of the help file's text, or the one --lang names, and the
// site's own words are in it where the site speaks it, else in English: never the two mixed.
TEST(SiteLanguage, EveryPageSaysItsLanguageAndTheSiteSpeaksIt) {
  const std::vector<std::string_view> english = {
      "<a class=\"skip\" href=\"#main\">Skip to the text</a>",
      "aria-label=\"Site\"><a href=\"contents.html\">Contents</a>", "placeholder=\"Search (/)\"",
      "Made with HelpForge", ">licence</a>"};
  const std::vector<std::string_view> german = {
      "<a class=\"skip\" href=\"#main\">Zum Text springen</a>",
      "aria-label=\"Website\"><a href=\"contents.html\">Inhalt</a>", "placeholder=\"Suchen (/)\"",
      "Erstellt mit HelpForge", ">Lizenz</a>"};
  HelpFileBuilder guide = SmallGuide();
  const tph::Bytes englishFile = guide.Build();
  const tph::Bytes germanFile = tph::GermanHelpFile();
  struct Row {
    const tph::Bytes& file;
    std::string given;  // the language the site is told, if any
    std::string language;
    const std::vector<std::string_view>& words;
  };
  const std::vector<Row> rows = {
      {germanFile, {}, "de", german},          {germanFile, "en", "en", english},
      {germanFile, "fr", "fr", english},       {englishFile, {}, "en", english},
      {englishFile, "de-AT", "de-AT", german},
  };
  for (const Row& row : rows) {
    const Site site(row.file, site::Layout::Flow, row.given);
    ASSERT_TRUE(site.output.opened);
    const std::vector<std::string_view>& other = &row.words == &german ? english : german;
    for (const std::string& name : site.Names()) {
      if (!name.ends_with(".html")) continue;
      SCOPED_TRACE(row.language + " " + name);
      const std::string page = site.File(name);
      EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"" + row.language + "\">\n"));
      for (const std::string_view word : row.words)
        EXPECT_NE(page.find(word), std::string::npos) << word;
      for (const std::string_view word : other)
        EXPECT_EQ(page.find(word), std::string::npos) << word;
    }
  }
}

TEST(SiteLanguage, TheWordsOfEachPageInGerman) {
  const Site site(tph::GermanHelpFile());
  ASSERT_TRUE(site.output.opened);
  const std::string index = site.File("index.html");
  EXPECT_NE(index.find("<title>Index \xE2\x80\x93 Crt-Hilfe</title>"), std::string::npos);
  EXPECT_NE(index.find("aria-label=\"Crt-Hilfe durchsuchen\""), std::string::npos);
  EXPECT_NE(index.find("<p class=\"lead\">Suchen Sie mit dem Feld oben, lesen Sie das <a "
                       "href=\"contents.html\">Inhaltsverzeichnis</a> oder w\xC3\xA4hlen Sie "
                       "unten ein Stichwort.</p>"),
            std::string::npos);
  EXPECT_NE(index.find("<h2 id=\"keywords\">Stichw\xC3\xB6rter <a href=\"#keywords\" "
                       "class=\"anchor\" aria-label=\"Link auf \xE2\x80\x9E"
                       "Stichw\xC3\xB6rter\xE2\x80\x9C\">#</a></h2>"),
            std::string::npos);
  EXPECT_NE(index.find("<nav class=\"letters\" aria-label=\"Buchstaben\">"), std::string::npos);
  EXPECT_NE(site.File("contents.html").find("<h1>Inhalt</h1>"), std::string::npos);
  EXPECT_NE(site.Main("search.html")
                .find("<h1>Suche</h1>\n<p id=\"search-page-status\" role=\"status\">Die Suche "
                      "braucht JavaScript; der <a href=\"index.html\">Index</a> und das <a "
                      "href=\"contents.html\">Inhaltsverzeichnis</a> gehen auch ohne.</p>"),
            std::string::npos);
  const std::string overview = site.Main("0000.html");
  EXPECT_NE(overview.find("<h2 id=\"linked-from\">Verweise hierher <a href=\"#linked-from\" "
                          "class=\"anchor\" aria-label=\"Link auf \xE2\x80\x9E"
                          "Verweise hierher\xE2\x80\x9C\">#</a></h2>"),
            std::string::npos);
  // Every linking page is reachable: the first ones in the list, the rest behind a fold
  // that counts them.
  const std::size_t more = tph::GermanErrorTopics + 1 - site::LinkedFromShown;
  const std::size_t fold = overview.find("</ul>\n<details><summary>und " + std::to_string(more) +
                                         " weitere</summary>\n<ul>\n");
  ASSERT_NE(fold, std::string::npos) << overview;
  const auto linksIn = [&](std::size_t begin, std::size_t end) {
    std::size_t links = 0;
    for (std::size_t at = overview.find("<li><a href=", begin); at < end;
         at = overview.find("<li><a href=", at + 1))
      ++links;
    return links;
  };
  const std::size_t list = overview.find("<h2 id=\"linked-from\">");
  EXPECT_EQ(linksIn(list, fold), site::LinkedFromShown);
  EXPECT_EQ(linksIn(fold, overview.find("</details>", fold)), more);
  // The last error topic links here too, and is the fold's last entry.
  const std::string lastError = "Fehler " + std::to_string(tph::GermanErrorTopics);
  EXPECT_NE(overview.find(lastError + "</a></li>\n</ul>\n</details>\n</nav>", fold),
            std::string::npos);
  EXPECT_NE(site.Main("0001.html").find("class=\"copy\" hidden>Kopieren</button>"),
            std::string::npos);
}

// Where only a topic's number names it or tells it apart, the number goes with the site's own
// word, in the pages' language.
TEST(SiteLanguage, ANumberThatNamesATopicGoesWithTheSitesWord) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3)});
  builder.Tags({{0, "Guide"}});
  builder.AddTopic("Guide\r\n");
  builder.AddTopic("\xC4\xC4\r\n");  // a rule: no heading, and no tag to fall back on
  builder.AddTopic("Same\r\nAlike.\r\nOne\r\n");
  builder.AddTopic("Same\r\nAlike.\r\nTwo\r\n");
  const tph::Bytes file = builder.Build();
  struct Case {
    const char* language;
    const char* unnamed;
    const char* twins;
  };
  for (const Case& c : {Case{"en", "Topic 0x0001", "Same (topic 0x0002)"},
                        Case{"de", "Thema 0x0001", "Same (Thema 0x0002)"}}) {
    const Site site(file, site::Layout::Flow, c.language);
    ASSERT_TRUE(site.output.opened);
    const std::string contents = site.Main("contents.html");
    EXPECT_NE(contents.find(std::string("<a href=\"0001.html\">") + c.unnamed + "</a>"),
              std::string::npos)
        << c.language << contents;
    EXPECT_NE(contents.find(std::string("<a href=\"0002.html\">") + c.twins + "</a>"),
              std::string::npos)
        << c.language << contents;
    EXPECT_NE(site.Main("0001.html").find(std::string("<h1>") + c.unnamed + "</h1>"),
              std::string::npos)
        << c.language;
    EXPECT_NE(site.File("0001.html").find(std::string("<title>") + c.unnamed), std::string::npos)
        << c.language;
  }
}

TEST(SiteContainment, EveryFileLiesInTheOutputDirectoryWhateverTheFileSays) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1)});
  file.Tags({{0, "..\\..\\evil"}, {1, "/etc/passwd"}});
  file.Index({{"..\\x", 0}});
  file.AddTopic("..\\..\\evil\r\n");
  file.AddTopic("/etc/passwd\r\n");
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", file.Build());
  // The default directory is named after the help file's name, with -site: the title, which
  // the file chooses, names nothing.
  const std::vector<std::string> arguments{"--format", "site", "GUIDE.TPH"};
  ASSERT_EQ(RunHelpForge(platform, arguments).exitCode, 0);
  std::set<std::string> directories;
  for (const auto& [path, bytes] : platform.Files()) {
    if (path == "GUIDE.TPH") continue;
    const std::size_t cut = path.find('\\');
    ASSERT_NE(cut, std::string::npos) << path;
    directories.insert(path.substr(0, cut));
    EXPECT_EQ(path.find('\\', cut + 1), std::string::npos) << path;
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
  }
  // One directory, of one name: the title's characters that could leave it are replaced.
  ASSERT_EQ(directories.size(), 1U);
  EXPECT_NE(*directories.begin(), "..");
  EXPECT_EQ(*directories.begin(), "GUIDE-site");
}

// The run hands the writer the layout and the language its options name (the language in the
// case tags are written in): its files are the writer's, byte for byte.
// A title given in place of the help file's also names the site's entry on a shelf, which the
// shelf's start page lists.
TEST(SiteRun, AGivenTitleNamesTheShelfEntryToo) {
  HelpFileBuilder builder = SmallGuide();
  site::ShelfEntry entry;
  entry.directory = "GUIDE-site";
  const written::Output output =
      written::Write(builder.Build(),
                     {writing::TopicOrder::FactsFirst, document::TopicReading::Outlines,
                      &CodePage::Cp437(), "GUIDE.TPH"},
                     [&](const document::HelpFile& help, output::Sink& sink) {
                       return site::MakeWriter(
                           help, sink, {.language = {}, .title = "Panel Kit", .shelf = &entry});
                     });
  ASSERT_TRUE(output.opened);
  EXPECT_EQ(entry.title, "Panel Kit");
  EXPECT_NE(output.files.at("index.html").find("<h1>Panel Kit</h1>"), std::string::npos);
}

TEST(SiteRun, TheLayoutAndLanguageOfTheOptionsReachTheWriter) {
  HelpFileBuilder builder = SmallGuide();
  const tph::Bytes bytes = builder.Build();
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", bytes);
  const std::vector<std::string> arguments{"-f",           "site", "--layout", "screen",
                                           "--lang=DE-at", "-o",   "OUT",      "GUIDE.TPH"};
  ASSERT_EQ(RunHelpForge(platform, arguments).exitCode, 0) << platform.ErrorText();
  const Site site(bytes, site::Layout::Screen, "de-AT");
  std::vector<std::string> names;
  for (const auto& [path, content] : platform.Files()) {
    if (!path.starts_with("OUT\\") || path.ends_with("\\.helpforge")) continue;
    names.push_back(path.substr(4));
    EXPECT_EQ(platform.FileText(path), site.File(names.back())) << path;
  }
  EXPECT_EQ(names, site.Names());
}

TEST(SiteAssets, TheSharedFilesAreThoseEmbeddedAndTheSearchLibraryKeepsItsLicence) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder);
  EXPECT_NE(site.File("site.css").find("prefers-color-scheme: dark"), std::string::npos);
  EXPECT_NE(site.File("site.css").find("@media print"), std::string::npos);
  EXPECT_NE(site.File("site.js").find("'use strict'"), std::string::npos);
  EXPECT_NE(site.File("minisearch.js").find("MiniSearch"), std::string::npos);
  EXPECT_NE(site.File("minisearch-LICENSE.txt").find("Permission is hereby granted"),
            std::string::npos);
}

}  // namespace
}  // namespace helpforge

namespace helpforge {
namespace {

// A file whose topic 0 has `text` and whose other topic is the target of every link.
HelpFileBuilder OneTopic(const std::string& text, std::vector<std::uint16_t> links) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1)});
  file.AddTopic(text, std::move(links));
  file.AddTopic("Target\r\n");
  return file;
}

// Every character of every topic's text is on its page in the flow layout, but what the
// structure lets a page leave out: the page's text, as a browser lays it out, is the text the
// Markdown export is held against too, modulo line ends and indentation.
void ExpectEveryCharacterShown(const tph::Bytes& bytes) {
  const Site site(bytes);
  ASSERT_TRUE(site.output.opened);
  OpenedDocument opened(bytes);
  ASSERT_TRUE(opened.opened);
  for (const std::uint16_t number : opened.file.topics) {
    const std::string page = site.File(HexWord(number) + ".html");
    std::string shown;
    for (const std::string& line : shown::HtmlLines(shown::SiteTopicOf(page)))
      shown += line + "\n";
    const shown::ShownText expected =
        shown::ShownTextOf(opened.file, opened.reader.ReadTopic(number), number);
    EXPECT_EQ(shown::Collapsed(shown), shown::Collapsed(expected.textOrder)) << "topic " << number;
  }
}

// Topic 0 of a site whose other topic is the target of every link, between <main> and the
// pages that link to it.
std::string FlowMain(const std::string& text, std::vector<std::uint16_t> links,
                     site::Layout layout = site::Layout::Flow) {
  HelpFileBuilder file = OneTopic(text, std::move(links));
  const Site site(file, layout);
  EXPECT_TRUE(site.output.opened);
  std::string main = site.Main("0000.html");
  main.erase(0, main.find('\n') + 1);
  return main.substr(0, main.find("<nav class=\"pager\""));
}

// Each shape's page of `site`, from the line after <main> to the pages that link to it, is what
// `expected` holds for the shape's name; the shapes are its topics from 0 on.
void ExpectShapes(const Site& site, const std::vector<tph::ScreenShape>& shapes,
                  const std::map<std::string_view, std::string>& expected) {
  for (std::size_t topic = 0; topic < shapes.size(); ++topic) {
    std::string main = site.Main(HexWord(static_cast<std::uint16_t>(topic)) + ".html");
    main.erase(0, main.find('\n') + 1);
    EXPECT_EQ(main.substr(0, main.find("<nav class=\"pager\"")), expected.at(shapes[topic].name))
        << shapes[topic].name;
  }
}

// Each block ends a word of the search text, as it ends a line of the page, so that a snippet
// reads as the page does.
TEST(SiteSearchData, BlocksArePartedByABlank) {
  HelpFileBuilder file = OneTopic(
      "T\r\n\r\nDeclaration:\r\n procedure Foo(X: Integer); virtual;\r\n\r\nRemarks:\r\n"
      "\x05WriteLn;\x05\r\nThen.\r\n",
      {});
  const Site site(file);
  const std::string text = site.SearchData()["docs"][0]["x"];
  EXPECT_NE(text.find("virtual; Remarks: WriteLn; Then."), std::string::npos) << text;
}

TEST(SiteFlow, EachBlockIsTheElementItIs) {
  struct Row {
    std::string text;
    std::string html;  // what <main> holds before the pages that link here
  };
  const std::string a125(125, 'a');
  const std::string layout = "<pre class=\"layout\" tabindex=\"0\">";
  const std::string declaration = "<pre class=\"declaration\" tabindex=\"0\"><code>";
  const std::string copy =
      "</code></pre><button type=\"button\" class=\"copy\" hidden>Copy</button></div>\n";
  const std::string target = "<a href=\"0001.html\">";
  const std::string table = "<div class=\"table\" tabindex=\"0\"><table>\n";
  const std::string rule = std::string(5, '\xCD') + "\xD8" + std::string(22, '\xCD') + "\xD8" +
                           std::string(20, '\xCD') + "\r\n";
  const std::vector<Row> rows = {
      // A frame around the title alone goes; one that holds more is shown whole under it.
      {"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Name \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\nBody.\r\n",
       "<h1>Name</h1>\n<p>Body.</p>\n"},
      {"\xC9\xCD\xCD\xDD CONTENTS \xDE\xCD\xCD\xBB\r\n\xBA Intro  \xBA\r\n\xC8\xCD\xCD\xBC\r\n",
       "<h1>CONTENTS</h1>\n" + layout +
           "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x96\x8C CONTENTS \xE2\x96\x90\xE2\x95\x90"
           "\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91 Intro  \xE2\x95\x91\n"
           "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D</pre>\n"},
      {"See \x02Ln\x02 now\r\nBody\r\n", "<h1>See " + target + "Ln</a> now</h1>\n<p>Body</p>\n"},
      {"Title\r\n\r\n\xDC\xDC\xDC\xDC\r\nParameters\r\n\xDF\xDF\xDF\xDF\r\nText\r\n",
       "<h1>Title</h1>\n" + Heading("h2", "parameters", "Parameters") + "\n<p>Text</p>\n"},
      // A label under a section is a sub-section.
      {"T\r\nFirst\r\n\xCD\xCD\xCD\r\nx\r\n\r\nNote:\r\ny\r\n",
       "<h1>T</h1>\n" + Heading("h2", "first", "First") + "\n<p>x</p>\n" +
           Heading("h3", "note", "Note:") + "\n<p>y</p>\n"},
      // A label, a declaration highlighted as code, a list of links. Labels with no section
      // above them are sections: no h3 before an h2.
      {"T\r\n\r\nDeclaration:\r\n procedure Foo(X: Integer);\r\n\r\n See also:\r\n\x02"
       "Bar\x02 and the rest\r\nthe \x02"
       "Baz\x02 unit\r\n",
       "<h1>T</h1>\n" + Heading("h2", "declaration", "Declaration:") + "\n" + declaration +
           " <span class=\"kw\">procedure</span> Foo(X: Integer);</code></pre>\n" +
           Heading("h2", "see-also", "See also:") + "\n<ul>\n<li>" + target +
           "Bar</a> and the rest</li>\n<li>the " + target + "Baz</a> unit</li>\n</ul>\n"},
      // A declaration with a link keeps it, plain.
      {"T\r\n\r\nprocedure Draw(X, Y: \x02Integer\x02;\r\n  Color: Byte);\r\n\r\nThen call it.\r\n",
       "<h1>T</h1>\n" + declaration + "procedure Draw(X, Y: " + target +
           "Integer</a>;\n  Color: Byte);</code></pre>\n<p>Then call it.</p>\n"},
      // Bullets go, continuation lines run on, a deeper item nests in the one before.
      {"T\r\n\xFE One item\r\n  goes on\r\n  \xFE nested\r\n\xFE Two\r\n- Three\r\n",
       "<h1>T</h1>\n<ul>\n<li>One item goes on\n<ul>\n<li>nested</li>\n</ul>\n</li>\n"
       "<li>Two</li>\n<li>Three</li>\n</ul>\n"},
      // Lines the screen broke join; the author's breaks stay; a hyphen's line joins closely.
      {"T\r\nThe quick brown fox jumps over the\r\nlazy dog and runs far away from\r\nhere.\r\n"
       "\r\nShort.\r\nAlso short.\r\n",
       "<h1>T</h1>\n<p>The quick brown fox jumps over the lazy dog and runs far away from "
       "here.</p>\n<p>Short.<br>\nAlso short.</p>\n"},
      {"T\r\nA well-\r\n  known word fills this line up to the end.\r\n",
       "<h1>T</h1>\n<p>A well-known word fills this line up to the end.</p>\n"},
      {"T\r\nA well- \r\nknown word fills this line up to the end.\r\n",
       "<h1>T</h1>\n<p>A well-known word fills this line up to the end.</p>\n"},
      // Every blank of help text at a line's start goes, a no-break space too, and those at its
      // end where a word broken at its hyphen goes on.
      {"T\r\nThe quick brown fox jumps over the\r\n\xFF lazy dog and runs far away from\r\n"
       "\xFFhere.\r\n",
       "<h1>T</h1>\n<p>The quick brown fox jumps over the lazy dog and runs far away from "
       "here.</p>\n"},
      {"T\r\nA well-\xFF\r\n\xFFknown word fills this line up to the end.\r\n",
       "<h1>T</h1>\n<p>A well-known word fills this line up to the end.</p>\n"},
      // Columns aligned by blanks are a table; the box piece under them is no row of it.
      {"T\r\nName      Value\r\nFirst     1\r\n\xB3 x \xB3\r\n",
       "<h1>T</h1>\n" + table + "<tbody>\n<tr><td>Name</td><td>Value</td></tr>\n" +
           "<tr><td>First</td><td>1</td></tr>\n</tbody>\n</table></div>\n" + layout +
           "\xE2\x94\x82 x \xE2\x94\x82</pre>\n"},
      // A cell's parts join as a paragraph's lines do: at a hyphen directly, after a short line
      // on a line of their own; a column with no part in a row is an empty cell.
      {"T\r\n Key \xB3 With the mouse       \xB3 What it does\r\n" + rule +
           " F1  \xB3 Click the well-      \xB3 Opens it.\r\n"
           "     \xB3 known button         \xB3 Short.\r\n"
           "     \xB3                      \xB3 A longer line here\r\n"
           " F3  \xB3                      \xB3 Nothing\r\n",
       "<h1>T</h1>\n" + table +
           "<thead>\n<tr><th scope=\"col\">Key</th><th scope=\"col\">With the mouse</th>"
           "<th scope=\"col\">What it does</th></tr>\n</thead>\n<tbody>\n"
           "<tr><td>F1</td><td>Click the well-known button</td>"
           "<td>Opens it.<br>Short.<br>A longer line here</td></tr>\n"
           "<tr><td>F3</td><td></td><td>Nothing</td></tr>\n</tbody>\n</table></div>\n"},
      // Each table of a text has its own cells, a link in one of them too.
      {"T\r\nF1  Help\r\nF2  Save\r\n\r\nAnd these keys as well.\r\n\r\nUp      Line    \x02"
       "Back\x02\r\nDown    Page    Next\r\n",
       "<h1>T</h1>\n" + table +
           "<tbody>\n<tr><td>F1</td><td>Help</td></tr>\n<tr><td>F2</td><td>Save</td></tr>\n"
           "</tbody>\n</table></div>\n<p>And these keys as well.</p>\n" +
           table + "<tbody>\n<tr><td>Up</td><td>Line</td><td>" + target +
           "Back</a></td></tr>\n<tr><td>Down</td><td>Page</td><td>Next</td></tr>\n</tbody>\n"
           "</table></div>\n"},
      // A numbered list starts at its first number; a level of numbers in it is a list of its
      // own numbers, one of bullets a bulleted list.
      {"T\r\nSteps to take\r\n4. Open\r\n5. Save\r\n",
       "<h1>T</h1>\n<p>Steps to take</p>\n<ol start=\"4\">\n<li>Open</li>\n<li>Save</li>\n</ol>\n"},
      {"T\r\n1. Open\r\n   3. a file\r\n   4. a window\r\n      \xFE at once\r\n2. Close\r\n",
       "<h1>T</h1>\n<ol>\n<li>Open\n<ol start=\"3\">\n<li>a file</li>\n<li>a window\n<ul>\n"
       "<li>at once</li>\n</ul>\n</li>\n</ol>\n</li>\n<li>Close</li>\n</ol>\n"},
      {"T\r\n\x05"
       "begin end.\x05\r\nAfter\r\n",
       "<h1>T</h1>\n<div class=\"code\"><pre tabindex=\"0\"><code><span class=\"kw\">begin</span> "
       "<span class=\"kw\">end</span>." +
           copy + "<p>After</p>\n"},
      // A lone CR in code ends its line; the end mark in an unclosed example shows, as in
      // every other format.
      {"T\r\n\x05X;\rY;\x05\r\n",
       "<h1>T</h1>\n<div class=\"code\"><pre tabindex=\"0\"><code>X;\nY;" + copy},
      {"T\r\n\x05WriteLn;\x01 more\r\n",
       "<h1>T</h1>\n<div class=\"code\"><pre tabindex=\"0\"><code>WriteLn;\xE2\x98\xBA more\n" +
           copy},
      // Odd text: a lone CR ends a line, an over-long heading is cut and the rest goes on in
      // the body, a topic without heading or tag is named by its number.
      {"T\rone\r\rtwo\r\n", "<h1>T</h1>\n<p>one</p>\n<p>two</p>\n"},
      {a125 + " rest of line\r\nBody\r\n",
       "<h1>" + std::string(120, 'a') + "</h1>\n<p>aaaaa rest of line Body</p>\n"},
      {"\xC4\xC4\xC4\r\n",
       "<h1>Topic 0x0000</h1>\n" + layout + "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80</pre>\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FlowMain(row.text, {1, 1}), row.html) << row.text;
    SCOPED_TRACE(row.text);
    ExpectEveryCharacterShown(OneTopic(row.text, {1, 1}).Build());
  }
}

// The shapes of real screens that read as text, each as the element it means, in one help file.
TEST(SiteFlow, ScreenShapesAreTheElementsTheyMean) {
  const std::map<std::string_view, std::string> expected = {
      {"menu path in a sentence",
       "<h1>Menus</h1>\n<p>Choose Tools\xE2\x94\x82Options to change the colours.</p>\n"},
      {"menu path as the title",
       "<h1>Tools\xE2\x94\x82Options</h1>\n<p>Changes the colours.</p>\n"},
      {"menu path as a section", "<h1>Menus</h1>\n" +
                                     Heading("h2", "file-open", "File \xE2\x94\x82 Open") +
                                     "\n<p>Opens a file.</p>\n"},
      {"bars that line up",
       "<h1>Keys</h1>\n<pre class=\"layout\" tabindex=\"0\">Key \xE2\x94\x82 Does\nF1  "
       "\xE2\x94\x82 Help</pre>\n"},
      {"blanks doubled", "<h1>Leaving</h1>\n<p>Use the  Exit  procedure, or   Halt.</p>\n"},
      {"emphasis padded", "<h1>Halting</h1>\n<p>Call  <em>Halt</em>  to stop the program.</p>\n"},
      {"columns of two blanks",
       "<h1>Keys</h1>\n<div class=\"table\" tabindex=\"0\"><table>\n<tbody>\n"
       "<tr><td>F1</td><td>Help</td></tr>\n<tr><td>F2</td><td>Save</td></tr>\n</tbody>\n"
       "</table></div>\n"},
      {"list box picture",
       "<pre class=\"layout\" "
       "tabindex=\"0\">"
       "\xE2\x94\x8C\xE2\x94\x80Name\xE2\x94\x80\xE2\x94\x80Size\xE2\x94\x80\xE2\x94\x90\n\xE2\x94"
       "\x82          "
       "\xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2"
       "\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98</pre>\n<h1>The file "
       "list</h1>\n<p>Shows the files.</p>\n"},
      {"dialog picture",
       "<pre class=\"layout\" tabindex=\"0\">\xE2\x95\x94\xE2\x95\x90 Open "
       "\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91 [X] Read \xE2\x95\x91\n\xE2\x95\x91 [ OK ]   "
       "\xE2\x95\x91\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D</pre>\n<h1>The Open "
       "dialog</h1>\n<p>Opens a file.</p>\n"},
      {"title box", "<h1>Name</h1>\n<p>Body.</p>\n"},
      {"program",
       "<h1>DEMO.PAS</h1>\n<div class=\"code\"><pre tabindex=\"0\"><code><span "
       "class=\"co\">{DEMO.PAS}</span>\n<span class=\"kw\">uses</span> Crt;\n<span "
       "class=\"kw\">var</span> I: Integer;\n<span class=\"kw\">begin</span>\n  <span "
       "class=\"kw\">for</span> I := <span class=\"nu\">1</span> <span class=\"kw\">to</span> "
       "<span class=\"nu\">3</span> <span class=\"kw\">do</span> WriteLn(<span class=\"st\">'Line "
       "'</span>, I);\n<span class=\"kw\">end</span>.</code></pre><button type=\"button\" "
       "class=\"copy\" hidden>Copy</button></div>\n"},
      {"program under a title",
       "<h1>Example</h1>\n<div class=\"code\"><pre tabindex=\"0\"><code><span "
       "class=\"kw\">program</span> Demo;\n<span class=\"kw\">uses</span> Crt;\n<span "
       "class=\"kw\">var</span> I: Integer;\n<span class=\"kw\">begin</span>\n  <span "
       "class=\"kw\">for</span> I := <span class=\"nu\">1</span> <span class=\"kw\">to</span> "
       "<span class=\"nu\">3</span> <span class=\"kw\">do</span> WriteLn(<span class=\"st\">'Line "
       "'</span>, I);\n<span class=\"kw\">end</span>.</code></pre><button type=\"button\" "
       "class=\"copy\" hidden>Copy</button></div>\n"},
      {"program unfinished", "<h1>Example</h1>\n<p>program Demo;<br>\nbegin</p>\n"},
      {"first line runs on",
       "<h1>The panel lists every open file with its</h1>\n<p>The panel lists every open file with "
       "its size and the time it was saved. When the panel has the <a "
       "href=\"0012.html\">focus</a>, the chosen file is drawn in the selection colour.</p>\n"},
      {"title over a small letter",
       "<h1>Division durch Null (Laufzeitfehler 200)</h1>\n<p>wird gemeldet, wenn ein Programm "
       "eine Zahl durch null teilt, ganz gleich wie.</p>\n"},
      {"half-block rule over the title", "<h1>Rules</h1>\n<p>Body text.</p>\n"},
      {"label under the title",
       "<h1>Notes</h1>\n" + Heading("h2", "note", "Note:") + "\n<p>Read this first.</p>\n"},
      {"narrow paragraph beside a wide one",
       "<h1>Panel</h1>\n<p>A help text wrapped for the full screen fills its lines up to the last "
       "column, so that each line but the last runs on into the next one, as here.</p>\n" +
           Heading("h2", "details", "Details:") +
           "\n<p>The panel lists every open file with its size and the "
           "time it was saved. When the panel has the <a href=\"0012.html\">focus</a>, the chosen "
           "file "
           "is drawn in the selection colour.</p>\n"},
  };
  const tph::Bytes bytes = tph::ScreenShapesHelpFile();
  const Site site(bytes);
  ASSERT_TRUE(site.output.opened);
  ExpectShapes(site, tph::ScreenShapes(), expected);
  ExpectEveryCharacterShown(bytes);
}

// Tables and numbered lists, each beside a case against it, as the elements they mean.
TEST(SiteFlow, TableShapesAreTheElementsTheyMean) {
  const std::string table = "<div class=\"table\" tabindex=\"0\"><table>\n";
  const std::string end = "</tbody>\n</table></div>\n";
  const auto head = [](std::initializer_list<std::string_view> cells) {
    std::string row = "<thead>\n<tr>";
    for (const std::string_view cell : cells)
      row.append("<th scope=\"col\">").append(cell).append("</th>");
    return row + "</tr>\n</thead>\n";
  };
  const std::map<std::string_view, std::string> expected = {
      {"grid", "<h1>Keys</h1>\n" + table + head({"Key", "With the mouse", "What it does"}) +
                   "<tbody>\n<tr><td>Ctrl+K</td><td>Click the K button in the frame</td>"
                   "<td>Marks the current line</td></tr>\n<tr><td>Ctrl+U</td><td>Click <a "
                   "href=\"000A.html\">U</a></td><td>Undoes the last edit</td></tr>\n" +
                   end},
      {"grid in a frame", "<h1>Errors</h1>\n" + table + head({"No", "Text"}) +
                              "<tbody>\n<tr><td>2</td><td>Gone</td></tr>\n"
                              "<tr><td>3</td><td>Bad</td></tr>\n" +
                              end},
      {"aligned columns",
       "<h1>Strings</h1>\n" + table +
           "<tbody>\n<tr><td>Trim</td><td>Function</td><td>Removes the blanks around a "
           "string.</td></tr>\n<tr><td>Pad</td><td>Function</td><td>Fills a string to a "
           "length.</td></tr>\n" +
           end},
      {"aligned under an underline", "<h1>Kinds</h1>\n" + table + head({"Name", "Kind"}) +
                                         "<tbody>\n<tr><td>Trim</td><td>Function</td></tr>\n"
                                         "<tr><td>Pad</td><td>Function</td></tr>\n" +
                                         end},
      {"wide grid",
       "<h1>Codes</h1>\n" + table +
           head({"Code", "Name of the error", "Where it is reported", "What to do about it"}) +
           "<tbody>\n<tr><td>150</td><td>Disk is write-protected</td><td>When a file is "
           "written</td><td>Remove the write protection</td></tr>\n<tr><td>152</td><td>Drive not "
           "ready</td><td>When a drive is read</td><td>Close the drive's door</td></tr>\n" +
           end},
      {"pipe in a cell", "<h1>Operators</h1>\n" + table +
                             "<tbody>\n<tr><td>Sign</td><td>Means</td></tr>\n"
                             "<tr><td>a|b</td><td>either</td></tr>\n"
                             "<tr><td>a&amp;b</td><td>both</td></tr>\n" +
                             end},
      {"code with aligned comments",
       "<h1>Example</h1>\n<pre class=\"layout\" tabindex=\"0\">  X := 1;      { the first }\n"
       "  Y := X;      { the second }</pre>\n"},
      {"grid without a rule",
       "<h1>Keys</h1>\n<pre class=\"layout\" tabindex=\"0\"> Key \xE2\x94\x82 Does\n F1  "
       "\xE2\x94\x82 Help\n F2  \xE2\x94\x82 Save</pre>\n"},
      {"numbered list",
       "<h1>Steps</h1>\n<ol>\n<li>Open the file.</li>\n<li>Save it under a new name:\n<ul>\n"
       "<li>as text</li>\n<li>as code</li>\n</ul>\n</li>\n<li>Close it.</li>\n</ol>\n"},
      {"numbers out of sequence", "<h1>Steps</h1>\n<p>1. Open the file.<br>\n3. Close it.</p>\n"},
  };
  const tph::Bytes bytes = tph::TableShapesHelpFile();
  const Site site(bytes);
  ASSERT_TRUE(site.output.opened);
  ExpectShapes(site, tph::TableShapes(), expected);
  ExpectEveryCharacterShown(bytes);
  // Cells are words of the search text apart, rows too; the bars between them are drawing.
  const nlohmann::json docs = site.SearchData()["docs"];
  EXPECT_EQ(docs[0]["x"],
            "Key With the mouse What it does Ctrl+K Click the K button in the frame Marks the "
            "current line Ctrl+U Click U Undoes the last edit ");
  EXPECT_EQ(docs[1]["x"], "No Text 2 Gone 3 Bad ");
}

// Over the example manual (its topic on how topics are laid out holds every block shape) and
// a few hundred topics of every shape drawn at random.
TEST(SiteFlow, EveryCharacterOfATopicIsOnItsPage) {
  ExpectEveryCharacterShown(tph::ToBytes(ReadFile(HELPFORGE_EXAMPLE)));
  ExpectEveryCharacterShown(tph::ShapedHelpFile(tph::RandomShapedTexts(17, 300)));
}

// Where the structure's title is not the heading the facts find (a row of cells), the page's
// title, its h1 and its search document all go by the structure's.
TEST(SiteFlow, ThePageIsNamedByTheTitleOfItsText) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0)});
  file.AddTopic("\xB3 Name  \xBA 0 \xB3\r\n");
  const Site site(file);
  ASSERT_TRUE(site.output.opened);
  const std::string page = site.File("0000.html");
  EXPECT_NE(page.find("<title>Name \xE2\x80\x93 "), std::string::npos) << page;
  EXPECT_NE(page.find("<h1>Name</h1>\n<pre class=\"layout\""), std::string::npos) << page;
  EXPECT_EQ(site.SearchData()["docs"][0]["h"], "Name");
}

// The screen layout is the text preformatted whole, as it was laid out.
TEST(SiteScreen, TheTextIsPreformattedWholeWithTheLineEndAfterCodeKept) {
  HelpFileBuilder builder = SmallGuide();
  const Site site(builder, site::Layout::Screen);
  ASSERT_TRUE(site.output.opened);
  const std::string main = site.Main("0000.html");
  EXPECT_NE(main.find("<h1>The Guide</h1>\n<pre class=\"text\" tabindex=\"0\">\xE2\x95\x94"
                      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91"),
            std::string::npos)
      << main;
  EXPECT_NE(
      main.find("\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D\nCaf\xC3\xA9 <em>here</em>."),
      std::string::npos)
      << main;
  EXPECT_EQ(main.find("<p>"), std::string::npos);
  // A browser drops the line end right after <pre>: the one that follows the code is doubled.
  const std::string code =
      FlowMain("T\r\n\x05WriteLn;\x05\r\n\r\nAfter\r\n", {}, site::Layout::Screen);
  EXPECT_NE(code.find("</div>\n<pre class=\"text\" tabindex=\"0\">\n\n\nAfter\n</pre>"),
            std::string::npos)
      << code;
}

// Line ends and blank lines as the structure reads them, in the one <pre> of the text: a lone
// CR ends a line as CR LF and LF do, also where a marker follows it.
TEST(SiteScreen, EveryLineEndOfHelpTextEndsALine) {
  struct Row {
    std::string text;
    std::string pre;  // the <pre> of the text
  };
  const std::string pre = "<pre class=\"text\" tabindex=\"0\">";
  const std::vector<Row> rows = {
      {"T\r\none\rtwo\r\n", pre + "one\ntwo\n</pre>"},
      {"T\r\none\r\rtwo\nthree\r\n", pre + "one\n\ntwo\nthree\n</pre>"},
      {"T\r\none\r\x02two\x02\r\n", pre + "one\n<a href=\"0001.html\">two</a>\n</pre>"},
      // The blank lines under the heading go, those of blanks too; the next line's
      // indentation stays.
      {"T\r\n\r\n \t\xFF\r\r\n  one\r\n", pre + "  one\n</pre>"},
  };
  for (const Row& row : rows) {
    const std::string main = FlowMain(row.text, {1}, site::Layout::Screen);
    EXPECT_NE(main.find(row.pre), std::string::npos) << row.text << "\n" << main;
  }
}

}  // namespace
}  // namespace helpforge
