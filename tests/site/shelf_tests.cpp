// A shelf of help files, whole runs in memory: the start page and the shelf's own files, each
// help file's site in its directory, a rejected file left out, and the language of the start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder/chained_helpfile.h"
#include "builder/german_helpfile.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"

namespace helpforge {
namespace {

struct Shelf {
  int code = 0;
  std::string errors;
  std::map<std::string, std::string> files;  // by path below OUT, '\' between directories
};

Shelf WriteShelf(const std::vector<std::pair<std::string, tph::Bytes>>& helpFiles,
                 std::vector<std::string> arguments = {"-f", "site", "-o", "OUT"}) {
  MemoryPlatform platform;
  for (const auto& [name, bytes] : helpFiles) {
    platform.AddFile(name, bytes);
    arguments.push_back(name);
  }
  Shelf shelf;
  shelf.code = RunHelpForge(platform, arguments).exitCode;
  shelf.errors = platform.ErrorText();
  for (const auto& [path, bytes] : platform.Files()) {
    if (path.starts_with("OUT\\")) shelf.files[path.substr(4)] = {bytes.begin(), bytes.end()};
  }
  return shelf;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Shelf, EachHelpFileInItsDirectoryARejectedOneToldAndLeftOut) {
  const tph::Bytes guide = tph::ChainedHelpFile(3);
  const Shelf shelf = WriteShelf({{"GUIDE.TPH", guide},
                                  {"NOTES.TPH", tph::ToBytes("no help file")},
                                  {"lib/REF.TPH", tph::ChainedHelpFile(1)}});
  EXPECT_EQ(shelf.code, 1);
  EXPECT_EQ(shelf.errors,
            "helpforge: 'NOTES.TPH' is not a help file (no signature)\n"
            "helpforge: wrote 19 files into 'OUT/'; open 'OUT/index.html'\n");
  const std::string& start = shelf.files.at("index.html");
  EXPECT_TRUE(Holds(start,
                    "<li><a href=\"GUIDE-site/index.html\">Guide</a> <span "
                    "class=\"count\">(3 topics)</span></li>\n"
                    "<li><a href=\"REF-site/index.html\">Guide</a> <span "
                    "class=\"count\">(1 topic)</span></li>\n"))
      << start;
  EXPECT_EQ(shelf.files.at("shelf.js"),
            "self.helpforgeShelf = {\"directories\": [\"GUIDE-site\",\"REF-site\"]};\n");
  for (const char* shared : {"site.css", "site.js", "minisearch.js", "search.html"})
    EXPECT_TRUE(shelf.files.contains(shared)) << shared;
  EXPECT_FALSE(shelf.files.contains("GUIDE-site\\site.js"));
  for (const auto& [path, text] : shelf.files)
    EXPECT_FALSE(path.starts_with("NOTES")) << path;
  // A file's pages reach the shared files and the shelf's start one directory up.
  const std::string& page = shelf.files.at("GUIDE-site\\0000.html");
  EXPECT_TRUE(Holds(page,
                    "<link rel=\"stylesheet\" href=\"../site.css\">\n"
                    "<script src=\"../shelf.js\" defer></script>\n"
                    "<script src=\"../site.js\" defer></script>\n"));
  EXPECT_TRUE(Holds(page, "<a href=\"../index.html\">Help files</a>"));
  // The search data is the file's own, as a site of its own has it.
  const Shelf alone = WriteShelf({{"GUIDE.TPH", guide}});
  EXPECT_EQ(shelf.files.at("GUIDE-site\\search-data.js"), alone.files.at("search-data.js"));
  EXPECT_EQ(shelf.files.at(".helpforge").substr(shelf.files.at(".helpforge").find("dir ")),
            "dir GUIDE-site\ndir REF-site\nfile index.html\nfile minisearch-LICENSE.txt\n"
            "file minisearch.js\nfile search.html\nfile shelf.js\nfile site.css\n"
            "file site.js\n");
}

// A directory's name comes from a file's name, which may hold what a link or markup reads.
TEST(Shelf, ADirectoryIsOneSegmentOfTheStartPagesLink) {
  const Shelf shelf = WriteShelf(
      {{"a\"<b> #1?%.TPH", tph::ChainedHelpFile(1)}, {"B.TPH", tph::ChainedHelpFile(1)}});
  ASSERT_EQ(shelf.code, 0) << shelf.errors;
  EXPECT_TRUE(shelf.files.contains("a\"<b> #1?%-site\\index.html"));
  EXPECT_TRUE(
      Holds(shelf.files.at("index.html"), "<a href=\"a%22%3Cb%3E%20%231%3F%25-site/index.html\">"));
  EXPECT_TRUE(Holds(shelf.files.at("shelf.js"), "[\"a\\\"\\u003cb> #1?%-site\",\"B-site\"]"))
      << shelf.files.at("shelf.js");
}

TEST(Shelf, WhenEveryFileIsRejectedNothingIsWritten) {
  const Shelf shelf =
      WriteShelf({{"NOTES.TPH", tph::ToBytes("no help file")}, {"MORE.TPH", tph::ToBytes("")}});
  EXPECT_EQ(shelf.code, 1);
  EXPECT_EQ(shelf.errors,
            "helpforge: 'NOTES.TPH' is not a help file (no signature)\n"
            "helpforge: 'MORE.TPH' is not a help file (no signature)\n");
  EXPECT_TRUE(shelf.files.empty());
}

// The start page speaks the language every file's pages speak, else English; --lang is every
// page's.
TEST(Shelf, TheStartPagesLanguage) {
  struct Row {
    const char* what;
    std::vector<std::string> options;
    bool secondGerman;
    std::string start;   // the start page's language
    std::string second;  // the second file's pages' language
  };
  const std::vector<Row> rows = {
      {"all German", {}, true, "<html lang=\"de\">", "<html lang=\"de\">"},
      {"German and English", {}, false, "<html lang=\"en\">", "<html lang=\"en\">"},
      {"--lang", {"--lang", "de"}, false, "<html lang=\"de\">", "<html lang=\"de\">"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> arguments = {"-f", "site", "-o", "OUT"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    const Shelf shelf =
        WriteShelf({{"CRT.TPH", tph::GermanHelpFile()},
                    {"B.TPH", row.secondGerman ? tph::GermanHelpFile() : tph::ChainedHelpFile(2)}},
                   arguments);
    ASSERT_EQ(shelf.code, 0) << row.what << ": " << shelf.errors;
    EXPECT_TRUE(Holds(shelf.files.at("index.html"), row.start)) << row.what;
    EXPECT_TRUE(Holds(shelf.files.at("B-site\\0000.html"), row.second)) << row.what;
    EXPECT_TRUE(Holds(shelf.files.at("CRT-site\\0000.html"),
                      row.options.empty() ? "lang=\"de\"" : row.start))
        << row.what;
  }
}

}  // namespace
}  // namespace helpforge
