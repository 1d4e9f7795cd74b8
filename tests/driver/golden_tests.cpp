// Whole conversions by the real executable, the console and every output file compared byte for
// byte with the expected pages of the page layout (testsupport/classic_pages.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "builder/helpfile_builder.h"
#include "testsupport/child_process.h"
#include "testsupport/classic_pages.h"
#include "testsupport/scratch_directory.h"

namespace helpforge {
namespace {

using tph::HelpFileBuilder;
using tph::TopicAt;
using namespace std::string_literals;

using classic::IndexGroupHeading;
using classic::IndexLink;
using classic::IndexPage;
using classic::IndexSection;
using classic::kCodeTable;
using classic::kCodeTableEnd;
using classic::TopicPage;

const std::string kCrLf = "\r\n";

// Fills a bar of 49 cells: `dots` points, then blanks, so 0 gives all blanks and 49 leaves none.
// `dots` must stay within 0 to 49, since a negative count turns into a huge size in the cast. The
// line ends in a bare carriage return, so that on a screen the next bar overwrites it.
std::string Bar(int dots, const std::string& topic) {
  return " writing [" + std::string(static_cast<std::size_t>(dots), '.') +
         std::string(static_cast<std::size_t>(49 - dots), ' ') + "] " + topic + "\r";
}

// Builds the whole console of a run that reaches its end; a run that stops early needs its text
// spelled out instead. `walk` is what the tables print before the directory is made, `pages` the
// bars and findings of the topics. The line end before "Index generation" closes the last bar,
// which has only a carriage return.
std::string Console(const std::string& input, const std::string& walk, const std::string& dir,
                    const std::string& pages) {
  return "- Morvane's HelpForge -\r\nOpening " + input + "... ok\r\nFormat version 52\r\n" + walk +
         "Creating directory " + dir + "\\\r\nContext pages generation\r\n" + pages +
         "\r\nIndex generation... done.\r\n";
}

// Repeats the progress of the context walk, one bar per entry whether or not the entry has a text.
// The division comes first and is done in double, then the result is cut down: of 3 entries,
// number 2 gives 33.3 and so 33 dots. As `i` stays below `count`, the result never reaches 50 and
// the blanks never go below zero.
std::string ContextLines(int count) {
  std::string lines = "Context block: " + std::to_string(count) + " pages found\r\n";
  for (int i = 0; i < count; ++i) {
    const int dots = static_cast<int>(static_cast<double>(i) / count * 50);
    lines += " reading [" + std::string(static_cast<std::size_t>(dots), '.') +
             std::string(static_cast<std::size_t>(49 - dots), ' ') + "]\r";
  }
  return lines + kCrLf;
}

// Takes the names directly inside the directory, without descending. A set makes the comparison
// independent of the order the file system lists them in, and comparing whole sets also catches a
// file too many.
std::set<std::string> Listing(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Keeps the scratch directory together with the run, so that a test can prepare files in it before
// Convert and read the output after it.
struct Converted {
  ScratchDirectory scratch;
  ChildRun run;
};

void Convert(Converted& c, HelpFileBuilder& file, const std::string& name = "GUIDE.TPH",
             ChildSetup setup = {}) {
  c.scratch.Write(name, file.Build());
  c.run = RunExecutable(HELPFORGE_EXECUTABLE, c.scratch.Path(), {name}, setup);
}

// A topic whose text is empty is still a topic: it gets its bar and its page, unlike an entry with
// offset 0 or -1.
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

// The text is a std::string literal (suffix s) because it holds a byte 0; as a plain character
// pointer it would end there. The links take their targets in order: the first goes to topic 2,
// the second to 0xFFFF, and the third, which has no target left in the list, to the index.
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
  // The position counts from 0 in the text as built, control bytes included: the first line has 39
  // bytes and its line end 2, so x is at 41 and the byte 0 at 42.
  EXPECT_EQ(c.run.console,
            Console("GUIDE.TPH",
                    ContextLines(3) + "IndexTags block [         ]\r" +
                        "IndexTags block [..........] 1 tags found      39 bytes needed\r\n" +
                        " reading [                                                 ]\r\r\n",
                    "T\x81r <Guide>", Bar(0, "0000") + "\r\nfound #0 at 42\r\n"));
  // The byte 0 leaves no trace in the page, byte 1 becomes "- eof -", and frame characters become
  // plain ASCII, so that DA C4 BF turns into "+-+". Letters outside ASCII become numeric
  // references.
  const std::string text =
      "See <a href=\"0002.html\">this</a> and <i>that</i>, <a href=\"FFFF.html\">more</a> &amp; "
      "<a href=\"index.html\">over</a>.\r\n"
      "x\r\n"
      "a&lt;b&gt;c - eof - +-+|++=x&raquo; caf&#233; &#252;ber &#9658;\r\n";
  // The directory carries the title's bytes as they are in the file, while the page shows the same
  // title escaped.
  EXPECT_EQ(c.scratch.Read("T\x81r <Guide>/0000.html"),
            TopicPage(title, "GUIDE.TPH", "0000", text));
  // Entries 1 and 2 have no text and get no page, although the first link leads to 0002.html: a
  // link is written without regard to whether its target exists.
  EXPECT_EQ(Listing(c.scratch.Path() / "T\x81r <Guide>"),
            (std::set<std::string>{"0000.html", "index.html"}));
}

TEST(Golden, CodeBlocksClosedUnclosedAndAtTheVeryEnd) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), TopicAt(1)});
  // Byte 5 opens and closes a code block in turn. The literals are split after it because a hex
  // escape takes every hex digit that follows: "\x05be" would be read as one character.
  file.AddTopic(
      "Code:\r\n\x05"
      "begin x:=1; end\r\n\x05"
      "after\r\n\x05x {c}");
  file.AddTopic("end\x05");
  Converted c;
  Convert(c, file);
  EXPECT_EQ(c.run.code, 0);
  // The first block is closed and gets its table end; the second runs to the end of the text and
  // gets none. Keywords, numbers and comments are coloured only inside a block, so "Code:" and
  // "after" stay plain.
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
  // Entries keep the order of the file, and a new section starts whenever the upper-case first
  // letter changes, so A appears twice; "#0" and "203" come before any section. Neighbouring
  // entries spelled exactly alike form a group, which "apple" and "Apple" do not. Inside a group
  // each link shows its topic's tag name, or the title where there is none: 20 is "Writing", 30
  // falls back to "Guide".
  const std::string entries =
      IndexLink("0001", "#0") + IndexLink("0001", "203") + IndexSection('A') +
      IndexLink("0001", "apple") + IndexLink("0002", "Apple") + IndexSection('R') +
      IndexLink("000A", "Read") + IndexSection('W') + IndexGroupHeading("Write") +
      IndexLink("0014", "Writing") + IndexLink("001E", "Guide") + "</ul>" + IndexSection('X') +
      IndexLink("0028", "Xor") + IndexSection('A') + IndexLink("0001", "Again") +
      IndexSection('Z') + IndexGroupHeading("Zap") + IndexLink("0002", "Guide") +
      IndexLink("0003", "Third") + "</ul>";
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
  // Only entries 0, 9 and 199 have a text, but the bar is measured against all 200: 9 / 200 * 50
  // is 2.25, so 2 dots, and 199 gives 49.75, so 49. Entries sharing one text each get a page of
  // their own.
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
  // The old page is filled with 5000 bytes so that remains of it behind a shorter new page would
  // fail the comparison.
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
  // A directory under the page's name makes opening the file fail whatever rights the test runs
  // with.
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

// A symbolic link in the place of a page is never followed, whether it leads to a file or to
// nothing: the page's creation fails as an access denied would, after its progress line, and
// the link and the file it names stay as they were, a missing one not created.
TEST(Golden, ALinkWhereAPageGoesIsNotFollowed) {
  HelpFileBuilder file;
  file.Context({TopicAt(0), TopicAt(1)});
  file.AddTopic("first");
  file.AddTopic("second");
  const std::string head =
      "- Morvane's HelpForge -\r\nOpening GUIDE.TPH... ok\r\nFormat version 52\r\n" +
      ContextLines(2) + "Creating directory GUIDE\\\r\nContext pages generation\r\n";
  const struct {
    const char* page;
    std::string console;      // after the head
    std::size_t pagesBefore;  // the topic pages written whole before it
  } cases[] = {
      {"0000.html", Bar(0, "0000") + "Runtime error 5 at open GUIDE\\0000.html.\r\n", 0},
      {"0001.html",
       Bar(0, "0000") + Bar(25, "0001") + "Runtime error 5 at open GUIDE\\0001.html.\r\n", 1},
      {"index.html",
       Bar(0, "0000") + Bar(25, "0001") +
           "\r\nIndex generation...Runtime error 5 at open GUIDE\\index.html.\r\n",
       2},
  };
  const char* const texts[] = {"first", "second"};
  for (const auto& c : cases) {
    for (const bool dangling : {false, true}) {
      const std::string where = std::string(c.page) + (dangling ? " dangling" : " to a file");
      Converted run;
      const std::filesystem::path& dir = run.scratch.Path();
      const std::filesystem::path victim = dir / "victim";
      if (!dangling) run.scratch.Write("victim", tph::ToBytes("precious"));
      std::filesystem::create_directory(dir / "GUIDE");
      std::filesystem::create_symlink(victim, dir / "GUIDE" / c.page);
      Convert(run, file);
      EXPECT_EQ(run.run.code, 5) << where;
      EXPECT_EQ(run.run.console, head + c.console) << where;
      for (std::size_t n = 0; n < c.pagesBefore; ++n) {
        const std::string name = "000" + std::to_string(n);
        EXPECT_EQ(run.scratch.Read("GUIDE/" + name + ".html"),
                  TopicPage("GUIDE", "GUIDE.TPH", name, texts[n]))
            << where;
      }
      EXPECT_EQ(std::filesystem::read_symlink(dir / "GUIDE" / c.page), victim) << where;
      if (dangling) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim))) << where;
      } else {
        EXPECT_EQ(run.scratch.Read("victim"), "precious") << where;
      }
    }
  }
}

TEST(Golden, AConsoleThatCannotBeWrittenStopsTheRun) {
  // With the console gone, the message is expected on standard error. The output directory must
  // not exist either, which shows that the run stops before it writes files.
  for (const auto& [output, code] :
       {std::pair{ChildOutput::FullDevice, 39}, std::pair{ChildOutput::Closed, 6}}) {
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
  // 200 lines of 36 bytes make 7200, well over the limit of 4096 set below, while the first page
  // fits under it.
  file.AddTopic(large);
  Converted c;
  Convert(c, file, "GUIDE.TPH", {ChildOutput::File, 4096});
  EXPECT_EQ(c.run.code, 39);
  EXPECT_NE(c.run.console.find("Runtime error 39 at "), std::string::npos) << c.run.console;
  EXPECT_EQ(c.scratch.Read("GUIDE/0000.html"), TopicPage("GUIDE", "GUIDE.TPH", "0000", "small"));
  // The page that met the limit stays on disk, filled exactly up to it.
  EXPECT_EQ(std::filesystem::file_size(c.scratch.Path() / "GUIDE" / "0001.html"), 4096u);
}

}  // namespace
}  // namespace helpforge
