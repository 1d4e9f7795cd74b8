// What every file and page of the site shares: the text of help-file bytes as the site writes
// it, the facts of the whole site worked out once, and the frame of every page (head, header
// with the search box, footer).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "document/facts.h"
#include "document/structure.h"
#include "document/text_cache.h"
#include "output/sink.h"
#include "site/site.h"
#include "site/words.h"
#include "writing/contents_order.h"
#include "writing/names.h"
#include "writing/start_topics.h"

namespace helpforge::site {

// Help-file bytes as the site writes them: each byte's character through the file's code page,
// as HTML text (with '&', '<' and '>' as entities; CR gives nothing, the site's line ends being
// LF) or as plain UTF-8 for the search data. Worked out once per run as tables of 256 entries;
// runs of bytes that stand for themselves (most of any text) are copied whole.
class SiteText {
 public:
  static constexpr std::size_t SearchWordLength = 64;

  explicit SiteText(const CodePage& codePage);
  std::string_view Html(std::uint8_t byte) const {
    return std::string_view(html_[byte].chars.data(), html_[byte].length);
  }
  void AppendHtml(std::string& out, std::string_view bytes) const;
  // A piece of a code example's exact text, `following` the byte after it (0 at the end): byte
  // 0 and the end mark show as the code page's characters, as the other formats show them,
  // and a lone CR ends a line.
  void AppendCodeHtml(std::string& out, std::string_view bytes, char following) const;
  std::string Html(std::string_view bytes) const;
  // The same text for the search data: plain UTF-8 (the JSON writer escapes it), where a run
  // of white space and frame characters (box drawing, blocks, shapes) is one space, so that
  // snippets read as prose and diagrams add no words. A word is kept to its first
  // `SearchWordLength` characters: no one searches for more, and a run of one letter that a
  // few bits of the file repeat thousands of times then costs the search data little.
  void AppendSearchText(std::string& out, std::string_view bytes) const;

 private:
  struct Text {
    std::array<char, 8> chars{};
    std::uint8_t length = 0;
  };
  enum class Kind : std::uint8_t { Nothing, Blank, Itself, Other };
  std::array<Text, 256> html_{};
  std::array<Text, 2> codeHtml_{};  // of bytes 0 and 1 in code
  std::array<Text, 256> plain_{};
  std::array<Kind, 256> htmlKind_{};    // Itself, or another text in `html_`
  std::array<Kind, 256> codeKind_{};    // the same in code, where bytes 0 and 1 are Nothing
  std::array<Kind, 256> searchKind_{};  // any of the four, for the search text
};

// What the frame of every page of one site says, and where the site stands: alone, or as one
// help file's directory of a shelf (shelf.h), or the shelf's own top.
struct Frame {
  enum class Place : std::uint8_t {
    Alone,
    ShelfFile,   // the files every page shares are one directory up; the shelf's start links it
    ShelfStart,  // no contents or index of its own
  };
  Frame(std::string_view title, std::string_view languageTag, Place where);

  std::string title;           // the site's title (UTF-8)
  std::string titleHtml;       // and as HTML text
  std::string titleAttribute;  // and as an attribute value
  std::string language;        // the pages' language tag, as an attribute value
  const Words& words;          // the site's own words in it
  Place place;
  std::string_view root;  // the way from a page to the shared files: "" or "../"
};

// The topic pages in the order the contents page lists them; a reader moves from page to page
// in it.
using writing::ContentsOrder;

// The whole site's shared facts and texts.
struct SiteContext {
  SiteContext(const document::HelpFile& helpFile, const document::Facts& topicFacts,
              std::string_view languageTag, Frame::Place place = Frame::Place::Alone,
              std::string_view title = {});

  const document::HelpFile& file;
  const document::Facts& facts;
  const CodePage& codePage;
  SiteText text;
  Layout layout = Layout::Flow;
  writing::TopicNames names;  // the groups, worked out once for every page
  ContentsOrder order;
  writing::Start start;  // the help's contents and welcome topics
  Frame frame;
};

// A topic's name where a page lists it or heads it: its heading, else its tag's name, else
// "Topic 0x001A" in the site's words (UTF-8).
std::string TopicName(const SiteContext& site, std::uint16_t topic);

// Whether the search data holds `topic`'s document: the first topic of each text block, since
// topics that share one share its text.
bool IndexedTopic(const document::Facts& facts, std::uint16_t topic);

// A topic's page, "001A.html": the classic pages' names, so links and bookmarks carry over.
std::string PageName(std::uint16_t topic);

// From the doctype to the opening of <main>; `pageTitleHtml` is the first part of the <title>
// (escaped already), before the help file's title; empty, the site's title alone. `headHtml`
// ends the head.
void WritePageStart(output::File& out, const Frame& frame, std::string_view pageTitleHtml,
                    std::string_view headHtml = {});
// From the end of <main> to the end of the document.
void WritePageEnd(output::File& out, const Frame& frame);
inline void WritePageStart(output::File& out, const SiteContext& site,
                           std::string_view pageTitleHtml, std::string_view headHtml = {}) {
  WritePageStart(out, site.frame, pageTitleHtml, headHtml);
}
// The link a reader copies beside a heading of that id, named by the heading's text (UTF-8).
std::string HeadingLink(const Words& words, std::string_view id, std::string_view heading);
inline void WritePageEnd(output::File& out, const SiteContext& site) {
  WritePageEnd(out, site.frame);
}

// The site's own fixed names.
inline constexpr std::string_view IndexPage = "index.html";
inline constexpr std::string_view ContentsPage = "contents.html";
inline constexpr std::string_view SearchPage = "search.html";
inline constexpr std::string_view SearchDataFile = "search-data.js";
// A shelf's list of its help files, for the search (shelf.cpp).
inline constexpr std::string_view ShelfListFile = "shelf.js";

// The search page, whose results are the script's work; `fallbackHtml` says what works
// without it.
void WriteSearchPage(output::File& out, const Frame& frame, std::string_view fallbackHtml);
// Every file of `Assets`, each under its own name.
void WriteAssets(output::File& out);

// A topic's page; returns the name that heads it (UTF-8): in the flow layout the title of its
// text where it has one, else `TopicName`. Where `searchText` is given, the topic's text goes
// there too, as the search data wants it, from the same walk. `structure` is the topic's, as
// the flow layout shows it (the screen layout needs none).
std::string WriteTopicPage(output::File& out, const SiteContext& site, const document::Topic& topic,
                           const document::Structure& structure, std::string* searchText);

// The start page: the help's own start topics, then the keyword index in the file's order, with
// its letter bar.
void WriteIndexPage(output::File& out, const SiteContext& site);

}  // namespace helpforge::site
