#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/matching.h"

namespace helpforge::text {
namespace {

TEST(Matching, Folds) {
  struct Row {
    std::u32string text;
    std::u32string folded;
    std::u32string caseAndAccents;
  };
  const std::vector<Row> rows = {
      {U"WriteLn", U"writeln", U"writeln"},
      {U"Aufzählungstyp", U"aufzahlungstyp", U"aufzahlungstyp"},
      {U"Aufzaehlungstyp", U"aufzahlungstyp", U"aufzaehlungstyp"},
      {U"Straße", U"strasse", U"straße"},
      {U"STRAẞE", U"strasse", U"straße"},  // the capital sharp s
      {U"Strasse", U"strasse", U"strasse"},
      {U"Übergröße", U"ubergrosse", U"ubergroße"},
      {U"Ueberlauf", U"uberlauf", U"ueberlauf"},
      {U"Queue", U"quu", U"queue"},  // left to right: "ue", then "ue" again
      {U"aee", U"ae", U"aee"},       // what one replacement leaves is not looked at again
      {U"Café", U"cafe", U"cafe"},
      {U"Cafe\u0301", U"cafe", U"cafe"},  // an accent that comes apart
      {U"Œuvre", U"œuvre", U"œuvre"},     // a ligature is no decomposition
      {U"Łódź", U"łodz", U"łodz"},
      {U"ΆΛΦΑ", U"αλφα", U"αλφα"},
      {U"ЁЖ", U"еж", U"еж"},  // Ё is Е with a diaeresis
      {U"İ", U"i", U"i"},
      {U"×÷", U"×÷", U"×÷"},
      {U"{$I+}", U"{$i+}", U"{$i+}"},
      {U"Ǆ", U"ǆ", U"ǆ"},  // a letter that no decomposition takes apart
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(Folded(rows[k].text), rows[k].folded) << "row " << k;
    EXPECT_EQ(CaseAndAccentFolded(rows[k].text), rows[k].caseAndAccents) << "row " << k;
  }
}

TEST(Matching, SplitsIntoWords) {
  struct Row {
    std::u32string text;
    std::vector<std::u32string> words;
  };
  const std::vector<Row> rows = {
      {U"TToggle.HandleInput", {U"ttoggle", U"handleinput"}},
      {U"  Division durch Null  ", {U"division", U"durch", U"null"}},
      {U"Error 200: Division by zero", {U"error", U"200", U"division", U"by", U"zero"}},
      {U"File│Open", {U"file", U"open"}},
      {U"{$I+}", {U"i"}},
      {U"Größe_x2", {U"grosse", U"x2"}},
      {U"e\u0301te\u0301", {U"ete"}},  // the marks stay in the word
      {U"\u0301 a", {U"a"}},           // a mark alone is no word
      {U"...", {}},
      {U"", {}},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::vector<std::u32string> words;
    for (const Word& word : Words(rows[k].text))
      words.push_back(word.folded);
    EXPECT_EQ(words, rows[k].words) << "row " << k;
    // The same words as the folded text has.
    std::vector<std::u32string> ofFolded;
    for (const Word& word : Words(Folded(rows[k].text)))
      ofFolded.push_back(word.folded);
    EXPECT_EQ(ofFolded, rows[k].words) << "row " << k;
  }
  // Where each word stands in the text given, for marking it.
  const std::u32string text = U"see Größe, Write";
  const std::vector<Word> words = Words(text);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(text.substr(words[1].begin, words[1].end - words[1].begin), U"Größe");
  EXPECT_EQ(text.substr(words[2].begin, words[2].end - words[2].begin), U"Write");
}

// Words joined by single hyphens stand also as their compound after them, in a text; what is
// typed keeps the compound alone. The compound is transliterated whole, as the joined word is.
TEST(Matching, CompoundsOfHyphenatedWords) {
  struct Row {
    std::u32string text;
    std::vector<std::u32string> words;
    std::vector<std::u32string> typed;
  };
  const std::vector<Row> rows = {
      {U"Run-time error", {U"run", U"time", U"runtime", U"error"}, {U"runtime", U"error"}},
      {U"a-b-c d", {U"a", U"b", U"c", U"abc", U"d"}, {U"abc", U"d"}},
      {U"blue-eyed", {U"blu", U"eyed", U"blueyed"}, {U"blueyed"}},
      {U"Straßen-Bau", {U"strassen", U"bau", U"strassenbau"}, {U"strassenbau"}},
      // Not joined: a blank beside the hyphen, two hyphens, a hyphen at an end.
      {U"run - time", {U"run", U"time"}, {U"run", U"time"}},
      {U"run--time", {U"run", U"time"}, {U"run", U"time"}},
      {U"-run time-", {U"run", U"time"}, {U"run", U"time"}},
      {U"x-1.y", {U"x", U"1", U"x1", U"y"}, {U"x1", U"y"}},
  };
  for (const Row& row : rows) {
    std::vector<std::u32string> words;
    for (const Word& word : Words(row.text))
      words.push_back(word.folded);
    EXPECT_EQ(words, row.words);
    std::vector<std::u32string> typed;
    for (const Word& word : TypedWords(row.text))
      typed.push_back(word.folded);
    EXPECT_EQ(typed, row.typed);
  }
  const std::u32string text = U"see run-time";
  const std::vector<Word> words = Words(text);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_TRUE(words[3].compound);
  EXPECT_EQ(text.substr(words[3].begin, words[3].end - words[3].begin), U"run-time");
}

TEST(Matching, EditDistanceWithinABound) {
  struct Row {
    std::u32string a;
    std::u32string b;
    std::size_t bound;
    std::size_t distance;
  };
  const std::vector<Row> rows = {
      {U"writeln", U"writeln", 2, 0},
      {U"writln", U"writeln", 2, 1},   // a letter left out
      {U"tpromtp", U"tprompt", 2, 2},  // two letters swapped are two edits
      {U"wrote", U"write", 1, 1},
      {U"wrote", U"white", 1, 2},  // beyond: the bound plus one
      {U"wrote", U"brown", 1, 2},
      {U"wrote", U"writeln", 1, 2},  // lengths alone put it beyond
      {U"", U"abc", 3, 3},
      {U"abc", U"", 1, 2},
      {U"kitten", U"sitting", 3, 3},
      {U"kitten", U"sitting", 2, 3},
      {U"abcdefgh", U"hgfedcba", 2, 3},  // stops early, never more than the bound plus one
      {U"ä", U"a", 0, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EditDistance(row.a, row.b, row.bound), row.distance)
        << row.a.size() << " " << row.b.size() << " " << row.bound;
    EXPECT_EQ(EditDistance(row.b, row.a, row.bound), row.distance);
  }
}

// The whole table, as the textbook fills it: what the banded row must agree with.
std::size_t FullDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    table[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    table[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      table[i][j] = std::min({table[i - 1][j] + 1, table[i][j - 1] + 1,
                              table[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  }
  return table[a.size()][b.size()];
}

TEST(Matching, EditDistanceAgreesWithTheWholeTable) {
  // Words of a small alphabet, so that near ones are common.
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::size_t> length(0, 9);
  std::uniform_int_distribution<int> letter(0, 2);
  const auto word = [&] {
    std::u32string w(length(random), U'a');
    for (char32_t& c : w)
      c = static_cast<char32_t>(U'a' + letter(random));
    return w;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::u32string a = word();
    const std::u32string b = word();
    const std::size_t full = FullDistance(a, b);
    for (std::size_t bound = 0; bound <= 3; ++bound)
      ASSERT_EQ(EditDistance(a, b, bound), std::min(full, bound + 1)) << round << " " << bound;
  }
}

TEST(Matching, ToleranceGrowsWithTheWord) {
  const std::vector<std::pair<std::u32string, std::size_t>> rows = {
      {U"", 0},       {U"abc", 0},     {U"abcd", 1},
      {U"abcdef", 1}, {U"abcdefg", 2}, {U"aufzahlungstyp", 2},
      {U"äöü", 0},  // code points, not bytes
  };
  for (const auto& [word, tolerance] : rows)
    EXPECT_EQ(Tolerance(word), tolerance) << word.size();
}

}  // namespace
}  // namespace helpforge::text
