// The modern site: every topic as an HTML5 page with its heading, real characters, balanced
// links and highlighted code, plus a start page with the keyword index, a contents page, a
// search page with its client-side index, and the stylesheet and script all pages share.
// It is written from the document alone, one topic at a time, through the writers' sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/facts.h"
#include "output/sink.h"
#include "support/threads.h"
#include "writing/writer.h"

namespace helpforge::site {

// How a topic page sets out its text.
enum class Layout : std::uint8_t {
  Flow,    // headings, paragraphs that wrap, lists; only frames, tables and code preformatted
  Screen,  // the whole text preformatted, as laid out for 80 columns
};

// A help file's site as one of a shelf's: in a directory of its own in the shelf's output,
// its pages sharing the script, style and search library at the shelf's top and searching
// every help file of the shelf. The shelf's start page lists what its writer tells here.
struct ShelfEntry {
  std::string directory;   // its name in the shelf, as the pages' links name it
  std::string title;       // the help file's title (UTF-8)
  std::string language;    // its pages' language tag
  std::size_t topics = 0;  // with a page
};

// What a site is written with.
struct Options {
  Layout layout = Layout::Flow;
  // Its pages' language, a checked tag; where empty, the one the facts tell.
  std::string_view language;
  // What names the site (UTF-8) in place of the help file's title, where given.
  std::string_view title{};
  // Where the site is one of a shelf's: the files every page shares are the shelf's to write.
  ShelfEntry* shelf = nullptr;
};

// The writer of the whole site: every file it writes goes through `sink`. It takes the whole
// file's facts first, then reads each topic once, in topic order. Its own words are in the
// pages' language where it speaks it (German, English), else in English. With `pagesBehind`
// the pages are rendered on a thread it starts, behind their reading: the same bytes.
std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options = {},
                                            ThreadStarter* pagesBehind = nullptr);

// The shelf's own files, once each help file's site is in its directory: the start page that
// lists them, the search page, the list of help files the search loads, and the files every
// page shares. Its pages are in `language` where given, else in the language every help
// file's pages are in, else in English. Returns the number of files written.
std::size_t WriteShelf(output::Sink& sink, const std::vector<ShelfEntry>& entries,
                       std::string_view language);

// Follows the topic number in the name of a topic's page.
inline constexpr std::string_view PageExtension = ".html";

// Whether an entry of that name and type is one the site writes, a shelf's included: the only
// entries an earlier site's marker may have taken away.
bool WritesEntry(std::string_view name, bool directory);

// The most pages a topic's "Linked from" list names at first; the rest are behind a fold that
// counts them ("and 12 more").
inline constexpr std::size_t LinkedFromShown = 50;

}  // namespace helpforge::site
