// The language of a help file, told from the short words of its running text.
#include "document/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "sample_source.h"

namespace helpforge::document {
namespace {

// The same help text in each language, in code page 437.
const std::string German =
    "Die Prozedur schreibt den Wert der Variablen in die Datei. Wenn die Datei nicht "
    "ge\x94"
    "ffnet ist, wird ein Fehler gemeldet, und das Programm bricht ab. Der Parameter muss "
    "eine Zahl sein, die gr\x94\xE1"
    "er als null ist.\r\n";
const std::string English =
    "The procedure writes the value of the variable to the file. When the file has not been "
    "opened, an error is reported and the program stops. This parameter must be a number "
    "that is greater than zero.\r\n";
const std::string French =
    "La proc\x82"
    "dure \x82"
    "crit la valeur de la variable dans le fichier. Lorsque le fichier n'est pas ouvert, une "
    "erreur est signal\x82"
    "e et le programme s'arr\x88te. Ce param\x8Atre doit \x88tre un nombre plus grand que "
    "z\x82ro.\r\n";
const std::string Spanish =
    "El procedimiento escribe el valor de la variable en el archivo. Cuando el archivo no "
    "est\xA0 abierto, se produce un error y el programa termina. Este par\xA0metro debe ser un "
    "n\xA3mero mayor que cero, y puede cambiar con el tiempo.\r\n";
const std::string Italian =
    "La procedura scrive il valore della variabile nel file. Quando il file non \x8A aperto, "
    "viene segnalato un errore e il programma si ferma. Questo parametro deve essere un numero "
    "pi\x97 grande di zero, che pu\x95 cambiare.\r\n";
const std::string Dutch =
    "De procedure schrijft de waarde van de variabele naar het bestand. Wanneer het bestand "
    "niet geopend is, wordt een fout gemeld en het programma stopt. Deze parameter moet een "
    "getal zijn dat groter is dan nul.\r\n";

std::string Guess(const std::vector<std::string>& texts) {
  LanguageGuess guess;
  for (const std::string& text : texts)
    guess.Read(Parse(text), CodePage::Cp437());
  return std::string(guess.Language());
}

TEST(Language, EachLanguageByItsWordsAndEnglishWhenUnsure) {
  struct Row {
    const char* what;
    std::vector<std::string> texts;
    const char* language;
  };
  const std::vector<Row> rows = {
      {"German", {German}, "de"},
      {"English", {English}, "en"},
      {"French", {French}, "fr"},
      {"Spanish", {Spanish}, "es"},
      {"Italian", {Italian}, "it"},
      {"Dutch", {Dutch}, "nl"},
      // Case does not count, and the words of all topics add up.
      {"German in capitals over two topics",
       {"DIE DATEI IST NICHT DA UND DER WERT WIRD\r\n", "nicht mit den Daten, die das hat\r\n"},
       "de"},
      {"empty", {""}, "en"},
      {"no topic", {}, "en"},
      {"too few words to tell", {"Die Datei ist nicht da.\r\n"}, "en"},
      {"two languages as much", {German, French}, "en"},
      {"words inside other words are not counted",
       {"Dieselbe Dasein Undine Dermatologe Istanbul Diesel Derby Denkmal Dessert "
        "Indem Sichel Keinerlei Diese\x84hnlich\r\n"},
       "en"},
      {"names of one letter in declarations",
       {" y := y + 1; y := y * 2; y := y - x; y := y div 2; y := y mod 3; y := y + x;\r\n"},
       "en"},
      // A German help's code examples with their English comments, and a declaration in the
      // running text, whose reserved words are English.
      {"German with English code",
       {German + "\x05{ The value of the file is written to the screen when the program has been "
                 "run. This is the part that you can change, and it will be shown as it is. "
                 "These are the words which they would see. }\r\n"
                 "WriteLn('the value', 'which is there');\x05\r\n",
        " procedure Fill(var A: array of Byte; N: Integer); for I := 1 to N do if A[I] and\r\n"
        " not B in S then A[I] := N shl 2 or 1; function Of(X: set of Char): Boolean;\r\n"},
       "de"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Guess(row.texts), row.language) << row.what;
}

TEST(Language, CountingStopsAfterItsLimitOfWords) {
  std::string words;
  for (std::size_t i = 0; i < LanguageGuess::WordLimit; ++i)
    words += "xy ";
  LanguageGuess guess;
  guess.Read(Parse(words), CodePage::Cp437());
  EXPECT_TRUE(guess.Full());
  guess.Read(Parse(German + German), CodePage::Cp437());
  EXPECT_EQ(guess.Language(), "en");
  EXPECT_EQ(Guess({words.substr(3) + German}), "en") << "the limit counts every word";
}

// The facts pass reads a text that several topics share once, and so counts its words once:
// read three times, the shared English text would tie with the German one.
TEST(Language, TheFactsCountASharedTextOnce) {
  Source source;
  source.Add(0, 100, German + German);
  source.Add(1, 200, English);
  source.Share(2, 1);
  source.Share(3, 1);
  source.Finish();
  EXPECT_EQ(Facts::Compute(source.file, source).Language(), "de");
}

}  // namespace
}  // namespace helpforge::document
