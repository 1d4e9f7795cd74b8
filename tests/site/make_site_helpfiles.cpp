// Writes the help files of the site's browser test.
//
// The hostile one: its title, tags, keywords, topic text, links and code hold script, markup
// and prototype payloads. Every script payload sets the global `hfPwned` or calls alert(),
// which the test watches for.
//
// The one of shapes a topic page is set out from: a title in a box, a long paragraph, a
// label, a declaration, a code example with a line wider than a phone, a list of links, a
// frame wider than 80 columns, and a grid of four columns (builder/screen_shapes.h) whose table
// is wider than a phone. The test checks its pages at phone width; the README's screenshots
// show them.
//
// The one of names the search must find forgivingly (builder/finding_helpfile.h), which the
// table of finding's cases runs against.
//
// The one of groups: headings that form groups (`TToggle.Draw`, `Error 2`, `File│Open`) beside
// topics of no group, and two topics of one heading that their first lines tell apart, for the
// contents page's groups and filter and the names of the search's hits.
//
// The German one (builder/german_helpfile.h): the site speaks German there, the script too.
//
//   make_site_helpfiles PAYLOADS.TPH SHAPES.TPH [FINDING.TPH GROUPS.TPH GERMAN.TPH]
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "builder/finding_helpfile.h"
#include "builder/german_helpfile.h"
#include "builder/helpfile_builder.h"
#include "builder/screen_shapes.h"

namespace {

using helpforge::tph::HelpFileBuilder;
using helpforge::tph::TopicAt;

std::vector<std::uint8_t> Payloads() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3)});
  // Names and keywords hold at most 34 bytes.
  file.Tags({{0, "<img src=x onerror=hfPwned=1>"},
             {1, "\"><svg onload=hfPwned=1>"},
             {2, "__proto__"},
             {3, "</title><script>alert(1)</script>"}});
  file.Index({{"<script>hfPwned=1</script>", 0},
              {"<img src=x onerror=alert(1)>", 1},
              {"__proto__", 2},
              {"constructor", 3},
              {"toString", 1},
              {"toString", 2},
              {"hasOwnProperty", 0},
              {"\"'><b onclick=hfPwned=1>x</b>", 3}});
  file.AddTopic(
      "<script>hfPwned=1</script>\r\n"
      "==========================\r\n"
      "Text: <img src=x onerror=\"hfPwned=1\"> & <iframe src=javascript:alert(1)>\r\n"
      "A \x02<a href=javascript:alert(1)>link</a>\x02 and \x14<i onmouseover=hfPwned=1>\x14.\r\n"
      "\x05{ </code></pre><script>hfPwned=1</script> }\r\n"
      "WriteLn('<img src=x onerror=alert(1)>');\x05\r\n"
      "constructor __proto__ toString valueOf\r\n",
      {1, 3});
  file.AddTopic(
      "\"><svg onload=hfPwned=1>\r\nThe second payload page. \x02"
      "back\x02\r\n",
      {0});
  file.AddTopic("__proto__\r\nThe prototype page: constructor, toString, hasOwnProperty.\r\n");
  file.AddTopic("\r\n");
  return file.Build();
}

const std::string Window =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n"
    "\xB3 Drawing a window \xB3\r\n"
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n"
    "\r\n"
    "A window is the part of the screen that text goes to. Writing past its right\r\n"
    "edge goes on at the start of the next line, and writing past its last line\r\n"
    "moves everything in it up by one line, so that the rest of the screen stays\r\n"
    "as it was. The whole screen is the window until a program makes a smaller\r\n"
    "one; \x14Window\x14 takes the corners in screen columns and rows, counted from 1.\r\n"
    "\r\n"
    "Declaration:\r\n"
    " procedure Window(X1, Y1, X2, Y2: Byte);\r\n"
    "\r\n"
    "Example:\r\n"
    "\x05program Boxes;\r\n"
    "uses Crt;\r\n"
    "begin\r\n"
    "  Window(10, 5, 70, 20);  { the rest of the screen keeps what it shows meanwhile }\r\n"
    "  WriteLn('Inside the window');\r\n"
    "end.\x05\r\n"
    "\r\n"
    "See also:\r\n"
    " \x02"
    "ClrScr\x02\r\n"
    " \x02GotoXY\x02\r\n"
    " \x02TextColor\x02\r\n";

const std::string Colours =
    "TextColor\r\n"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\r\n"
    "Sets the colour of the text written from now on:\r\n"
    "\r\n"
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
    "\xBA Black       0    Blue        1    Green       2    Cyan        3    Red         4  "
    "\xBA\r\n"
    "\xBA Magenta     5    Brown       6    LightGray   7    DarkGray    8    LightBlue   9  "
    "\xBA\r\n"
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
    "\r\n"
    "Back to \x02Window\x02.\r\n";

// The table shape of the given name.
std::string TableShape(std::string_view name) {
  for (const helpforge::tph::ScreenShape& shape : helpforge::tph::TableShapes())
    if (shape.name == name) return shape.text.text;
  return {};
}

std::vector<std::uint8_t> Shapes() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3), TopicAt(4)});
  file.Tags({{0, "Window"}, {1, "ClrScr"}, {2, "GotoXY"}, {3, "TextColor"}, {4, "Codes"}});
  file.Index({{"ClrScr", 1}, {"Codes", 4}, {"GotoXY", 2}, {"TextColor", 3}, {"Window", 0}});
  file.AddTopic(Window, {1, 2, 3});
  file.AddTopic(
      "ClrScr\r\n======\r\nClears the window and puts the cursor in its top left corner. See\r\n"
      "\x02Window\x02.\r\n",
      {0});
  file.AddTopic(
      "GotoXY\r\n======\r\nPuts the cursor at a column and row of the window. See\r\n"
      "\x02Window\x02.\r\n",
      {0});
  file.AddTopic(Colours, {0});
  file.AddTopic(TableShape("wide grid"));
  return file.Build();
}

std::vector<std::uint8_t> Groups() {
  HelpFileBuilder file;
  file.Compression();
  const std::vector<std::string> headings = {"Overview",
                                             "TToggle",
                                             "TToggle.Draw",
                                             "TToggle.Press",
                                             "TSheet.Draw",
                                             "Error 1",
                                             "Error 2: Out of memory",
                                             "Error 3",
                                             "File\xB3Open",
                                             "File\xB3Save",
                                             "File\xB3"
                                             "Exit",
                                             "TToggle.Init"};
  std::vector<helpforge::tph::ContextEntry> context;
  for (std::size_t n = 0; n < headings.size() + 2; ++n)
    context.emplace_back(TopicAt(n));
  file.Context(context);
  file.Tags({{0, "Groups"}});
  file.Index({{"Draw", 2}, {"Draw", 4}, {"Keys", 12}, {"Keys", 13}});
  // Two lines each: a topic of one line would be a placeholder, which the contents list last.
  for (const std::string& heading : headings)
    file.AddTopic(heading + "\r\nAbout " + heading + ".\r\nThe end.\r\n");
  file.AddTopic(
      "Tastenk\x81rzel\r\nKeys of the "
      "\x02"
      "editor\x02.\r\n",
      {0});
  file.AddTopic("Tastenk\x81rzel\r\nKeys of the menus.\r\nThe end.\r\n");
  return file.Build();
}

bool Write(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) {
    std::cerr << "usage: make_site_helpfiles PAYLOADS.TPH SHAPES.TPH [FINDING.TPH GROUPS.TPH "
                 "GERMAN.TPH]\n";
    return 1;
  }
  const bool written =
      Write(argv[1], Payloads()) && Write(argv[2], Shapes()) &&
      (argc == 3 || (Write(argv[3], helpforge::tph::FindingHelpFile()) &&
                     Write(argv[4], Groups()) && Write(argv[5], helpforge::tph::GermanHelpFile())));
  return written ? 0 : 1;
}
