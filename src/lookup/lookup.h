// The terminal lookup: one keyword's topic (or a heading's), the best topics for a few words, a
// topic by its number, or the list of keywords, as text for a terminal or a pipe (UTF-8, LF
// line ends). It reads the tables and the topics it shows, every heading only after a keyword
// misses and every text only for a search; it knows no terminal: whether there is colour is
// the caller's choice, and the caller writes the answer wherever standard output goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace helpforge {
class CodePage;
}

namespace helpforge {
class ThreadStarter;
}

namespace helpforge::lookup {

// The exit code of a lookup that finds nothing to show: apart from every code of a
// conversion, as a manual page that is not found has its own.
inline constexpr int NotFoundCode = 16;

struct Request {
  enum class Kind : std::uint8_t { Show, Search, Topic, List };
  Kind kind = Kind::Show;
  std::string word;                 // Show, Search: as typed (UTF-8)
  std::optional<std::size_t> pick;  // Show, Search: one of the candidates, counted from 1
  std::uint32_t topic = 0;          // Topic
};

// How many topics a search lists, best first.
inline constexpr std::size_t SearchShown = 10;

struct Answer {
  bool found = true;  // false: nothing to show, `error` says why
  std::string text;   // for standard output
  // One line, without the program's name and the line end; with a found answer, a note of how
  // it was found (a keyword taken for a typo), for standard error.
  std::string error;
  // The topics it is about: a page's own, or the candidates a list of keywords or headings
  // names, in its order (a search's list leaves it empty: each of its rows carries the number).
  std::vector<std::uint16_t> topics;
  std::vector<std::uint16_t> links;  // a page's: where its links [1], [2]... lead
};

// Where the answer is shown: `colour` asks for ANSI bold and colour around the headings,
// links and code; a `terminal` gets list items with a bullet sign ("• "), a pipe with "- ", as
// a script or Markdown reads them; paragraphs and lists are wrapped to `width`.
// With `linkTargets` (and colour) each link's colour is followed by `LinkTarget`, "\x1b[=Nm", N
// its number in the page's list of links from 1, and the list's names are links too: a reader
// that follows links finds where each leads without the marks' columns. No terminal is sent it.
struct Screen {
  bool colour = false;
  bool terminal = false;
  std::size_t width = 80;
  bool linkTargets = false;
};
inline constexpr std::string_view LinkTargetStart = "\x1b[=";

// A topic's number as typed: decimal, or hexadecimal after "0x" (`--topic`, the browser's `g`).
std::optional<std::uint32_t> TypedNumber(std::string_view text);

// Answers `request` for `screen`. Given `threads`, a search matches each text's words on a
// thread of its own while the next texts are read: the same answer, sooner.
Answer Look(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
            const Request& request, const Screen& screen, ThreadStarter* threads = nullptr);

// A stored keyword's characters through the code page, as it is folded to be compared.
std::u32string KeywordCharacters(const CodePage& codePage, std::string_view bytes);

// A stored keyword as one line of text: its bytes through the code page, and TAB, LF and CR,
// which the code page keeps as layout, as the screen symbols of those bytes, so a keyword never
// breaks a line.
std::string KeywordText(const CodePage& codePage, std::string_view bytes);

// The characters of a keyword as a person reads it (a method's as `Object.Method`).
std::u32string ShownKeywordCharacters(const CodePage& codePage, std::string_view bytes);

// UTF-8 text as one line: TAB, LF and CR as the screen symbols of those bytes.
std::string OneLine(std::string_view utf8);

// What was typed, as it may be shown: invalid UTF-8 and every control character as '?'.
std::string ShownWord(std::string_view utf8);

// The entries whose keyword is `word` (folded), those equal before transliteration first;
// else those whose keyword starts with it.
struct Match {
  bool exact = false;
  std::vector<std::size_t> entries;  // into `Index::entries`, in file order
};
Match FindKeyword(const document::Index& index, const CodePage& codePage, std::string_view word);

// Up to `most` keywords of topics with text that `word` finds (every word of it a word of the
// keyword, as it stands, as a prefix or within its tolerance), nearest first: fewer edits, then
// more words as they stand, then fewer letters added.
std::vector<std::string> ClosestKeywords(const document::HelpFile& file, const CodePage& codePage,
                                         std::string_view word, std::size_t most);
// The same as the index's groups (their first entries, into `Index::entries`), all of them.
std::vector<std::size_t> ClosestGroups(const document::HelpFile& file, const CodePage& codePage,
                                       std::string_view word, std::size_t most);

}  // namespace helpforge::lookup
