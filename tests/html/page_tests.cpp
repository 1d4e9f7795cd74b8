// The topic and index pages, written through the real text device onto the in-memory platform
// and compared byte for byte with the expected pages of the page layout
// (testsupport/classic_pages.h).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "fileio/textdevice.h"
#include "helpfile/tables.h"
#include "helpfile/topictext.h"
#include "html/classic.h"
#include "html/indexpage.h"
#include "html/pagepieces.h"
#include "html/topicpage.h"
#include "support/runstop.h"
#include "testsupport/classic_pages.h"

namespace helpforge::html {
namespace {

using namespace std::string_literals;

// Its directory part has to match the one the fixture adds to the platform. A test that makes
// several pages writes them all to this path, one after another.
constexpr std::string_view PagePath = "GUIDE\\page.html";

using classic::IndexSection;
using classic::kCodeTable;

// Holds only while the fixture's title, input name and topic number 1 are unchanged. Tests that
// alter one of them build the expected page with classic::TopicPage directly.
std::string TopicPage(std::string_view body) {
  return classic::TopicPage("Guide", "GUIDE.TPH", "0001", body);
}

std::string IndexPage(std::string_view body) {
  return classic::IndexPage("Guide", "GUIDE.TPH", body);
}

// Keeps the positions of the byte-0 reports, which the classic console shows.
class NulRecorder : public ClassicWriteObserver {
 public:
  void NulByte(std::uint32_t position) override { positions.push_back(position); }
  std::vector<std::uint32_t> positions;
};

class PageTest : public ::testing::Test {
 public:
  // The link list has 16 entries from the start, which is the most targets that SetLinks can take.
  PageTest() {
    platform.AddDirectory("GUIDE");
    links.assign(16, 0);
    file.title = "Guide";
    file.titleSource = document::TitleSource::FirstTag;
    file.inputName = "GUIDE.TPH";
    file.tags = {{0, "Guide"}};
  }

  // The view carries its length, so zero bytes inside the text are kept.
  void SetText(std::string_view bytes) { text = bytes; }

  // Overwrites only the front of the list and leaves later entries as they were. The copy is
  // unchecked, so neither the targets nor the count may exceed 16. The count may be smaller than
  // the number of targets, which leaves entries past the end of the topic's own links.
  void SetLinks(std::vector<std::uint16_t> targets, std::uint16_t count) {
    std::copy(targets.begin(), targets.end(), links.begin());
    linkCount = count;
  }

  // The document as the reader would make it from the settings above.
  void MakeDocument() {
    // Runs after a test has set its tags and index entries, since both builders work on what is in
    // the file at this moment.
    file.BuildTagNames();
    document::BuildIndex(file.index);
    topic.number = topicNumber;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The closing zero lies behind the text and is not part of the size passed on. It also gives
    // the parser a real buffer when the text is empty.
    bytes.push_back(0);
    // The span ends at linkCount, so with targets 7 and 9 and a count of 1 the parser can reach
    // only the 7. The same topic object is filled on each call, and tests with several cases rely
    // on nothing of the former text remaining in it.
    ParseTopicText(bytes.data(), text.size(),
                   std::span<const std::uint16_t>(links.data(), linkCount), topic);
  }

  // Has the same signature as WriteIndex, so that WritePage and the failure test can take either
  // one as a member pointer.
  void WriteTopic(TextDevice& out) { WriteTopicPage(out, file, characters, topic, observer); }
  void WriteIndex(TextDevice& out) { WriteIndexPage(out, file, characters); }

  // The document is made before the device is opened, and the file is read back only after Close,
  // when the page is complete.
  std::string WritePage(void (PageTest::*writer)(TextDevice&)) {
    MakeDocument();
    AssignDevice(page, PagePath);
    OpenForWriting(page);
    (this->*writer)(page);
    Close(page);
    return platform.FileText(PagePath);
  }

  std::string Topic(std::string_view bytes) {
    SetText(bytes);
    return WritePage(&PageTest::WriteTopic);
  }

  // The entries must be in place before WritePage, because MakeDocument builds the index from
  // them.
  std::string Index(std::vector<IndexEntry> entries) {
    file.index.entries = std::move(entries);
    return WritePage(&PageTest::WriteIndex);
  }

  MemoryPlatform platform;
  FileLayer files{platform.GetFiles()};
  NulRecorder observer;
  TextDevice page{files};
  document::HelpFile file;
  PageCharacters characters{CodePage::Cp437()};
  document::Topic topic;
  std::uint16_t topicNumber = 1;
  std::string text;
  std::vector<std::uint16_t> links;
  std::uint16_t linkCount = 0;
};

TEST_F(PageTest, EmptyTextGivesTheBarePageLayout) {
  // 0x2A has to appear as 002A, padded to four upper-case hexadecimal digits, both in the title
  // and in the last cell of the header table.
  topicNumber = 0x2A;
  EXPECT_EQ(Topic(""),
            "<html>\r\n"
            "<head><title>Guide - 002A</title>\r\n"
            "<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">\r\n"
            "<style type=\"text/css\"><!--a:hover {background-color: #000090; color: #ffff00; "
            "text-decoration: none}--></style></head>\r\n"
            "<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
            "vlink=\"#d0ff00\">\r\n"
            "<table width=\"100%\" border=\"1\"><tr><td width=\"33%\"><center><b>Guide "
            "(GUIDE.TPH)</b></center></td>\r\n"
            "<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>\r\n"
            "<td><center><i>002A</i></center></td>\r\n"
            "</tr></table>\r\n"
            "<pre>\r\n"
            "</pre></body>\r\n"
            "</html>\r\n");
}

TEST_F(PageTest, LinkMarkersTakeTheTargetsInOrderAndThenTheIndex) {
  struct Case {
    std::string text;
    std::vector<std::uint16_t> targets;
    std::uint16_t count;
    std::string body;
  };
  // Byte 2 alternately opens and closes a link, and byte 20 (octal 24) does the same for italics.
  // In the third case x takes target 7, while y and z find the list used up and go to the index.
  // An element without its second marker stays open to the end of the page.
  const std::vector<Case> cases = {
      {"a\2b\2", {42}, 1, "a<a href=\"002A.html\">b</a>"},
      {"\2x\2 \2y\2", {1, 0x1234}, 2, "<a href=\"0001.html\">x</a> <a href=\"1234.html\">y</a>"},
      // The list still holds an entry past the count, from an earlier topic: not this one's.
      {"\2x\2\2y\2\2z\2",
       {7, 9},
       1,
       "<a href=\"0007.html\">x</a><a href=\"index.html\">y</a><a href=\"index.html\">z</a>"},
      {"\2x\2\2y\2", {}, 0, "<a href=\"index.html\">x</a><a href=\"index.html\">y</a>"},
      {"a\2b", {5}, 1, "a<a href=\"0005.html\">b"},
      {"\24a\24b\24c", {}, 0, "<i>a</i>b<i>c"},
  };
  for (const Case& c : cases) {
    SetLinks(c.targets, c.count);
    EXPECT_EQ(Topic(c.text), TopicPage(c.body)) << c.text;
  }
}

TEST_F(PageTest, TextCharactersAreMappedForThePage) {
  EXPECT_EQ(Topic("<&>\"\1\t\xB3\xDA\xC4\xBF\r\n\xC0\xCD\xD9 \xF9\xFE \x82\x81\x84\xE1\x10\xC3"),
            TopicPage("&lt;&amp;&gt;\"- eof -\t|+-+\r\n+=+ x&raquo; "
                      "&#233;&#252;&#228;&#223;&#9658;&#9500;"));
}

TEST(HtmlCharTest, MapsEveryListedByteAndReferencesTheRest) {
  const PageCharacters characters(CodePage::Cp437());
  const std::vector<std::pair<std::uint8_t, std::string_view>> cases = {
      {1, "- eof -"},    {'&', "&amp;"},   {'<', "&lt;"},     {'>', "&gt;"},     {179, "|"},
      {221, "|"},        {222, "|"},       {191, "+"},        {192, "+"},        {217, "+"},
      {218, "+"},        {196, "-"},       {220, "-"},        {223, "-"},        {205, "="},
      {216, "="},        {249, "x"},       {254, "&raquo;"},  {'"', "\""},       {'\t', "\t"},
      {'\r', "\r"},      {'\n', "\n"},     {' ', " "},        {'~', "~"},        {0x81, "&#252;"},
      {0x84, "&#228;"},  {0xE1, "&#223;"}, {0x10, "&#9658;"}, {0xC3, "&#9500;"}, {0x82, "&#233;"},
      {0x7F, "&#8962;"}, {0xFF, "&#160;"}, {0xB0, "&#9617;"}, {0x1B, "&#8592;"},
  };
  for (const auto& [byte, expected] : cases) {
    // The byte is widened to int so that a failure prints its number and not a raw character.
    EXPECT_EQ(characters.TopicText(byte).View(), expected) << int{byte};
  }
}

TEST_F(PageTest, ByteZeroIsReportedToTheObserverOnly) {
  // The s suffix keeps the zero bytes, where a plain literal would be cut at the first. Seventeen
  // characters fill positions 0 to 16, so the zeros are at 17 and 19: the first zero counts as a
  // position itself, although neither reaches the page.
  EXPECT_EQ(Topic("0123456789abcdefg\0h\0"s), TopicPage("0123456789abcdefgh"));
  EXPECT_EQ(observer.positions, (std::vector<std::uint32_t>{17, 19}));
  EXPECT_EQ(platform.ConsoleText(), "");
}

TEST_F(PageTest, CodeBlocksGoToTheRendererAndTheWalkGoesOnAtTheClosingMarker) {
  // The renderer closes its own font element, and the rest of the table is closed only when a
  // closing marker follows. In the second case the first two markers make an empty block and the
  // third opens another that runs to the end of the text, so only the first table is closed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\5x:=y\5b",
       "a"s + kCodeTable + "<font color=\"#ffff00\">x:=y</font>" + "</font></td></tr></table>b"},
      {"\5\5\5", kCodeTable + "<font color=\"#ffff00\"></font>" + "</font></td></tr></table>" +
                     kCodeTable + "<font color=\"#ffff00\"></font>"},
      // Unclosed: the renderer writes the rest and the table stays open.
      {"a\5x\r\ny", "a"s + kCodeTable + "<font color=\"#ffff00\">x\r\ny</font>"},
      {"a\5", "a"s + kCodeTable + "<font color=\"#ffff00\"></font>"},
  };
  for (const auto& [textBytes, body] : cases) {
    EXPECT_EQ(Topic(textBytes), TopicPage(body)) << textBytes;
  }
}

TEST_F(PageTest, HeaderTableNamesTheFileAfterItsLastSeparator) {
  // The name is cut to 32 characters: 26 letters and 6 digits in the first case. In the last case
  // 31 digits and one two-byte letter fit, which a cut by bytes would have split.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"C:\\HELP\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.TPH", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {"dir\\sub/guide.tph", "guide.tph"},
      {"dir/sub\\guide.tph", "guide.tph"},
      {"a<b&c.tph", "a&lt;b&amp;c.tph"},
      // Command-line names are UTF-8, cut by characters before the escaping.
      {"h/\xC3\x9C"
       "bersicht.tph",
       "&#220;bersicht.tph"},
      {"0123456789012345678901234567890\xC3\x9C\xC3\x9C", "0123456789012345678901234567890&#220;"},
  };
  for (const auto& [inputName, shown] : cases) {
    file.inputName = inputName;
    EXPECT_EQ(Topic(""), classic::TopicPage("Guide", shown, "0001", "")) << inputName;
  }
}

TEST_F(PageTest, TitleIsReadInTheCharacterSetItCameIn) {
  // The source is still FirstTag here, so byte 84 is read as code page 437 and gives character
  // 228.
  file.title = "A<B\x84";
  EXPECT_EQ(Topic(""), classic::TopicPage("A&lt;B&#228;", "GUIDE.TPH", "0001", ""));
  // The same bytes from the file name are UTF-8: here an invalid byte.
  file.titleSource = document::TitleSource::FileName;
  EXPECT_EQ(Topic(""), classic::TopicPage("A&lt;B&#65533;", "GUIDE.TPH", "0001", ""));
  // The source is still FileName, so these two bytes form one UTF-8 character, 220. Code page 437
  // would make two characters of them.
  file.title =
      "\xC3\x9C"
      "bersicht";
  EXPECT_EQ(Topic(""), classic::TopicPage("&#220;bersicht", "GUIDE.TPH", "0001", ""));
}

TEST_F(PageTest, EmptyIndexHasTheHeadingAndOneEmptyLine) {
  EXPECT_EQ(Index({}), IndexPage(""));
}

TEST_F(PageTest, IndexWorkedExample) {
  file.tags = {{0, "Guide"}, {20, "WriteProc"}};
  // Topics 20 and 30 share a name and become one group under a bold heading, where each link needs
  // another text: 20 has the tag WriteProc, and 30 has none and falls back to the title. A name
  // that occurs once is a plain link. The targets are the topic numbers in hexadecimal, so 30
  // gives 001E.
  EXPECT_EQ(Index({{10, "Read"}, {20, "Write"}, {30, "Write"}, {40, "Xor"}}),
            IndexPage(IndexSection('R') + "<a href=\"000A.html\">Read</a>\r\n" + IndexSection('W') +
                      "<font color=\"#ffffff\"><b>Write</b></font><ul>"
                      "<a href=\"0014.html\">WriteProc</a>\r\n"
                      "<a href=\"001E.html\">Guide</a>\r\n"
                      "</ul>" +
                      IndexSection('X') + "<a href=\"0028.html\">Xor</a>\r\n"));
}

TEST_F(PageTest, IndexSectionsAndGroups) {
  struct Case {
    std::vector<IndexEntry> entries;
    std::string body;
  };
  // A section starts whenever the letter changes, regardless of case, so a, b, a2 gives the
  // headings A, B and A again. Grouping needs identical names: apple and Apple share a section but
  // stay two links. A name that starts with no letter opens no section, so the group of "<" stays
  // under A.
  const std::vector<Case> cases = {
      // Non-letters (an accented letter among them) stand before the first section.
      {{{1, "1st"},
        {2, "#x"},
        {3,
         "\x81"
         "ber"},
        {4, ""},
        {5, "bit"}},
       "<a href=\"0001.html\">1st</a>\r\n<a href=\"0002.html\">#x</a>\r\n"
       "<a href=\"0003.html\">&#252;ber</a>\r\n<a href=\"0004.html\"></a>\r\n" +
           IndexSection('B') + "<a href=\"0005.html\">bit</a>\r\n"},
      {{{1, "apple"}, {2, "Apple"}},
       IndexSection('A') +
           "<a href=\"0001.html\">apple</a>\r\n<a href=\"0002.html\">Apple</a>\r\n"},
      {{{1, "a"}, {2, "b"}, {3, "a2"}},
       IndexSection('A') + "<a href=\"0001.html\">a</a>\r\n" + IndexSection('B') +
           "<a href=\"0002.html\">b</a>\r\n" + IndexSection('A') +
           "<a href=\"0003.html\">a2</a>\r\n"},
      {{{1, "x"}, {2, "y"}, {3, "y"}},
       IndexSection('X') + "<a href=\"0001.html\">x</a>\r\n" + IndexSection('Y') +
           "<font color=\"#ffffff\"><b>y</b></font><ul>"
           "<a href=\"0002.html\">Guide</a>\r\n<a href=\"0003.html\">Guide</a>\r\n</ul>"},
      {{{1, "a<b&c\x84"}, {2, "<"}, {3, "<"}, {4, "<"}},
       IndexSection('A') + "<a href=\"0001.html\">a&lt;b&amp;c&#228;</a>\r\n" +
           "<font color=\"#ffffff\"><b>&lt;</b></font><ul>"
           "<a href=\"0002.html\">Guide</a>\r\n<a href=\"0003.html\">Guide</a>\r\n"
           "<a href=\"0004.html\">Guide</a>\r\n</ul>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Index(c.entries), IndexPage(c.body)) << c.body;
  }
}

TEST_F(PageTest, GroupMembersAreNamedInTheCharacterSetOfTheirName) {
  // No tag for 2: the Title from the file name (UTF-8); the tag of 3 comes from the file.
  file.tags = {{3, "T\x84g"}, {3, "T\x84g"}};
  // Title and input name are UTF-8 here, while the entry names and the tag are code page 437, so
  // one page mixes both readings. The tag for 3 is there twice, yet its link is named once.
  file.title = "\xC3\x9C";
  file.titleSource = document::TitleSource::FileName;
  file.inputName = "\xC3\x9C.tph";
  EXPECT_EQ(Index({{2, "k<"}, {3, "k<"}}),
            classic::IndexPage("&#220;", "&#220;.tph",
                               IndexSection('K') + "<font color=\"#ffffff\"><b>k&lt;</b></font><ul>"
                                                   "<a href=\"0002.html\">&#220;</a>\r\n"
                                                   "<a href=\"0003.html\">T&#228;g</a>\r\n</ul>"));
}

TEST_F(PageTest, FailedPageWriteStopsWithTheDeviceError) {
  // The device itself is written: the 20th write request, well inside the page, fails.
  std::size_t writes = 0;
  // Only write requests advance the counter, because the kind is tested first. The counter is
  // captured by reference, so setting it back to zero arms the rule again for the next writer.
  platform.SetFailureRule([&writes](const Request& request, std::size_t) -> std::uint16_t {
    return request.kind == RequestKind::Write && ++writes == 20 ? 39 : 0;
  });
  file.index.entries = {{1, "a"}, {2, "b"}, {3, "c"}};
  SetText("text");
  // Called directly because WritePage would use the shared device. Both writers then work from
  // this one document.
  MakeDocument();
  for (const auto writer : {&PageTest::WriteTopic, &PageTest::WriteIndex}) {
    writes = 0;
    // A new device for each writer, since the stop leaves the previous one open in the middle of
    // its page.
    TextDevice device{files};
    AssignDevice(device, PagePath);
    OpenForWriting(device);
    try {
      (this->*writer)(device);
      // Reached only if the writer returns normally, which would mean that the failed request went
      // unnoticed.
      ADD_FAILURE() << "the page was written whole";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.Code(), 39);
    }
  }
}

}  // namespace
}  // namespace helpforge::html
