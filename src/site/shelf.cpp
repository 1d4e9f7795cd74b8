// A shelf of help files: each help file's site in a directory of its own (written by the site
// writer, told it stands on a shelf), and at the top what joins them: a start page that lists
// them, a search page, the list of their directories that the search loads each one's search
// data by, and the script, style and search library that every page of every file shares.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "markup/html_escape.h"
#include "site/page_frame.h"
#include "site/search_data.h"
#include "site/site.h"

namespace helpforge::site {
namespace {

// A directory's name as one segment of a link: the name comes from an input file's name, which
// may hold any character a file system allows but the separators.
std::string LinkSegment(std::string_view name) {
  constexpr std::string_view Hex = "0123456789ABCDEF";
  std::string segment;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      segment.push_back(c);
    } else {
      segment.push_back('%');
      segment.push_back(Hex[byte >> 4]);
      segment.push_back(Hex[byte & 0xF]);
    }
  }
  return segment;
}

// Every help file's language where they agree, else English, which the site speaks whatever
// the files do.
std::string ShelfLanguage(const std::vector<ShelfEntry>& entries, std::string_view given) {
  if (!given.empty()) return std::string(given);
  const bool agree =
      !entries.empty() && std::all_of(entries.begin(), entries.end(), [&](const ShelfEntry& e) {
        return e.language == entries.front().language;
      });
  return agree ? entries.front().language : "en";
}

void WriteStartPage(output::File& out, const Frame& frame, const std::vector<ShelfEntry>& entries) {
  const Words& words = frame.words;
  out.Open(IndexPage);
  WritePageStart(out, frame, "");
  out.Add({"<h1>", words.shelf, "</h1>\n<p class=\"lead\">", words.shelfLead, "</p>\n"});
  out.Add("<ol class=\"contents shelf\">\n");
  for (const ShelfEntry& entry : entries) {
    const std::string count = entry.topics == 1
                                  ? std::string(words.oneTopic)
                                  : Fill(words.topics, {std::to_string(entry.topics)});
    out.Add({"<li><a href=\"", markup::HtmlAttribute(LinkSegment(entry.directory)), "/", IndexPage,
             "\">", markup::HtmlText(entry.title), "</a> <span class=\"count\">(", count,
             ")</span></li>\n"});
  }
  out.Add("</ol>\n");
  WritePageEnd(out, frame);
  out.Close();
}

// The directories in the shelf's order: a hit names its file by the title in that file's own
// search data, and links into its directory.
void WriteShelfList(output::File& out, const std::vector<ShelfEntry>& entries) {
  nlohmann::json directories = nlohmann::json::array();
  for (const ShelfEntry& entry : entries)
    directories.push_back(entry.directory);
  out.Open(ShelfListFile);
  out.Add({"self.helpforgeShelf = {\"directories\": ",
           ScriptSafe(directories.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
           "};\n"});
  out.Close();
}

}  // namespace

std::size_t WriteShelf(output::Sink& sink, const std::vector<ShelfEntry>& entries,
                       std::string_view language) {
  const std::string tag = ShelfLanguage(entries, language);
  const Frame frame(WordsFor(tag).shelf, tag, Frame::Place::ShelfStart);
  output::File out(sink);
  WriteStartPage(out, frame, entries);
  const std::string start = Fill("<a href=\"{}\">{}</a>", {IndexPage, frame.words.shelfLink});
  WriteSearchPage(out, frame, Fill(frame.words.shelfNeedsScript, {start}));
  WriteShelfList(out, entries);
  WriteAssets(out);
  return out.FilesWritten();
}

}  // namespace helpforge::site
