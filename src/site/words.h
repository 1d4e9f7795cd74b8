// Every word the site's pages say of their own, in each language the site speaks: one table,
// so that a page never mixes two. A new word is a member here and one line in each language's
// table; the script's words are in the same way a table of its own (assets/site.js).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace helpforge::site {

// HTML text (or an attribute value: none holds a quote, '<' or '&'). Where a word takes
// values, "{}" stands for each in turn.
struct Words {
  std::string_view skipToText;
  std::string_view siteNavigation;  // the header's navigation, for a screen reader
  std::string_view contents;        // the page and its link
  std::string_view index;
  std::string_view searchPlaceholder;
  std::string_view searchLabel;  // {} the help file's title
  std::string_view footer;       // {} the search library's licence, as a link
  std::string_view licence;
  std::string_view startHere;  // the start page's links to the help's welcome and contents
  std::string_view indexLead;  // {} the contents page, as a link
  std::string_view contentsLink;
  std::string_view filterTopics;  // the contents page's filter box
  std::string_view keywords;
  std::string_view noKeywords;
  std::string_view letters;            // the letter bar, for a screen reader
  std::string_view search;             // the search page
  std::string_view searchNeedsScript;  // {} the index, {} the contents, each as a link
  std::string_view indexLink;
  std::string_view copy;
  std::string_view linkedFrom;
  std::string_view andMore;  // {} how many more pages
  // A shelf of help files: its title and the link to it from its help files' pages, its search
  // box, its start page and what its search page says without script.
  std::string_view shelf;
  std::string_view searchShelf;
  std::string_view shelfLead;
  std::string_view oneTopic;
  std::string_view topics;  // {} how many
  std::string_view shelfLink;
  std::string_view shelfNeedsScript;  // {} the start page, as a link
  // Moving from topic to topic in the contents' order: the pager's name for a screen reader,
  // its links ({} the topic's name, or the contents'), and the name of a heading's own link
  // ({} the heading).
  std::string_view pager;
  std::string_view previous;
  std::string_view next;
  std::string_view up;
  std::string_view headingLink;
  // Beside a topic's number where nothing else names it ("Topic 0x001A") or, in parentheses,
  // tells it apart from another of its name ("topic 0x001A").
  std::string_view topicName;
  std::string_view topicDistinction;
};

// The words of the language `tag` names ("de", "de-AT": a tag in its usual case), English for
// a language the site does not speak.
const Words& WordsFor(std::string_view tag);

// `pattern` with each "{}" replaced by the next of `values`.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace helpforge::site
