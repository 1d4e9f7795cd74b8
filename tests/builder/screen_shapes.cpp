#include "builder/screen_shapes.h"

#include <string>

namespace helpforge::tph {

std::vector<ScreenShape> ScreenShapes() {
  const std::string narrow =  // wrapped at 44 columns
      "The panel lists every open file with its\r\nsize and the time it was saved. When the\r\n"
      "panel has the \x02"
      "focus\x02, the chosen file is\r\ndrawn in the selection colour.\r\n";
  const std::string program =
      "uses Crt;\r\nvar I: Integer;\r\nbegin\r\n  for I := 1 to 3 do WriteLn('Line ', I);\r\n"
      "end.\r\n";
  return {
      {"menu path in a sentence",
       {"Menus\r\n\r\nChoose Tools\xB3Options to change the colours.\r\n"}},
      {"menu path as the title", {"Tools\xB3Options\r\n\r\nChanges the colours.\r\n"}},
      {"menu path as a section",
       {"Menus\r\nFile \xB3 Open\r\n\xCD\xCD\xCD\xCD\r\nOpens a file.\r\n"}},
      {"bars that line up", {"Keys\r\n\r\nKey \xB3 Does\r\nF1  \xB3 Help\r\n"}},
      {"blanks doubled", {"Leaving\r\n\r\nUse the  Exit  procedure, or   Halt.\r\n"}},
      {"emphasis padded", {"Halting\r\n\r\nCall  \x14Halt\x14  to stop the program.\r\n"}},
      {"columns of two blanks", {"Keys\r\n\r\nF1  Help\r\nF2  Save\r\n"}},
      {"list box picture",
       {"\xDA\xC4Name\xC4\xC4Size\xC4\xBF\r\n\xB3          \xB3\r\n\xC0" + std::string(10, '\xC4') +
        "\xD9\r\nThe file list\r\n\r\nShows the files.\r\n"}},
      {"dialog picture",
       {"\xC9\xCD Open \xCD\xBB\r\n\xBA [X] Read \xBA\r\n\xBA [ OK ]   \xBA\r\n\xC8\xCD\xCD\xBC\r\n"
        "\r\nThe Open dialog\r\n\r\nOpens a file.\r\n"}},
      {"title box",
       {"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Name \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\nBody.\r\n"}},
      {"program", {"{DEMO.PAS}\r\n" + program}},
      {"program under a title", {"Example\r\n\r\nprogram Demo;\r\n" + program}},
      {"program unfinished", {"Example\r\n\r\nprogram Demo;\r\nbegin\r\n"}},
      {"first line runs on", {narrow, 1}},
      {"title over a small letter",
       {"Division durch Null (Laufzeitfehler 200)\r\nwird gemeldet, wenn ein Programm eine Zahl "
        "durch null teilt,\r\nganz gleich wie.\r\n"}},
      {"half-block rule over the title",
       {"\xDC\xDC\xDC\xDC\xDC\r\nRules\r\n\xDF\xDF\xDF\xDF\xDF\r\nBody text.\r\n"}},
      {"label under the title", {"Notes\r\nNote:\r\nRead this first.\r\n"}},
      {"narrow paragraph beside a wide one",
       {"Panel\r\n\r\nA help text wrapped for the full screen fills its lines up to the last "
        "column,\r\nso that each line but the last runs on into the next one, as here.\r\n\r\n"
        "Details:\r\n" +
            narrow,
        1}},
  };
}

std::vector<ScreenShape> TableShapes() {
  const std::string rule = std::string(11, '\xCD') + "\xD8" + std::string(22, '\xCD') + "\xD8" +
                           std::string(21, '\xCD') + "\r\n";
  return {
      {"grid",
       {"Keys\r\n\r\n Key       \xB3 With the mouse       \xB3 What it does\r\n" + rule +
            " Ctrl+K    \xB3 Click the K button   \xB3 Marks the current\r\n"
            "           \xB3 in the frame         \xB3 line\r\n"
            " Ctrl+U    \xB3 Click \x02U\x02              \xB3 Undoes the last edit\r\n",
        1}},
      {"grid in a frame",
       {"Errors\r\n\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n\xB3 No \xB3 Text   "
        "\xB3\r\n"
        "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xB4\r\n\xB3 2  \xB3 Gone   \xB3\r\n"
        "\xB3 3  \xB3 Bad    \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n"}},
      {"aligned columns",
       {"Strings\r\n\r\n  Trim        Function   Removes the blanks around a\r\n"
        "                         string.\r\n"
        "  Pad         Function   Fills a string to a length.\r\n"}},
      {"aligned under an underline",
       {"Kinds\r\n\r\nName    Kind\r\n\xC4\xC4\xC4\xC4    \xC4\xC4\xC4\xC4\r\nTrim    Function\r\n"
        "Pad     Function\r\n"}},
      {"wide grid",
       {"Codes\r\n\r\n Code \xB3 Name of the error           \xB3 Where it is reported       "
        "\xB3 What to do about it\r\n\xC4\xC4\xC4\xC4\xC4\xC4\xC5" +
        std::string(29, '\xC4') + "\xC5" + std::string(28, '\xC4') + "\xC5" +
        std::string(20, '\xC4') +
        "\r\n 150  \xB3 Disk is write-protected     \xB3 When a file is written     "
        "\xB3 Remove the write protection\r\n"
        " 152  \xB3 Drive not ready             \xB3 When a drive is read       "
        "\xB3 Close the drive's door\r\n"}},
      {"pipe in a cell", {"Operators\r\n\r\nSign    Means\r\na|b     either\r\na&b     both\r\n"}},
      {"code with aligned comments",
       {"Example\r\n\r\n  X := 1;      { the first }\r\n  Y := X;      { the second }\r\n"}},
      {"grid without a rule",
       {"Keys\r\n\r\n Key \xB3 Does\r\n F1  \xB3 Help\r\n F2  \xB3 Save\r\n"}},
      {"numbered list",
       {"Steps\r\n\r\n1. Open the file.\r\n2. Save it\r\n   under a new name:\r\n"
        "   \xFE as text\r\n   \xFE as code\r\n3) Close it.\r\n"}},
      {"numbers out of sequence", {"Steps\r\n\r\n1. Open the file.\r\n3. Close it.\r\n"}},
  };
}

namespace {

Bytes HelpFileOf(const std::vector<ScreenShape>& shapes) {
  std::vector<ShapedText> texts;
  for (const ScreenShape& shape : shapes)
    texts.push_back(shape.text);
  return ShapedHelpFile(texts);
}

}  // namespace

Bytes ScreenShapesHelpFile() {
  return HelpFileOf(ScreenShapes());
}

Bytes TableShapesHelpFile() {
  return HelpFileOf(TableShapes());
}

}  // namespace helpforge::tph
