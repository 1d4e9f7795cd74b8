// A help file in German (code page 437): an overview, a procedure with a code example whose
// comments are English, and error topics that each link back to the overview, more of them
// than a page's "Linked from" names. Its text is German to a reader and to the language guess;
// the exports' own words follow it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

// Topic 0 is the overview, topic 1 the procedure, topics 2 on the errors.
inline constexpr std::uint16_t GermanErrorTopics = 52;

inline Bytes GermanHelpFile() {
  HelpFileBuilder file;
  file.Compression();
  std::vector<ContextEntry> context;
  for (std::size_t t = 0; t < 2 + GermanErrorTopics; ++t)
    context.emplace_back(TopicAt(t));
  file.Context(context);
  file.Tags({{0, "Crt-Hilfe"}, {1, "Window"}});
  std::vector<IndexKeyword> index = {{"\x9A"
                                      "bersicht",
                                      0},
                                     {"Window", 1}};
  for (std::uint16_t e = 1; e <= GermanErrorTopics; ++e)
    index.push_back({"Fehler " + std::to_string(e), static_cast<std::uint16_t>(e + 1)});
  file.Index(index);
  file.AddTopic(
      "\x9A"
      "bersicht\r\n"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\r\n"
      "Diese Hilfe beschreibt die Prozeduren der Einheit Crt. Wenn ein Programm die Einheit\r\n"
      "benutzt, wird der Bildschirm \x81"
      "ber ein Fenster beschrieben, und die Ausgabe ist\r\n"
      "schneller als mit den Routinen des Systems.\r\n"
      "\r\n"
      "Siehe auch:\r\n"
      " \x02Window\x02\r\n",
      {1});
  file.AddTopic(
      "Window (Prozedur)\r\n"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\r\n"
      "Die Prozedur legt ein Fenster auf dem Bildschirm fest. Der Rest des Bildschirms ist\r\n"
      "nicht betroffen, und die Koordinaten werden ab 1 gez\x84hlt.\r\n"
      "\r\n"
      "Beispiel:\r\n"
      "\x05program Boxes;\r\n"
      "uses Crt;\r\n"
      "begin\r\n"
      "  Window(10, 5, 70, 20);  { the rest of the screen keeps what it shows }\r\n"
      "  WriteLn('This is the window that you can see');\r\n"
      "end.\x05\r\n"
      "\r\n"
      "Zur\x81"
      "ck zur \x02\x9A"
      "bersicht\x02.\r\n",
      {0});
  for (std::uint16_t e = 1; e <= GermanErrorTopics; ++e) {
    const std::string number = std::to_string(e);
    file.AddTopic("Fehler " + number + "\r\nDer Fehler " + number +
                      " wird gemeldet, wenn die Datei nicht ge\x94"
                      "ffnet ist.\r\nZur\x81"
                      "ck zur \x02\x9A"
                      "bersicht\x02.\r\n",
                  {0});
  }
  return file.Build();
}

}  // namespace helpforge::tph
