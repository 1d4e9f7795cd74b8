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

Bytes ScreenShapesHelpFile() {
  std::vector<ShapedText> texts;
  for (const ScreenShape& shape : ScreenShapes())
    texts.push_back(shape.text);
  return ShapedHelpFile(texts);
}

}  // namespace helpforge::tph
