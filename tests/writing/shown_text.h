// What every format but the classic pages must show of a topic, worked out from the model and
// its structure, and what a reader sees of an HTML page: the tests of the site and of Markdown
// hold their output against the same expectation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace helpforge::shown {

// White space collapsed to single blanks: reflowed text keeps its words, not its line ends or
// indentation.
std::string Collapsed(std::string_view text);

// What a reader must find of a topic, in order: its title, or the name it goes by without one,
// then every character of its text but what its structure lets a writer drop (the frame, rule
// and underline lines drawn around headings, the bullets that became list markup, the frame
// signs around a heading), code examples and declarations as their exact text.
struct ShownText {
  std::string title;
  std::string all;  // UTF-8, blocks on lines of their own, the title first
  // The same with the title where it stands in the text, after the drawings before it (a page
  // that shows the text in its order).
  std::string textOrder;
  std::vector<std::string> pascal;  // declarations and code examples, LF line ends
  std::vector<int> levels;          // of the headings
};
ShownText ShownTextOf(const document::HelpFile& file, const document::Topic& topic,
                      std::uint16_t number);

// A code example's exact text with LF line ends, ending in one.
std::string ExactLines(const CodePage& codePage, const document::Topic& topic,
                       const document::CodeExample& example);

// What a topic page of the site shows of its topic: <main> up to the pages that link there.
std::string_view SiteTopicOf(std::string_view page);

// HTML as a browser lays it out in lines, each line's text with the tags taken out and the
// entities read: a line ends at the edge of a block element and at <br>, and inside <pre> at
// a line end, which elsewhere is a blank. A button's label is no text of the page.
std::vector<std::string> HtmlLines(std::string_view html);

}  // namespace helpforge::shown
