// The converter for JavaScript, natively: the command line a session's choices stand for, and a
// session's run with its output files, streams and events. That the module's run is the
// program's byte for byte is compare.js's to show, under Node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/chained_helpfile.h"
#include "web/session.h"

namespace helpforge::web {
namespace {

TEST(WebSession, ChoicesBecomeTheCommandLine) {
  struct Row {
    Choices choices;
    std::vector<std::string> inputs;
    std::vector<std::string> arguments;
  };
  const std::vector<Row> rows = {
      // No choice and one file: the classic run, which takes the bare name and nothing else.
      {{}, {"GUIDE.TPH"}, {"GUIDE.TPH"}},
      // Any choice is option mode, on one thread; a name after "--" stays a name.
      {{.format = "site"}, {"GUIDE.TPH"}, {"--format", "site", "--jobs", "1", "--", "GUIDE.TPH"}},
      {{.quiet = true}, {"-A.TPH"}, {"--quiet", "--jobs", "1", "--", "-A.TPH"}},
      // Several files are option mode even without a choice, as the command line tells them.
      {{}, {"A.TPH", "B.TPH"}, {"--jobs", "1", "--", "A.TPH", "B.TPH"}},
      {{.format = "site",
        .output = "out",
        .codePage = "CP850",
        .language = "de",
        .layout = "screen",
        .title = "Hilfe"},
       {"A.TPH"},
       {"--format", "site", "--output", "out", "--codepage", "CP850", "--lang", "de", "--layout",
        "screen", "--title", "Hilfe", "--jobs", "1", "--", "A.TPH"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ArgumentsFor(row.choices, row.inputs), row.arguments) << row.arguments.front();
  }
}

std::vector<std::uint8_t> Guide() {
  return tph::ChainedHelpFile(3);
}

TEST(WebSession, OutputsAreTheFilesWrittenByTheirNames) {
  Session session;
  session.AddInput("GUIDE.TPH", Guide());
  std::vector<FileBegun> begun;
  session.OnFileBegun([&begun](const FileBegun& file) { begun.push_back(file); });
  ASSERT_EQ(session.Run({.format = "markdown", .output = "docs\\md"}), 0) << session.Errors();

  // The program's separator becomes '/'; the input is no output.
  std::vector<std::string> names;
  for (const OutputFile& file : session.Outputs()) {
    names.push_back(file.name);
    EXPECT_TRUE(file.name.starts_with("docs/md/")) << file.name;
    EXPECT_EQ(file.name.find('\\'), std::string::npos) << file.name;
    EXPECT_FALSE(file.bytes->empty()) << file.name;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "docs/md/0002.md"), names.end());
  // Each file is told once as it is begun, by its own name, counted from 1; the marker
  // (.helpforge) is not.
  ASSERT_EQ(begun.size(), names.size() - 1);
  for (std::size_t n = 0; n < begun.size(); ++n) {
    EXPECT_EQ(begun[n].files, n + 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "docs/md/" + begun[n].name), names.end())
        << begun[n].name;
  }
  EXPECT_EQ(session.Console(), "");
  EXPECT_EQ(session.Errors(), "helpforge: wrote " + std::to_string(names.size() - 1) +
                                  " files into 'docs/md/'; open 'docs/md/index.md'\n");
}

TEST(WebSession, ARejectedOrMissingFileEndsAsOnTheCommandLine) {
  struct Row {
    bool given;
    std::vector<std::uint8_t> bytes;
    std::string errors;
  };
  const std::vector<Row> rows = {
      {true, {1, 2, 3}, "helpforge: 'X.TPH' is not a help file (no signature)\n"},
      {false, {}, "helpforge: cannot open 'X.TPH': No such file or directory\n"},
  };
  for (const Row& row : rows) {
    Session session;
    if (row.given) {
      session.AddInput("X.TPH", row.bytes);
    } else {
      session.AddMissing("X.TPH");
    }
    EXPECT_EQ(session.Run({.format = "json"}), 1);
    EXPECT_EQ(session.Errors(), row.errors);
    EXPECT_TRUE(session.Outputs().empty());
  }
}

}  // namespace
}  // namespace helpforge::web
