// Writes a help file of the shapes a topic page is set out from: a title in a box, a long
// paragraph, a label, a declaration, a code example with a line wider than a phone, a list of
// links, and a table wider than 80 columns. The browser test checks the pages at phone width;
// the README's screenshots show them.
//
//   make_site_shapes OUT.TPH
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace {

// Bytes above 7F are box-drawing characters of the DOS code page. Control bytes come in pairs: 02
// around a link, 05 around code, 14 around italics, so dropping one mark leaves its span open. The
// literal is split before ClrScr because a hex escape takes in every hex digit after it: "\x02C"
// would be one character, 2C. G and T are no hex digits, so GotoXY and TextColor need no split.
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

// Each table row is 86 columns: two borders around 84, made of five 13-column cells, four gaps of
// 4, one space before and two after. The top and bottom edges hold 84 CD bytes to match, so a
// wider cell needs longer edges too.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_site_shapes OUT.TPH\n";
    return 1;
  }
  using helpforge::tph::TopicAt;
  helpforge::tph::HelpFileBuilder file;
  file.Compression();
  // TopicAt(n) stands for the text of the n-th AddTopic call, counted from 0. Tags, keywords and
  // links all name topics by their place in this table, so moving an AddTopic call means
  // renumbering them.
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3)});
  file.Tags({{0, "Window"}, {1, "ClrScr"}, {2, "GotoXY"}, {3, "TextColor"}});
  file.Index({{"ClrScr", 1}, {"GotoXY", 2}, {"TextColor", 3}, {"Window", 0}});
  // Targets go to the link marks in the order of the text: ClrScr to 1, GotoXY to 2, TextColor to
  // 3.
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
  const std::vector<std::uint8_t> bytes = file.Build();
  // Without binary mode, Windows would write each 0A byte as 0D 0A and shift everything after it.
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
