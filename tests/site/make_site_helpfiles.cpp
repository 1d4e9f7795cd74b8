// Writes the help files of the site's browser test.
//
// The hostile one: its title, tags, keywords, topic text, links and code hold script, markup
// and prototype payloads. Every script payload sets the global `hfPwned` or calls alert(),
// which the test watches for.
//
// The one of shapes a topic page is set out from: a title in a box, a long paragraph, a
// label, a declaration, a code example with a line wider than a phone, a list of links, and a
// table wider than 80 columns. The test checks its pages at phone width; the README's
// screenshots show them.
//
// The one of names the search must find forgivingly: keywords and headings with typos a reader
// makes (WriteLn, TDialog), German words with umlaut and sharp s beside their spellings in
// plain letters, methods of one name in several objects, and for the ranking one word as an
// exact keyword, an exact heading, the start of a keyword, a near spelling and in the text
// alone (that page is long, its word far down, in a link and in code, for the marks).
//
// The one of groups: headings that form groups (`TButton.Draw`, `Error 2`, `File│Open`) beside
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
#include <vector>

#include "builder/german_helpfile.h"
#include "builder/helpfile_builder.h"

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

std::vector<std::uint8_t> Shapes() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3)});
  file.Tags({{0, "Window"}, {1, "ClrScr"}, {2, "GotoXY"}, {3, "TextColor"}});
  file.Index({{"ClrScr", 1}, {"GotoXY", 2}, {"TextColor", 3}, {"Window", 0}});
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
  return file.Build();
}

// The page of a word that only its text holds, far below its start.
std::string Palette() {
  std::string text = "Palette\r\n=======\r\n";
  for (int n = 1; n <= 40; ++n) {
    text += "Paragraph " + std::to_string(n) + " of the palette says nothing to look for.\r\n\r\n";
  }
  text +=
      "Each entry sets the color of the pen; see the \x02"
      "color table\x02.\r\n"
      "\x05Pen.Color := Red;\x05\r\n";
  return text;
}

std::vector<std::uint8_t> Finding() {
  HelpFileBuilder file;
  file.Compression();
  std::vector<helpforge::tph::ContextEntry> context;
  for (std::size_t t = 0; t < 17; ++t)
    context.emplace_back(TopicAt(t));
  file.Context(context);
  // Code page 437: 0x84 is "\u00e4", 0xE1 is "\u00df".
  file.Index({{"Abs", 16},
              {"Aufz\x84hlungstyp", 7},
              {"Color", 10},
              {"ColorTable", 12},
              {"Colour", 13},
              {"HandleEvent", 3},
              {"HandleEvent", 4},
              {"HandleEvent", 5},
              {"Palette", 14},
              {"Pen", 11},
              {"Strasse", 9},
              {"Stra\xE1"
               "e",
               8},
              {"TButton", 6},
              {"TDialog", 2},
              {"Write", 1},
              {"WriteLn", 0}});
  file.AddTopic("WriteLn\r\n=======\r\nWrites its arguments and ends the line.\r\n");
  file.AddTopic("Write\r\n=====\r\nWrites its arguments.\r\n");
  file.AddTopic("TDialog\r\n=======\r\nA window that asks the reader something.\r\n");
  file.AddTopic("TDialog.HandleEvent\r\n===================\r\nAnswers the dialog's events.\r\n");
  file.AddTopic("TButton.HandleEvent\r\n===================\r\nAnswers a press.\r\n");
  file.AddTopic("TView.HandleEvent\r\n=================\r\nAnswers the view's events.\r\n");
  file.AddTopic("TButton\r\n=======\r\nSomething to press.\r\n");
  file.AddTopic(
      "Aufz\x84hlungstyp\r\n==============\r\nEin Aufz\x84hlungstyp z\x84hlt seine Werte "
      "auf.\r\n");
  file.AddTopic(
      "Stra\xE1"
      "e\r\n======\r\nEin Weg in einer Stadt.\r\n");
  file.AddTopic("Strasse\r\n=======\r\nThe same word as the Swiss write it.\r\n");
  file.AddTopic("Colors of the screen\r\n====================\r\nThere are sixteen.\r\n");
  file.AddTopic("Color\r\n=====\r\nWhat the pen draws with.\r\n");
  file.AddTopic("ColorTable\r\n==========\r\nMaps numbers to hues.\r\n");
  file.AddTopic("Colour\r\n======\r\nThe word as spelt in Britain.\r\n");
  file.AddTopic(Palette(), {12});
  file.AddTopic("Lines\r\n=====\r\nA line ends where WriteLn ends it.\r\n");
  file.AddTopic("Abs\r\n===\r\nThe absolute value.\r\n");
  return file.Build();
}

std::vector<std::uint8_t> Groups() {
  HelpFileBuilder file;
  file.Compression();
  const std::vector<std::string> headings = {"Overview",
                                             "TButton",
                                             "TButton.Draw",
                                             "TButton.Press",
                                             "TView.Draw",
                                             "Error 1",
                                             "Error 2: Out of memory",
                                             "Error 3",
                                             "File\xB3Open",
                                             "File\xB3Save",
                                             "File\xB3"
                                             "Exit",
                                             "TButton.Init"};
  std::vector<helpforge::tph::ContextEntry> context;
  for (std::size_t n = 0; n < headings.size() + 2; ++n)
    context.emplace_back(TopicAt(n));
  file.Context(context);
  file.Tags({{0, "Groups"}});
  file.Index({{"Draw", 2}, {"Draw", 4}, {"Keys", 12}, {"Keys", 13}});
  for (const std::string& heading : headings)
    file.AddTopic(heading + "\r\nAbout " + heading + ".\r\n");
  file.AddTopic(
      "Tastenk\x81rzel\r\nKeys of the "
      "\x02"
      "editor\x02.\r\n",
      {0});
  file.AddTopic("Tastenk\x81rzel\r\nKeys of the menus.\r\n");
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
  const bool written = Write(argv[1], Payloads()) && Write(argv[2], Shapes()) &&
                       (argc == 3 || (Write(argv[3], Finding()) && Write(argv[4], Groups()) &&
                                      Write(argv[5], helpforge::tph::GermanHelpFile())));
  return written ? 0 : 1;
}
