// The cases of finding that the site's search runs too (tests/finding/cases.json), each query
// through --search over the help file they are written for, and the fold both sides compare
// with.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "builder/finding_helpfile.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "text/matching.h"
#include "text/utf8.h"

namespace helpforge {
namespace {

// Reads the table anew on each call; a file that is absent or malformed makes parse throw, so the
// test fails instead of passing with no rows.
nlohmann::json Cases() {
  std::ifstream in(HELPFORGE_FINDING_CASES);
  return nlohmann::json::parse(in);
}

// The headings --search lists, in its order; none where nothing matches. `partial`: whether it
// says that no topic holds every word.
std::vector<std::string> Found(const std::string& query, bool* partial) {
  const auto run = [&](const char* jobs) {
    MemoryPlatform platform;
    platform.AddFile("FINDING.TPH", tph::FindingHelpFile());
    const std::vector<std::string> arguments = {"-j", jobs, "--search", query, "FINDING.TPH"};
    const int code = RunHelpForge(platform, arguments).exitCode;
    return std::pair(code, platform.ConsoleText());
  };
  const auto [code, out] = run("1");
  // The words matched on a second thread while the next texts are read find the same.
  EXPECT_EQ(run("2"), std::pair(code, out)) << query;
  static const std::regex row(R"(^ +\d+  0x[0-9A-F]{4}  (.*)$)");
  std::vector<std::string> headings;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    std::smatch match;
    if (std::regex_match(line, match, row)) headings.push_back(match[1]);
    start = end == std::string::npos ? out.size() : end + 1;
  }
  EXPECT_EQ(code, headings.empty() ? 16 : 0) << query << "\n" << out;
  if (partial != nullptr) *partial = out.starts_with("no topic matches every word of ");
  return headings;
}

TEST(FindingCases, TheLookupFindsWhatTheTableSays) {
  const nlohmann::json cases = Cases();
  for (const nlohmann::json& row : cases.at("cases")) {
    const std::string query = row.at("query");
    bool partial = false;
    std::vector<std::string> found = Found(query, &partial);
    EXPECT_EQ(partial, row.value("partial", false)) << query;
    if (row.contains("first")) {
      const std::vector<std::string> first = row.at("first");
      if (found.size() > first.size()) found.resize(first.size());
      EXPECT_EQ(found, first) << query << ": " << row.value("why", "");
    } else {
      EXPECT_EQ(found, row.at("hits").get<std::vector<std::string>>())
          << query << ": " << row.value("why", "");
    }
  }
}

TEST(FindingCases, TheFoldIsTheTables) {
  const nlohmann::json cases = Cases();
  for (const nlohmann::json& row : cases.at("folds")) {
    const std::string text = row.at(0);
    std::string folded;
    // Folding works on code points, so the text is decoded first and each result encoded again for
    // comparison.
    for (const char32_t c : text::Folded(text::DecodeUtf8(text)))
      text::AppendUtf8(folded, c);
    EXPECT_EQ(folded, row.at(1).get<std::string>()) << text;
  }
}

}  // namespace
}  // namespace helpforge
