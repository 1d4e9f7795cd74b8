// How the search reads a topic's text, the same for the site's search and the terminal's: its
// words, its length (the shorter text ranks first) and the terms it defines.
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

inline bool AsciiWordByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

// The words of a topic's text in `range`, straight from its bytes through the code page, to
// `seen(folded, compound)`: the same words as its plain text has, without making it. Most of a
// help's text is ASCII words: each run of ASCII letters and digits goes in at once.
template <class Seen>
void ScanWords(const document::Topic& topic, const CodePage& codePage, document::ByteRange range,
               Seen&& seen) {
  text::WordScanner scanner;
  std::size_t at = 0;
  const auto word = [&](std::u32string_view folded, std::size_t, std::size_t, bool compound) {
    seen(folded, compound);
  };
  const auto bytes = [&](std::string_view run) {
    for (std::size_t next = 0; next < run.size();) {
      std::size_t end = next;
      while (end < run.size() && AsciiWordByte(run[end]))
        ++end;
      if (end > next) {
        scanner.FeedAsciiWord(run.substr(next, end - next), at, word);
        at += end - next;
        next = end;
        continue;
      }
      const auto byte = static_cast<std::uint8_t>(run[next++]);
      scanner.Feed(byte < 0x80 ? char32_t{byte} : codePage.CodePoint(byte), at++, word);
    }
  };
  document::ForEachPlainRun(topic, range.begin, range.end, bytes,
                            [&] { scanner.Feed(U'\n', at++, word); });
  scanner.Finish(at, word);
}

// What the search ranks a text by beside its words, the same on both sides: its length, and
// the terms it defines, each a line's first word that `=` or `:` follows past blanks, or a gap
// of two blanks or more and more text, as a table's first cell or a declaration stands
// ("cxClose    closes the window", "cxClose = 4;").
struct BodyFacts {
  std::size_t characters = 0;      // of its plain text after the heading, a line end one
  std::vector<std::string> terms;  // folded as the search folds, UTF-8, each once
};
BodyFacts BodyFactsOf(const document::Topic& topic, const CodePage& codePage,
                      const document::Heading& heading);

}  // namespace helpforge::writing
