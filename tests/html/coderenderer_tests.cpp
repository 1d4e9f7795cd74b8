#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "fileio/textdevice.h"
#include "helpfile/topictext.h"
#include "html/coderenderer.h"
#include "support/runstop.h"

namespace helpforge::html {
namespace {

constexpr char PageName[] = "CODE\\0001.html";

const PageCharacters& Cp437Characters() {
  static const PageCharacters characters(CodePage::Cp437());
  return characters;
}

// The code example that `code` makes after an opening marker, as the reader parses it.
document::CodeExample Example(const std::string& code) {
  const std::string text = "\x05" + code;
  document::Topic topic;
  ParseTopicText(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size(), {}, topic);
  return topic.code.at(0);
}

// A page opened on a platform in memory, ready for one or more blocks.
struct Page {
  MemoryPlatform platform;
  FileLayer files{platform.GetFiles()};
  TextDevice out{files};

  Page() {
    platform.AddDirectory("CODE");
    AssignDevice(out, PageName);
    OpenForWriting(out);
  }
  std::string Written() {
    Close(out);
    return platform.FileText(PageName);
  }
  std::vector<std::uint32_t> WriteRequests() const {
    std::vector<std::uint32_t> counts;
    for (const Request& r : platform.Requests()) {
      if (r.kind == RequestKind::Write) counts.push_back(r.count);
    }
    return counts;
  }
};

struct Rendered {
  std::string html;
  std::uint16_t count;
};

Rendered Render(const std::string& text) {
  Page page;
  const document::CodeExample example = Example(text);
  RenderCodeBlock(page.out, example, Cp437Characters());
  return {page.Written(), static_cast<std::uint16_t>(example.length)};
}

TEST(RenderCodeBlock, WorkedExamples) {
  const Rendered plain = Render(
      "begin x:=1; end\r\n\x05"
      "after");
  EXPECT_EQ(plain.html,
            "<font color=\"#ffff00\"><font color=\"#ffffff\"><b>begin</b></font> "
            "x:=<font color=\"#00ffff\">1</font>; <font color=\"#ffffff\"><b>end</b></font>"
            "\r\n</font>");
  EXPECT_EQ(plain.count, 17);

  const Rendered withAsm = Render("asm nop end\r\n\x05");
  EXPECT_EQ(withAsm.html,
            "<font color=\"#ffff00\"><font color=\"#ffffff\"><b>asm</font><font "
            "color=\"#00ff00\"> nop</font><font color=\"#ffffff\"> end</b></font>\r\n</font>");
  EXPECT_EQ(withAsm.count, 13);
}

TEST(RenderCodeBlock, EdgeCases) {
  const std::string open = "<font color=\"#ffff00\">";
  struct Row {
    std::string text;
    std::string html;
    std::uint16_t count;
  };
  const Row rows[] = {
      {"\x05", open + "</font>", 0},
      {"", open + "</font>", 0},
      {"x := 1", open + "x := <font color=\"#00ffff\">1</font>", 6},
      // The single closing "</font>" closes the inner element; the enclosing one stays open.
      {"x {c}\x05", open + "x <font color=\"#c0c0c0\">{c}</font>", 5},
      // A marker inside a string, comment or asm text is part of that token: the tokens run on
      // to a marker of its own, while the count ends at the first.
      {"'a\x05"
       "b';\x05z",
       open + "<font color=\"#00ffff\">'a&#9827;b'</font>;</font>", 2},
      {"{\x05}x\x05", open + "<font color=\"#c0c0c0\">{&#9827;}</font>x</font>", 1},
      {"asm \x05 end\x05",
       open + "<font color=\"#ffffff\"><b>asm</font><font color=\"#00ff00\"> &#9827;</font>"
              "<font color=\"#ffffff\"> end</b></font>",
       4},
      // The empty asm token still swaps the font element inside the open bold element.
      {"asm end\r\n\x05",
       open + "<font color=\"#ffffff\"><b>asm</font><font color=\"#00ff00\"></font>"
              "<font color=\"#ffffff\"> end</b></font>\r\n</font>",
       9},
      // Bold still open at the end of the text is closed before the last "</font>".
      {"asm x", open + "<font color=\"#ffffff\"><b>asm</font><font color=\"#00ff00\"> x</b></font>",
       5},
      // Markup and characters in code go through the page-text rule.
      {"if a<b then\x05",
       open + "<font color=\"#ffffff\"><b>if</b></font> a&lt;b <font "
              "color=\"#ffffff\"><b>then</b></font>",
       11},
      {"s:='Gr\x81\xE1"
       "e & <b>'\x05",
       open + "s:=<font color=\"#00ffff\">'Gr&#252;&#223;e &amp; &lt;b&gt;'</font>", 16},
      {"x\x02y\x14\tz\x05", open + "x&#9787;y&#182;\tz</font>", 6},
  };
  for (const Row& row : rows) {
    const Rendered r = Render(row.text);
    EXPECT_EQ(r.html, row.html) << row.text;
    EXPECT_EQ(r.count, row.count) << row.text;
  }
}

TEST(RenderCodeBlock, EachPieceOfMarkupIsOneWriteStatement) {
  Page page;
  RenderCodeBlock(page.out, Example("\x05"), Cp437Characters());
  // Every statement ends with a flush, which is one write request of what it handed over.
  EXPECT_EQ(page.WriteRequests(), (std::vector<std::uint32_t>{22, 7}));
}

TEST(RenderCodeBlock, NothingCarriesOverFromOneBlockToTheNext) {
  Page page;
  RenderCodeBlock(page.out, Example("asm x"),
                  Cp437Characters());  // ends in asm mode, bold and green
  RenderCodeBlock(page.out, Example("end x\x05"), Cp437Characters());
  EXPECT_EQ(page.Written(),
            "<font color=\"#ffff00\"><font color=\"#ffffff\"><b>asm</font><font "
            "color=\"#00ff00\"> x</b></font>"
            "<font color=\"#ffff00\"><font color=\"#ffffff\"><b>end</b></font> x</font>");
}

// A write that fails at any statement of a block ends the run with the stream's code there.
TEST(RenderCodeBlock, AFailedWriteAnywhereStopsWithTheStreamCode) {
  const document::CodeExample example = Example("asm end;\r\n begin x:=1 end\x05");
  constexpr std::uint16_t DiskFull = 39;
  std::size_t statements = 0;
  {
    Page page;
    RenderCodeBlock(page.out, example, Cp437Characters());
    statements = page.WriteRequests().size();
  }
  ASSERT_GT(statements, 10u);
  for (std::size_t failing = 0; failing < statements; ++failing) {
    Page page;
    std::size_t writes = 0;
    page.platform.SetFailureRule([&](const Request& r, std::size_t) -> std::uint16_t {
      if (r.kind != RequestKind::Write) return 0;
      return writes++ == failing ? DiskFull : 0;
    });
    try {
      RenderCodeBlock(page.out, example, Cp437Characters());
      ADD_FAILURE() << "no stop at statement " << failing;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.Code(), DiskFull);
    }
    EXPECT_EQ(writes, failing + 1) << "the run went on after the failed statement";
  }
}

}  // namespace
}  // namespace helpforge::html
