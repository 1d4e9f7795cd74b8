// Whole conversions by the real executable, the console and every output file compared byte for
// byte with pages written out here from the page layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "builder/helpfile_builder.h"
#include "program.h"

namespace helpforge {
namespace {

using tph::HelpFileBuilder;
using tph::TopicAt;
using namespace std::string_literals;

const std::string kCrLf = "\r\n";
const std::string kGeneratorHead =
    "<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">\r\n"
    "<style type=\"text/css\"><!--"
    "a:hover {background-color: #000090; color: #ffff00; text-decoration: none}"
    "--></style>";
const std::string kBodyTag =
    "<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
    "vlink=\"#d0ff00\">\r\n";

std::string TitleCell(const std::string& title, const std::string& file) {
  return "<td width=\"33%\"><center><b>" + title + " (" + file + ")</b></center></td>\r\n";
}

std::string TopicPage(const std::string& title, const std::string& file, const std::string& topic,
                      const std::string& text) {
  return "<html>\r\n<head><title>" + title + " - " + topic + "</title>\r\n" + kGeneratorHead +
         "</head>\r\n" + kBodyTag + "<table width=\"100%\" border=\"1\"><tr>" +
         TitleCell(title, file) +
         "<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>\r\n"
         "<td><center><i>" +
         topic + "</i></center></td>\r\n</tr></table>\r\n<pre>\r\n" + text +
         "</pre></body>\r\n</html>\r\n";
}

std::string IndexPage(const std::string& title, const std::string& file,
                      const std::string& entries) {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string l(1, letter);
    letters += "<td><a href=\"#" + l + "\"><code>&nbsp;<b>" + l + "</b>&nbsp;</code></td>\r\n";
  }
  return "<html>\r\n<head><title>" + title + " - Index</title>\r\n" + kGeneratorHead +
         "</head>\r\n" + kBodyTag + "<a name=\"@\"></a>\r\n" +
         "<table width=\"100%\" border=\"1\"><tr><td><table width=\"100%\" border=\"0\"><tr>\r\n"
         "<td>" +
         TitleCell(title, file) +
         "</td><td align=\"right\">&nbsp;generated with Morvane's Helpforge "
         "Converter&nbsp;</td></tr></table></tr><tr>\r\n"
         "<td><table width=\"100%\" border=\"0\"><tr>\r\n" +
         letters + "</tr></table></td></tr></table>\r\n" +
         "<pre><font size=\"+2\"><b>Turbo Help Index</b></font>\r\n\r\n" + entries +
         "</pre></body>\r\n</html>\r\n";
}

std::string Section(char letter) {
  const std::string l(1, letter);
  return "\r\n\r\n<table width=\"100%\" border=\"0\"><tr><td width=\"10%\"><font size=\"+2\" "
         "color=\"#000000\"><b><a name=\"" +
         l + "\"><code>- " + l +
         " -</code></a></b></font></td><td width=\"85%\"></td><td><a "
         "href=\"index.html\">Top</a></td></tr></table>";
}

std::string Entry(const std::string& page, const std::string& text) {
  return "<a href=\"" + page + ".html\">" + text + "</a>\r\n";
}

std::string GroupHeading(const std::string& keyword) {
  return "<font color=\"#ffffff\"><b>" + keyword + "</b></font><ul>";
}

const std::string kCodeTable =
    "\r\n<table width=\"100%\" bgcolor=\"#00007f\" ><tr><td><font color=\"#ffff00\"><pre>\r\n";
const std::string kCodeTableEnd = "</font></td></tr></table>";

std::string Bar(int dots, const std::string& topic) {
  return " writing [" + std::string(static_cast<std::size_t>(dots), '.') +
         std::string(static_cast<std::size_t>(49 - dots), ' ') + "] " + topic + "\r";
}

std::string Console(const std::string& input, const std::string& walk, const std::string& dir,
                    const std::string& pages) {
  return "- Morvane's HelpForge -\r\nOpening " + input + "... ok\r\nFormat version 52\r\n" + walk +
         "Creating directory " + dir + "\\\r\nContext pages generation\r\n" + pages +
         "\r\nIndex generation... done.\r\n";
}

std::string ContextLines(int count) {
  std::string lines = "Context block: " + std::to_string(count) + " pages found\r\n";
  for (int i = 0; i < count; ++i) {
    const int dots = static_cast<int>(static_cast<double>(i) / count * 50);
    lines += " reading [" + std::string(static_cast<std::size_t>(dots), '.') +
             std::string(static_cast<std::size_t>(49 - dots), ' ') + "]\r";
  }
  return lines + kCrLf;
}

std::set<std::string> Listing(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct Converted {
  ScratchDirectory scratch;
  ProgramRun run;
};

void Convert(Converted& c, HelpFileBuilder& file, const std::string& name = "GUIDE.TPH",
             ProgramOptions options = {}) {
  c.scratch.Write(name, file.Build());
  c.run = RunProgram(c.scratch.Path(), {name}, options);
}

TEST(Golden, PageLayoutWithAnEmptyText) {
  HelpFileBuilder file;
  file.Context({TopicAt(0)});
  file.AddTopic("");
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  EXPECT_EQ(c.run.console, Console("GUIDE.TPH", ContextLines(1), "GUIDE", Bar(0, "0000")));
  EXPECT_EQ(Listing(c.scratch.Path() / "GUIDE"),
            (std::set<std::string>{"0000.html", "index.html"}));
  EXPECT_EQ(c.scratch.Read("GUIDE/0000.html"), TopicPage("GUIDE", "GUIDE.TPH", "0000", ""));
  EXPECT_EQ(c.scratch.Read("GUIDE/index.html"), IndexPage("GUIDE", "GUIDE.TPH", ""));
}

TEST(Golden, LinksItalicsControlBytesAndCharacters) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), 0, -1});
  file.Tags({{0, "T\x81r <Guide>"}});
  // A byte 0 (followed by the line end the decoder always gives it) at position 42.
  file.AddTopic(
      "See \x02this\x02 and \x14that\x14, \x02more\x02 & \x02over\x02.\r\n"
      "x\0\r\n"
      "a<b>c \x01 \xDA\xC4\xBF\xB3\xC0\xD9\xCD\xF9\xFE caf\x82 \x81"
      "ber \x10\r\n"s,
      {2, 0xFFFF});
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  const std::string title = "T&#252;r &lt;Guide&gt;";
  EXPECT_EQ(c.run.console,
            Console("GUIDE.TPH",
                    ContextLines(3) + "IndexTags block [         ]\r" +
                        "IndexTags block [..........] 1 tags found      39 bytes needed\r\n" +
                        " reading [                                                 ]\r\r\n",
                    "T\x81r <Guide>", Bar(0, "0000") + "\r\nfound #0 at 42\r\n"));
  const std::string text =
      "See <a href=\"0002.html\">this</a> and <i>that</i>, <a href=\"FFFF.html\">more</a> &amp; "
      "<a href=\"index.html\">over</a>.\r\n"
      "x\r\n"
      "a&lt;b&gt;c - eof - +-+|++=x&raquo; caf&#233; &#252;ber &#9658;\r\n";
  EXPECT_EQ(c.scratch.Read("T\x81r <Guide>/0000.html"),
            TopicPage(title, "GUIDE.TPH", "0000", text));
  EXPECT_EQ(Listing(c.scratch.Path() / "T\x81r <Guide>"),
            (std::set<std::string>{"0000.html", "index.html"}));
}

TEST(Golden, CodeBlocksClosedUnclosedAndAtTheVeryEnd) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), TopicAt(1)});
  file.AddTopic(
      "Code:\r\n\x05"
      "begin x:=1; end\r\n\x05"
      "after\r\n\x05x {c}");
  file.AddTopic("end\x05");
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  const std::string first =
      "Code:\r\n" + kCodeTable +
      "<font color=\"#ffff00\"><font color=\"#ffffff\"><b>begin</b></font> x:=<font "
      "color=\"#00ffff\">1</font>; <font color=\"#ffffff\"><b>end</b></font>\r\n</font>" +
      kCodeTableEnd + "after\r\n" + kCodeTable +
      "<font color=\"#ffff00\">x <font color=\"#c0c0c0\">{c}</font>";
  EXPECT_EQ(c.scratch.Read("GUIDE/0000.html"), TopicPage("GUIDE", "GUIDE.TPH", "0000", first));
  EXPECT_EQ(c.scratch.Read("GUIDE/0001.html"),
            TopicPage("GUIDE", "GUIDE.TPH", "0001",
                      "end" + kCodeTable + "<font color=\"#ffff00\"></font>"));
}

TEST(Golden, IndexSectionsGroupsAndTagNames) {
  HelpFileBuilder file;
  file.Index({{"#0", 1},
              {"203", 1},
              {"apple", 1},
              {"Apple", 2},
              {"Read", 10},
              {"Write", 20},
              {"Write", 30},
              {"Xor", 40},
              {"Again", 1},
              {"Zap", 2},
              {"Zap", 3}});
  file.Tags({{0, "Guide"}, {20, "Writing"}, {3, "Third"}});
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  const std::string entries =
      Entry("0001", "#0") + Entry("0001", "203") + Section('A') + Entry("0001", "apple") +
      Entry("0002", "Apple") + Section('R') + Entry("000A", "Read") + Section('W') +
      GroupHeading("Write") + Entry("0014", "Writing") + Entry("001E", "Guide") + "</ul>" +
      Section('X') + Entry("0028", "Xor") + Section('A') + Entry("0001", "Again") + Section('Z') +
      GroupHeading("Zap") + Entry("0002", "Guide") + Entry("0003", "Third") + "</ul>";
  EXPECT_EQ(c.scratch.Read("Guide/index.html"), IndexPage("Guide", "GUIDE.TPH", entries));
}

TEST(Golden, TopicsWithoutTextAndTheProgressBar) {
  std::vector<tph::ContextEntry> offsets(200, tph::ContextEntry(0));
  offsets[0] = TopicAt(0);
  offsets[9] = TopicAt(0);
  offsets[199] = TopicAt(0);
  offsets[5] = -1;
  HelpFileBuilder file;
  file.Context(offsets);
  file.AddTopic("shared");
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  EXPECT_EQ(c.run.console, Console("GUIDE.TPH", ContextLines(200), "GUIDE",
                                   Bar(0, "0000") + Bar(2, "0009") + Bar(49, "00C7")));
  EXPECT_EQ(Listing(c.scratch.Path() / "GUIDE"),
            (std::set<std::string>{"0000.html", "0009.html", "00C7.html", "index.html"}));
  EXPECT_EQ(c.scratch.Read("GUIDE/0009.html"), TopicPage("GUIDE", "GUIDE.TPH", "0009", "shared"));
}

TEST(Golden, WithoutAContextBlockOnlyTheIndex) {
  HelpFileBuilder file;
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  EXPECT_EQ(c.run.console, Console("GUIDE.TPH", "", "GUIDE", ""));
  EXPECT_EQ(Listing(c.scratch.Path() / "GUIDE"), (std::set<std::string>{"index.html"}));
}

TEST(Golden, LongFileNameIsCutInTheHeaderAndExistingPagesAreReplaced) {
  const std::string name =
      "An\xC3\xBC"
      "berlong help file name of 40 chars.tph";
  HelpFileBuilder file;
  file.Context({TopicAt(0)});
  file.AddTopic("x");
  Converted c;
  const std::string title =
      "An\xC3\xBC"
      "berlong help file name of 40 chars";
  std::filesystem::create_directory(c.scratch.Path() / title);
  c.scratch.Write(title + "/0000.html", std::vector<std::uint8_t>(5000, 'z'));
  Convert(c, file, name);
  EXPECT_EQ(c.run.code, 0);
  const std::string shownTitle = "An&#252;berlong help file name of 40 chars";
  // 32 characters, the two-byte letter counting as one.
  const std::string shownName = "An&#252;berlong help file name of 40 ";
  EXPECT_EQ(c.scratch.Read(title + "/0000.html"), TopicPage(shownTitle, shownName, "0000", "x"));
}

TEST(Golden, APageThatCannotBeCreatedStopsAfterItsProgressLine) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), TopicAt(1)});
  file.AddTopic("first");
  file.AddTopic("second");
  Converted c;
  std::filesystem::create_directories(c.scratch.Path() / "GUIDE" / "0001.html");
  Convert(c, file);
  EXPECT_EQ(c.run.code, 5);
  EXPECT_EQ(c.run.console,
            "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ok\r\n"
            "Format version 52\r\n" +
                ContextLines(2) + "Creating directory GUIDE\\\r\nContext pages generation\r\n" +
                Bar(0, "0000") + Bar(25, "0001") + "Runtime error 5 at open GUIDE\\0001.html.\r\n");
  EXPECT_EQ(c.scratch.Read("GUIDE/0000.html"), TopicPage("GUIDE", "GUIDE.TPH", "0000", "first"));
}

TEST(Golden, AConsoleThatCannotBeWrittenStopsTheRun) {
  for (const auto& [output, code] : {std::pair{Output::Full, 39}, std::pair{Output::Closed, 6}}) {
    HelpFileBuilder file;
    file.Context({TopicAt(0)});
    file.AddTopic("text");
    Converted c;
    Convert(c, file, "GUIDE.TPH", {output, {}});
    EXPECT_EQ(c.run.code, code);
    EXPECT_EQ(c.run.errors, "Runtime error " + std::to_string(code) + " at console.\r\n");
    EXPECT_FALSE(std::filesystem::exists(c.scratch.Path() / "GUIDE"));
  }
}

TEST(Golden, AFileSizeLimitIsAStop39AndEarlierPagesStayComplete) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), TopicAt(1)});
  file.AddTopic("small");
  std::string large;
  for (int line = 0; line < 200; ++line)
    large += "a line of text that fills the page\r\n";
  file.AddTopic(large);
  Converted c;
  Convert(c, file, "GUIDE.TPH", {Output::File, 4096});
  EXPECT_EQ(c.run.code, 39);
  EXPECT_NE(c.run.console.find("Runtime error 39 at "), std::string::npos) << c.run.console;
  EXPECT_EQ(c.scratch.Read("GUIDE/0000.html"), TopicPage("GUIDE", "GUIDE.TPH", "0000", "small"));
  EXPECT_EQ(std::filesystem::file_size(c.scratch.Path() / "GUIDE" / "0001.html"), 4096u);
}

}  // namespace
}  // namespace helpforge
