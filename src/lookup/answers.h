// What the lookup's requests share, inside the lookup: the help file they read, the screen they
// answer for, a topic's page and the pieces of every answer (numbered rows, a pick out of
// range, a message with the keywords near what was typed). Each request kind is a unit of its
// own: show.cpp, search.cpp, topic.cpp and list.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "lookup/lookup.h"
#include "support/threads.h"

namespace helpforge::document {
class Facts;
struct Heading;
}  // namespace helpforge::document

namespace helpforge::lookup {

// Select Graphic Rendition sequences, each switched off by its own counterpart so that spans
// nest (italics inside a link keep the link's colour).
struct Sgr {
  std::string_view on;
  std::string_view off;
};
inline constexpr Sgr HeadingStyle{"\x1b[1m", "\x1b[22m"};
inline constexpr Sgr LinkStyle{"\x1b[1;34m", "\x1b[22;39m"};
inline constexpr Sgr ItalicStyle{"\x1b[3m", "\x1b[23m"};
inline constexpr Sgr CodeStyle{"\x1b[36m", "\x1b[39m"};

// How many of the closest keywords a message names.
inline constexpr std::size_t ClosestShown = 5;

// A topic's number as the lookup shows it: "0x" and at least four upper-case hex digits.
std::string TopicNumber(std::uint32_t number);

// The columns a line takes: its characters, our own style sequences left out (the code page
// shows an ESC of the help file as a glyph, so every ESC here is ours).
std::size_t Columns(std::string_view line);

// `text` as lines of at most `width` columns, each ended by a line end, broken at its spaces and
// TABs: a no-break space holds its words together, as on every page of the site. A word longer
// than the line stands alone. The first line starts with `first`, the others with `rest`.
std::string Wrapped(std::string_view text, std::size_t width, const std::string& first,
                    const std::string& rest);

// A table's row as the page shows it: whether it heads the table, and each cell's text, styled,
// a line end where its author broke a line of it.
struct TableRowText {
  bool header = false;
  std::vector<std::string> cells;
};

// A table as lines of at most `width` columns where it can be: its columns side by side between
// bars, each as wide as its widest line or, where the table is too wide, narrowed (the widest
// first, none below ten columns or its own width) with its cells wrapped in it; a rule under the
// header rows. Every line is ended by a line end.
std::string TableLines(const std::vector<TableRowText>& rows, std::size_t width);

struct Lookup {
  const document::HelpFile& file;
  document::TopicSource& topics;
  const CodePage& codePage;
  const Screen& screen;
  // Where a search may match the texts' words while the next are read; nullptr: one thread.
  ThreadStarter* threads = nullptr;

  // The topic's page, with its title and the list of its links (page.cpp).
  Answer Page(std::uint16_t number) const;

  // One line of a numbered list: its number, the candidate's key and its name.
  static std::string Row(std::size_t k, std::size_t numberWidth, const std::string& key,
                         const std::string& name);

  // Whether `pick` is one of `count` candidates; else the answer that says it is not, with
  // the keywords near `word` where one was typed.
  bool Picked(std::size_t pick, std::size_t count, const std::string& shown, std::string_view word,
              Answer& missing) const;

  // Nothing found for `word`: `message` with the keywords closest to it.
  Answer Missing(std::string message, std::string_view word) const;
  static Answer Failed(std::string message, std::string_view label,
                       const std::vector<std::string>& keywords);

  // A topic's name as one line of terminal-safe characters, as the site names it: every page,
  // list and link names its topics here.
  std::string NameOf(const document::Heading& heading, std::uint16_t number) const;
  std::string NameOf(const document::Facts& facts, std::uint16_t number) const;
};

// The request kinds, each in its own unit.
Answer Show(const Lookup& lookup, const std::string& word, std::optional<std::size_t> pick);
Answer Search(const Lookup& lookup, const std::string& words, std::optional<std::size_t> pick);
Answer Topic(const Lookup& lookup, std::uint32_t number);
Answer List(const Lookup& lookup);

}  // namespace helpforge::lookup
