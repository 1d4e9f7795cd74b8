// The search data: one JavaScript file that the search box loads by a script element (browsers
// refuse fetch() on file URLs), holding one document per text block (topics that share a block
// share one document, so their text is indexed once) with its page, name, what tells it apart
// from another of that name, keywords and text.
// The browser builds the search index from it when the box is first focused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "site/page_frame.h"
#include "writing/shared.h"

namespace helpforge::site {

class SearchData {
 public:
  SearchData(const SiteContext& site, output::File& out);

  // The document of `topic`'s block, under the name its page has; `text` is its text as
  // `SiteText::AppendSearchText` makes it, taken over. The texts of its links go with it, each
  // after the number of the topic it leads to (`"o": [26, "150 Table overflow", …]`), for the
  // script to give to the documents they lead to: nothing need wait for the end of the run.
  void Add(const document::Topic& topic, const std::string& heading, std::string&& text);
  void End();

 private:
  // The file is opened with its first document, after the first page: a directory that could
  // not be made is then told at the first page's open, as for every format.
  void Begin();

  const SiteContext& site_;
  output::File& out_;
  bool begun_ = false;
  writing::KeywordsByTopic keywords_;
  // What tells a document's topic apart from another of the same name in the file, where one
  // has it: the hit's title shows it beside the heading, which alone is searched.
  std::unordered_map<std::uint16_t, std::string> distinctions_;
  bool first_ = true;
};

// A JSON text made safe inside a script file: "<" (so no "</script>" or "<!--" can appear),
// U+2028 and U+2029 (line ends to older JavaScript) as \u escapes. JSON allows those escapes
// wherever the characters can stand, which is only inside strings.
std::string ScriptSafe(std::string json);

}  // namespace helpforge::site
