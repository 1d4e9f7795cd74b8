// The modern site: every topic as an HTML5 page with its heading, real characters, balanced
// links and highlighted code, plus a start page with the keyword index, a contents page, a
// search page with its client-side index, and the stylesheet and script all pages share.
// It is written from the document alone, one topic at a time, through the writers' sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "document/document.h"
#include "document/facts.h"
#include "output/sink.h"
#include "writing/writer.h"

namespace helpforge::site {

// How a topic page sets out its text.
enum class Layout : std::uint8_t {
  Flow,    // headings, paragraphs that wrap, lists; only frames, tables and code preformatted
  Screen,  // the whole text preformatted, as laid out for 80 columns
};

// The writer of the whole site: every file it writes goes through `sink`. It takes the whole
// file's facts first, then reads each topic once, in topic order. Its pages are in `language`
// (a checked tag), else in the one the facts tell, and so are its own words where it speaks
// the language (German, English), else in English.
std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            Layout layout = Layout::Flow,
                                            std::string_view language = {});

// The most pages a topic's "Linked from" list names; the rest are counted ("and 12 more").
inline constexpr std::size_t LinkedFromShown = 50;

}  // namespace helpforge::site
