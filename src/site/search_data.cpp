#include "site/search_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "document/linked_text.h"
#include "text/utf8.h"
#include "writing/body_words.h"
#include "writing/shared.h"

namespace helpforge::site {
namespace {

std::string Dump(const nlohmann::json& value) {
  // The texts are UTF-8 from the code page's table and the title's cleaning; a byte that
  // is none anyway becomes U+FFFD rather than stopping the run.
  return ScriptSafe(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The search text is printable UTF-8 and single spaces (the code page's rule and the text's
// flattening see to it). Where it holds no quote, backslash or control character, the
// library would write it as it stands between its quotes; it is written so without the
// library's walk over every byte, most of the file being such text. What comes back goes
// between quotes that the caller writes.
std::string DumpText(std::string&& text) {
  if (text::NeedsJsonEscape(text)) {
    const std::string quoted = Dump(nlohmann::json(std::move(text)));
    return quoted.substr(1, quoted.size() - 2);
  }
  return ScriptSafe(std::move(text));
}

}  // namespace

std::string ScriptSafe(std::string json) {
  std::string out;
  std::size_t run = 0;  // where the bytes not yet copied begin
  // Both bytes are rare in text: each is looked for with memchr, not byte by byte.
  std::size_t less = json.find('<');
  std::size_t lead = json.find('\xE2');
  while (less != std::string::npos || lead != std::string::npos) {
    if (less < lead) {
      out.append(json, run, less - run);
      out.append("\\u003c");
      run = less + 1;
      less = json.find('<', run);
      continue;
    }
    const std::string_view three = std::string_view(json).substr(lead, 3);
    if (three == "\xE2\x80\xA8" || three == "\xE2\x80\xA9") {
      out.append(json, run, lead - run);
      out.append(three[2] == '\xA8' ? "\\u2028" : "\\u2029");
      run = lead + 3;
    }
    lead = json.find('\xE2', lead + 1);
  }
  if (run == 0) return json;
  out.append(json, run);
  return out;
}

SearchData::SearchData(const SiteContext& site, output::File& out)
    : site_(site), out_(out), keywords_(site.file.index, site.file.ContextCount()) {
  std::vector<std::uint16_t> documents;
  for (const std::uint16_t topic : site.file.topics) {
    if (IndexedTopic(site.facts, topic)) documents.push_back(topic);
  }
  std::vector<std::string> told = site.names.Distinctions(documents);
  for (std::size_t d = 0; d < documents.size(); ++d) {
    if (!told[d].empty()) distinctions_.emplace(documents[d], std::move(told[d]));
  }
}

void SearchData::Begin() {
  if (begun_) return;
  begun_ = true;
  out_.Open(SearchDataFile);
  out_.Add({"self.helpforgeSearch = {\"title\": ", Dump(site_.frame.title), ", \"docs\": [\n"});
}

void SearchData::Add(const document::Topic& page, const std::string& heading, std::string&& text) {
  Begin();
  const std::uint16_t topic = page.number;
  const writing::BodyFacts body =
      writing::BodyFactsOf(page, site_.codePage, site_.facts.HeadingOf(topic));
  // What the search ranks by beside the words.
  std::string ranking;
  if (!body.terms.empty()) ranking = ", \"t\": " + Dump(nlohmann::json(body.terms));
  // Written by hand, not through the library: a help of many links has tens of thousands.
  std::string links;
  for (const document::LinkedText& link : document::LinkedTexts(page, site_.codePage)) {
    const std::span<const std::uint16_t> block = site_.facts.SameBlock(link.target);
    if (block.empty() || block.front() == topic) continue;
    // The topic's number, as its page's name holds it in hexadecimal: a few bytes each.
    links += links.empty() ? "[" : ",";
    links += std::to_string(block.front());
    links += ",\"";
    links += DumpText(std::string(link.text));
    links += '"';
  }
  if (!links.empty()) ranking += ", \"o\": " + links + "]";
  nlohmann::json keywords = nlohmann::json::array();
  for (const std::uint16_t member : site_.facts.SameBlock(topic)) {
    for (const std::size_t entry : keywords_.Of(member))
      keywords.push_back(
          site_.codePage.ToUtf8(document::ShownKeyword(site_.file.index.entries[entry].keyword)));
  }
  // The object's frame is fixed; the library writes each value, the text moved into it rather
  // than copied, as it is most of the file.
  const auto told = distinctions_.find(topic);
  out_.Add({first_ ? "{\"p\": \"" : ",\n{\"p\": \"", PageName(topic), "\", \"h\": ", Dump(heading),
            told != distinctions_.end() ? ", \"d\": " + Dump(told->second) : std::string(),
            ", \"k\": ", Dump(keywords), ", \"n\": ", std::to_string(body.characters), ranking,
            ", \"x\": \"", DumpText(std::move(text)), "\"}"});
  first_ = false;
}

void SearchData::End() {
  Begin();
  out_.Add("\n]};\n");
  out_.Close();
}

}  // namespace helpforge::site
