// What the search knows of a topic's text beyond its words, the same for the site's search and
// the terminal's: how many words it holds (the shorter text ranks first) and the terms it
// defines, a line's first word that a declaration sign or a column's gap follows, as a table's
// first cell or a constant's declaration stands ("cxClose    closes the window").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "text/matching.h"

namespace helpforge::writing {

// The plain text of a topic after its heading, line ends as LF: what the search reads.
std::string BodyText(const document::Topic& topic, const CodePage& codePage,
                     const document::Heading& heading);

// The words of a text as its characters come, to `seen(folded, compound, term)`: `term` where
// a line's first word is followed, past blanks, by `=` or `:`, or by two blanks or more and more
// text. That is known only from the characters after it, so such a word waits for them.
template <class Seen>
class TextWords {
 public:
  explicit TextWords(Seen& seen) : seen_(seen) {}

  void Feed(char32_t c) {
    scanner_.Feed(c, at_++, word_);
    Follow(c);
  }
  // A run of ASCII letters and digits, as `text::WordScanner::FeedAsciiWord` takes it.
  void FeedAsciiWord(std::string_view run) {
    scanner_.FeedAsciiWord(run, at_, word_);
    at_ += run.size();
    if (pending_) Decide(blanks_ >= 2);
  }
  void Finish() {
    scanner_.Finish(at_, word_);
    if (pending_) Decide(false);
  }

 private:
  void Word(std::u32string_view folded, bool compound) {
    if (compound || !lineStart_) {
      seen_(folded, compound, false);
      return;
    }
    lineStart_ = false;
    pending_ = true;
    blanks_ = 0;
    first_.assign(folded);
  }
  // After a line's first word: blanks, then what decides it.
  void Follow(char32_t c) {
    if (c == U'\n') {
      if (pending_) Decide(false);
      lineStart_ = true;
      return;
    }
    if (!pending_) return;
    if (c == U' ' || c == U'\t') {
      ++blanks_;
      return;
    }
    Decide(c == U'=' || c == U':' || blanks_ >= 2);
  }
  void Decide(bool term) {
    pending_ = false;
    seen_(std::u32string_view(first_), false, term);
  }

  Seen& seen_;
  text::WordScanner scanner_;
  std::size_t at_ = 0;
  bool lineStart_ = true;  // no word yet on this line
  bool pending_ = false;   // a line's first word waits to know whether it is a term
  std::size_t blanks_ = 0;
  std::u32string first_;
  struct Forward {
    TextWords* words;
    void operator()(std::u32string_view folded, std::size_t, std::size_t, bool compound) const {
      words->Word(folded, compound);
    }
  };
  Forward word_{this};
};

inline bool AsciiWordByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

// Bytes of ASCII and of the code page in, each run of ASCII letters and digits at once: most
// of a help's text is such words.
template <class Seen, class Character>
void FeedBytes(TextWords<Seen>& words, std::string_view bytes, Character&& character) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = at;
    while (run < bytes.size() && AsciiWordByte(bytes[run]))
      ++run;
    if (run > at) {
      words.FeedAsciiWord(bytes.substr(at, run - at));
      at = run;
      continue;
    }
    at += character(bytes, at);
  }
}

// The words of a topic's text in `range`, straight from its bytes through the code page: the
// same words as its plain text has, without making it.
template <class Seen>
void ScanWords(const document::Topic& topic, const CodePage& codePage, document::ByteRange range,
               Seen&& seen) {
  TextWords<Seen> words(seen);
  const auto character = [&](std::string_view bytes, std::size_t at) -> std::size_t {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    words.Feed(byte < 0x80 ? char32_t{byte} : codePage.CodePoint(byte));
    return 1;
  };
  document::ForEachPlainRun(
      topic, range.begin, range.end,
      [&](std::string_view run) { FeedBytes(words, run, character); }, [&] { words.Feed(U'\n'); });
  words.Finish();
}

struct BodyWords {
  std::size_t count = 0;           // the words but compounds
  std::vector<std::string> terms;  // folded, UTF-8, each once
};
// The words of a topic's text after its heading, counted, and its terms.
BodyWords CountBodyWords(const document::Topic& topic, const CodePage& codePage,
                         const document::Heading& heading);

}  // namespace helpforge::writing
