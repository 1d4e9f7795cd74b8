// The language a help file is written in, told from its running text by the short words that
// every sentence of a language is full of ("der", "und" / "the", "which" / "les", "est"). The
// facts pass reads every topic once, and the guess rides on that reading: no text is read for
// it alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/document.h"

namespace helpforge::document {

// What a file is said to be written in when its words do not tell.
inline constexpr std::string_view UnsureLanguage = "en";

// The languages told apart, by their ISO 639-1 codes.
inline constexpr std::array<std::string_view, 6> GuessedLanguages = {"de", "en", "fr",
                                                                     "es", "it", "nl"};

class LanguageGuess {
 public:
  // The words read before the guess is made: enough for any language to show, and a bound on
  // what a file of thousands of topics costs.
  static constexpr std::size_t WordLimit = 20000;
  // A language is told when its words are at least this many and at least twice as many as
  // those of any other: a few words or a text of two languages say "en".
  static constexpr std::uint32_t MinimumHits = 10;

  // Counts the words of the topic's text, up to `WordLimit` words in all. Code examples are
  // left out: Pascal's words and an example's English comments say nothing of the help's
  // language.
  void Read(const Topic& topic, const CodePage& codePage);
  bool Full() const { return words_ >= WordLimit; }
  // One of `GuessedLanguages`, or `UnsureLanguage`.
  std::string_view Language() const;

 private:
  std::array<std::uint32_t, GuessedLanguages.size()> hits_{};
  std::size_t words_ = 0;
};

}  // namespace helpforge::document
