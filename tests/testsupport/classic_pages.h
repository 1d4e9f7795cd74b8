// The classic topic and index pages as the page layout gives them, for the tests that compare
// what is written with whole expected pages: the pieces a test fills in are its arguments, and
// everything else is the fixed layout, written out once here.
#pragma once

#include <string>
#include <string_view>

namespace helpforge::classic {

// A topic page: `title` and `file` as shown in the header, `topic` the four hexadecimal
// digits, `text` the page's body between <pre> and </pre>.
std::string TopicPage(std::string_view title, std::string_view file, std::string_view topic,
                      std::string_view text);

// The index page, with the letter bar A to Z and `entries` after the heading.
std::string IndexPage(std::string_view title, std::string_view file, std::string_view entries);

// The heading of the index section of `letter`, with its link to the top.
std::string IndexSection(char letter);

// One line of the index: a link to the page `page` (four hexadecimal digits) named `text`.
std::string IndexLink(std::string_view page, std::string_view text);

// The heading of a group of index entries sharing `keyword`; the group ends with "</ul>".
std::string IndexGroupHeading(std::string_view keyword);

// What a code example of a topic text opens and closes with around the renderer's output.
inline const std::string kCodeTable =
    "\r\n<table width=\"100%\" bgcolor=\"#00007f\" ><tr><td><font color=\"#ffff00\"><pre>\r\n";
inline const std::string kCodeTableEnd = "</font></td></tr></table>";

}  // namespace helpforge::classic
