/*
 * Builds the expected HTML by joining fixed literals with the caller's strings. Both page kinds
 * start with PageHead and show TitleCell in their header table; the entries of an index page are
 * put together by the caller from the section, group and link helpers. Nothing is escaped, so
 * arguments must already be HTML, and every space and CRLF in the literals is part of the expected
 * page.
 */
#include "testsupport/classic_pages.h"

namespace helpforge::classic {
namespace {

// The head of every page up to the header table, for the text of its title element.
std::string PageHead(std::string_view titleElement) {
  // Adjacent literals join without a break, so the whole style element stands on one line.
  return "<html>\r\n<head><title>" + std::string(titleElement) +
         "</title>\r\n"
         "<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">\r\n"
         "<style type=\"text/css\"><!--"
         "a:hover {background-color: #000090; color: #ffff00; text-decoration: none}"
         "--></style></head>\r\n"
         "<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
         "vlink=\"#d0ff00\">\r\n";
}

// A title "Guide" with the file "GUIDE.TPH" is shown as "Guide (GUIDE.TPH)".
std::string TitleCell(std::string_view title, std::string_view file) {
  return "<td width=\"33%\"><center><b>" + std::string(title) + " (" + std::string(file) +
         ")</b></center></td>\r\n";
}

}  // namespace

std::string TopicPage(std::string_view title, std::string_view file, std::string_view topic,
                      std::string_view text) {
  // For "Guide" and topic "0012" the title element reads "Guide - 0012". The text runs straight
  // into the closing tag, so it has to bring its own last line break.
  return PageHead(std::string(title) + " - " + std::string(topic)) +
         "<table width=\"100%\" border=\"1\"><tr>" + TitleCell(title, file) +
         "<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>\r\n"
         "<td><center><i>" +
         std::string(topic) + "</i></center></td>\r\n</tr></table>\r\n<pre>\r\n" +
         std::string(text) + "</pre></body>\r\n</html>\r\n";
}

std::string IndexPage(std::string_view title, std::string_view file, std::string_view entries) {
  std::string letters;
  // The links lead to the anchors IndexSection sets. All 26 letters are listed, even those for
  // which `entries` has no section.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string l(1, letter);
    letters += "<td><a href=\"#" + l + "\"><code>&nbsp;<b>" + l + "</b>&nbsp;</code></td>\r\n";
  }
  return PageHead(std::string(title) + " - Index") + "<a name=\"@\"></a>\r\n" +
         "<table width=\"100%\" border=\"1\"><tr><td><table width=\"100%\" border=\"0\"><tr>\r\n"
         "<td>" +
         TitleCell(title, file) +
         "</td><td align=\"right\">&nbsp;generated with Morvane's Helpforge "
         "Converter&nbsp;</td></tr></table></tr><tr>\r\n"
         "<td><table width=\"100%\" border=\"0\"><tr>\r\n" +
         letters + "</tr></table></td></tr></table>\r\n" +
         "<pre><font size=\"+2\"><b>Turbo Help Index</b></font>\r\n\r\n" + std::string(entries) +
         "</pre></body>\r\n</html>\r\n";
}

// Starts with two line breaks and ends with none: what follows the heading continues on its line.
std::string IndexSection(char letter) {
  const std::string l(1, letter);
  return "\r\n\r\n<table width=\"100%\" border=\"0\"><tr><td width=\"10%\"><font size=\"+2\" "
         "color=\"#000000\"><b><a name=\"" +
         l + "\"><code>- " + l +
         " -</code></a></b></font></td><td width=\"85%\"></td><td><a "
         "href=\"index.html\">Top</a></td></tr></table>";
}

// The extension is added here, so "0012" links to "0012.html".
std::string IndexLink(std::string_view page, std::string_view text) {
  return "<a href=\"" + std::string(page) + ".html\">" + std::string(text) + "</a>\r\n";
}

std::string IndexGroupHeading(std::string_view keyword) {
  return "<font color=\"#ffffff\"><b>" + std::string(keyword) + "</b></font><ul>";
}

}  // namespace helpforge::classic
