// A link check over whole sites: the example's, a hostile file's (each as the site's writer
// writes it) and a shelf of both (a whole run). Every href
// and src leads to a written file and, with a fragment, to an id in it; every topic page can be
// reached from the start page by following links.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/helpfile_builder.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "site/site.h"
#include "testsupport/files.h"
#include "writing/written.h"

namespace helpforge {
namespace {

constexpr std::string_view Out = "OUT\\";

struct WrittenSite {
  std::map<std::string, std::string> files;  // by path in the site, '/' between directories
};

// Converts the help files given by name into a shelf, a whole run: the shelf's directories and
// its shared files are the run's to make.
WrittenSite Convert(const std::vector<std::pair<std::string, tph::Bytes>>& helpFiles) {
  MemoryPlatform platform;
  std::vector<std::string> arguments{"-f", "site", "-o", "OUT"};
  for (const auto& [name, bytes] : helpFiles) {
    platform.AddFile(name, bytes);
    arguments.push_back(name);
  }
  EXPECT_EQ(RunHelpForge(platform, arguments).exitCode, 0) << platform.ErrorText();
  WrittenSite site;
  for (const auto& [path, content] : platform.Files()) {
    if (!path.starts_with(Out) || path.ends_with("\\.helpforge")) continue;
    std::string name = path.substr(Out.size());
    std::replace(name.begin(), name.end(), '\\', '/');
    site.files[name] = std::string(content.begin(), content.end());
  }
  return site;
}

// One help file's site, as the site's writer writes it.
WrittenSite Convert(const std::vector<std::uint8_t>& bytes) {
  written::Output output = written::Write(bytes, {writing::TopicOrder::FactsFirst},
                                          [](const document::HelpFile& file, output::Sink& sink) {
                                            return site::MakeWriter(file, sink);
                                          });
  EXPECT_TRUE(output.opened);
  return {
      {std::make_move_iterator(output.files.begin()), std::make_move_iterator(output.files.end())}};
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// `link` from the page `from` as a path in the site; "" where it climbs out of the site.
std::string Resolve(const std::string& from, const std::string& link) {
  std::string path = DirectoryOf(from);
  std::string_view rest(link);
  while (rest.starts_with("../")) {
    if (path.empty()) return "";
    path = DirectoryOf(path.substr(0, path.size() - 1));
    rest.remove_prefix(3);
  }
  return path + std::string(rest);
}

// Values are taken as written, entities unread: the site's own names hold none, so a name
// made from the help file's text would show here as a broken link. Every link of a page in a
// help file's directory stays in it, but for the files at the top that every page shares.
void CheckLinks(const WrittenSite& site) {
  static const std::regex link(R"re(\s(?:href|src|action)="([^"]*)")re");
  static const std::regex id(R"re(\sid="([^"]*)")re");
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
      const std::string target = hash == 0 ? name : Resolve(name, href.substr(0, hash));
      ASSERT_TRUE(site.files.count(target)) << name << ": " << href;
      const std::string directory = DirectoryOf(target);
      EXPECT_TRUE(directory.empty() || directory == DirectoryOf(name) || DirectoryOf(name).empty())
          << name << " leads into another help file's directory: " << href;
      if (hash != std::string::npos) {
        EXPECT_TRUE(ids[target].count(href.substr(hash + 1))) << name << ": " << href;
      }
      if (target.ends_with(".html") && reached.insert(target).second) toVisit.push_back(target);
    }
  }
  // What the script loads on the first focus of the search box: the search library beside it,
  // and each help file's search data, in the shelf's directories where it is a shelf.
  std::vector<std::string> directories{""};
  static const std::regex shelved(R"re("([^"]+)")re");
  if (site.files.count("shelf.js")) {
    const std::string& list = site.files.at("shelf.js");
    directories = Matches(list.substr(list.find('[')), shelved);
    for (std::string& directory : directories)
      directory += "/";
  }
  EXPECT_TRUE(site.files.count("minisearch.js"));
  for (const std::string& directory : directories) {
    EXPECT_TRUE(site.files.count(directory + "search-data.js")) << directory;
    EXPECT_TRUE(reached.count(directory + "contents.html")) << directory;
    EXPECT_TRUE(reached.count(directory + "search.html")) << directory;
  }
  std::size_t topicPages = 0;
  for (const auto& [name, text] : site.files) {
    if (!std::regex_match(name, std::regex("([^/]+/)?[0-9A-F]{4}\\.html"))) continue;
    ++topicPages;
    EXPECT_TRUE(reached.count(name)) << name << " cannot be reached from index.html";
  }
  EXPECT_GT(topicPages, 0U);
  EXPECT_TRUE(reached.count("search.html"));
}

TEST(LinkCheck, TheExamplesWholeSite) {
  const std::string bytes = ReadFile(HELPFORGE_EXAMPLE);
  CheckLinks(Convert(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

tph::Bytes LinksEverywhere() {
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
  return file.Build();
}

TEST(LinkCheck, AFileWhoseLinksLeadEverywhereAndNowhere) {
  CheckLinks(Convert(LinksEverywhere()));
}

// A shelf of the example and a file of links everywhere, each in its own directory: every
// page is reached from the shelf's start, and no link leads out of its help file's directory
// but to the files the shelf shares.
TEST(LinkCheck, AShelfOfTwoHelpFiles) {
  const std::string example = ReadFile(HELPFORGE_EXAMPLE);
  WrittenSite shelf = Convert({{"EXAMPLE.TPH", tph::Bytes(example.begin(), example.end())},
                               {"odd/LINKS.TPH", LinksEverywhere()}});
  CheckLinks(shelf);
  EXPECT_TRUE(shelf.files.count("EXAMPLE-site/0000.html"));
  EXPECT_TRUE(shelf.files.count("LINKS-site/0000.html"));
}

}  // namespace
}  // namespace helpforge
