// The help file of names the search must find forgivingly, for the site's search and the
// terminal's lookup alike (tests/finding/cases.json holds what each query finds in it):
// keywords and headings with typos a reader makes (WriteLn, TPrompt), German words with umlaut
// and sharp s beside their spellings in plain letters, methods of one name in several objects
// (headings `Object.Method`, and keywords stored `Method,Object`),
// headings that no keyword names (one of words, one spelt two ways), a keyword of one letter
// between signs, and for the ranking one word as an exact keyword, an exact heading, the start
// of a keyword, a near spelling and in the text alone (that page is long, its word far down,
// in a link and in code, for the marks on an opened hit's page); a table of errors whose rows
// alone carry their numbers, a compound spelt two ways (run-time, runtime), and a constant that
// one topic declares in a table and another mentions in passing.
#pragma once

#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

// The page of a word that only its text holds, far below its start.
inline std::string FindingPalette() {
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

inline Bytes FindingHelpFile() {
  HelpFileBuilder file;
  file.Compression();
  std::vector<ContextEntry> context;
  for (std::size_t t = 0; t < 29; ++t)
    context.emplace_back(TopicAt(t));
  file.Context(context);
  // Code page 437: 0x84 is "\u00e4", 0xE1 is "\u00df".
  file.Index({{"Abs", 16},
              {"Aufz\x84hlungstyp", 7},
              {"Color", 10},
              {"ColorTable", 12},
              {"Colour", 13},
              {"HandleInput", 3},
              {"HandleInput", 4},
              {"HandleInput", 5},
              {"Palette", 14},
              {"Pen", 11},
              {"Refresh,TPanel", 22},
              {"Refresh,TSlider", 23},
              {"Strasse", 9},
              {"Stra\xE1"
               "e",
               8},
              {"TPrompt", 2},
              {"TToggle", 6},
              {"Write", 1},
              {"WriteLn", 0},
              {"{$I+}", 21}});
  file.AddTopic("WriteLn\r\n=======\r\nWrites its arguments and ends the line.\r\n");
  file.AddTopic("Write\r\n=====\r\nWrites its arguments.\r\n");
  file.AddTopic("TPrompt\r\n=======\r\nA window that asks the reader something.\r\n");
  file.AddTopic("TPrompt.HandleInput\r\n===================\r\nAnswers the dialog's events.\r\n");
  file.AddTopic("TToggle.HandleInput\r\n===================\r\nAnswers a press.\r\n");
  file.AddTopic("TSheet.HandleInput\r\n=================\r\nAnswers the view's events.\r\n");
  file.AddTopic("TToggle\r\n=======\r\nSomething to press.\r\n");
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
  file.AddTopic(FindingPalette(), {12});
  file.AddTopic("Lines\r\n=====\r\nA line ends where WriteLn ends it.\r\n");
  file.AddTopic("Abs\r\n===\r\nThe absolute value.\r\n");
  file.AddTopic("Division durch Null\r\n===================\r\nLaufzeitfehler 200.\r\n");
  file.AddTopic("Groesse\r\n=======\r\nDas Wort ohne Umlaut.\r\n");
  file.AddTopic(
      "Gr\x94\xE1"
      "e\r\n=====\r\nDas Wort mit Umlaut.\r\n");
  file.AddTopic("Part I\r\n======\r\nThe first part.\r\n");
  file.AddTopic("Input checking\r\n==============\r\nWhether a failed read stops.\r\n");
  file.AddTopic(
      "Refresh method of the panel\r\n===========================\r\nDraws it again.\r\n");
  file.AddTopic(
      "Refresh method of the slider\r\n============================\r\nMoves its knob.\r\n");
  // A table of errors whose rows alone carry the numbers, each row linking to its error's
  // topic; one error's text never names its number.
  file.AddTopic(
      "Run-time errors\r\n===============\r\n"
      "  148  \x02Stack overflow\x02\r\n"
      "  150  \x02Table overflow\x02\r\n",
      {25, 26});
  file.AddTopic(
      "Stack overflow\r\n==============\r\nThis error ends a program whose stack is full.\r\n");
  file.AddTopic(
      "Table overflow\r\n==============\r\nThis error ends a program whose table is full.\r\n");
  // A constant declared in a table, and mentioned in passing in a shorter text.
  file.AddTopic(
      "Window constants\r\n================\r\nThe commands a window takes:\r\n"
      "  cxOpen     opens the window when it is shown first\r\n"
      "  cxClose    closes the window and every view inside it\r\n"
      "  cxResize   lets the reader resize the window with the mouse\r\n");
  file.AddTopic("Closing a window\r\n================\r\nSend it cxClose; its runtime ends.\r\n");
  return file.Build();
}

}  // namespace helpforge::tph
