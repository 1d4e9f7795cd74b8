// A link check over whole sites: the example's and a hostile file's. Every href and src leads
// to a written file and, with a fragment, to an id in it; every topic page can be reached from
// the start page by following links.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "testsupport/files.h"

namespace helpforge {
namespace {

constexpr std::string_view Out = "OUT\\";

struct WrittenSite {
  std::map<std::string, std::string> files;  // by name in the site
};

WrittenSite Convert(const std::vector<std::uint8_t>& bytes) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", bytes);
  const std::vector<std::string> arguments{"-f", "site", "-o", "OUT", "GUIDE.TPH"};
  EXPECT_EQ(RunHelpForge(platform, arguments).exitCode, 0) << platform.ErrorText();
  WrittenSite site;
  for (const auto& [path, content] : platform.Files()) {
    if (path.starts_with(Out) && !path.ends_with("\\.helpforge"))
      site.files[path.substr(Out.size())] = std::string(content.begin(), content.end());
  }
  return site;
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

// Values are taken as written, entities unread: the site's own names hold none, so a name
// made from the help file's text would show here as a broken link.
void CheckLinks(const WrittenSite& site) {
  static const std::regex link(R"re(\s(?:href|src|action)="([^"]*)")re");
  static const std::regex id(R"re(\sid="([^"]*)")re");
  // The script loads these on the first focus of the search box.
  static const std::regex loaded(R"re(loadScript\('([^']*)')re");
  std::map<std::string, std::set<std::string>> ids;
  for (const auto& [name, text] : site.files) {
    if (!name.ends_with(".html")) continue;
    for (const std::string& value : Matches(text, id))
      EXPECT_TRUE(ids[name].insert(value).second) << name << ": id " << value << " twice";
  }
  std::set<std::string> reached{"index.html"};
  std::deque<std::string> toVisit{"index.html"};
  while (!toVisit.empty()) {
    const std::string name = toVisit.front();
    toVisit.pop_front();
    for (const std::string& href : Matches(site.files.at(name), link)) {
      const std::size_t hash = href.find('#');
      const std::string target = hash == 0 ? name : href.substr(0, hash);
      ASSERT_TRUE(site.files.count(target)) << name << ": " << href;
      if (hash != std::string::npos) {
        EXPECT_TRUE(ids[target].count(href.substr(hash + 1))) << name << ": " << href;
      }
      if (target.ends_with(".html") && reached.insert(target).second) toVisit.push_back(target);
    }
  }
  for (const std::string& script : Matches(site.files.at("site.js"), loaded))
    EXPECT_TRUE(site.files.count(script)) << "site.js loads " << script;
  std::size_t topicPages = 0;
  for (const auto& [name, text] : site.files) {
    if (!std::regex_match(name, std::regex("[0-9A-F]{4}\\.html"))) continue;
    ++topicPages;
    EXPECT_TRUE(reached.count(name)) << name << " cannot be reached from index.html";
  }
  EXPECT_GT(topicPages, 0U);
  EXPECT_TRUE(reached.count("contents.html"));
  EXPECT_TRUE(reached.count("search.html"));
}

TEST(LinkCheck, TheExamplesWholeSite) {
  const std::string bytes = ReadFile(HELPFORGE_EXAMPLE);
  CheckLinks(Convert(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

TEST(LinkCheck, AFileWhoseLinksLeadEverywhereAndNowhere) {
  tph::HelpFileBuilder file;
  file.Compression();
  // Topic 1 has no text, topic 3 is negative, 9 lies beyond the table; topic 4 is linked
  // from nowhere but the contents; the index names topics with and without pages.
  file.Context({tph::TopicAt(0), 0, tph::TopicAt(1), -1, tph::TopicAt(2)});
  file.Tags({{0, "Start\"#x"}, {2, "#frag"}});
  file.Index({{"#", 0}, {"a", 1}, {"b", 2}, {"a", 3}, {"z", 9}, {"Z", 4}});
  file.AddTopic("Start\r\n\x02one\x02 \x02two\x02 \x02three\x02 \x02four\x02 \x02five",
                {1, 2, 3, 9});
  file.AddTopic(
      "#frag\r\n\x02"
      "back\x02",
      {0});
  file.AddTopic("Island\r\n");
  CheckLinks(Convert(file.Build()));
}

}  // namespace
}  // namespace helpforge
