// Text helpers shared by every room: the bars, page numbers and name cuts of the console and
// the pages. Texts are byte strings (code page 437 for help-file text, the bytes as given for
// names); nothing here interprets a character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace helpforge {

// `count` copies of `ch`; 0 gives the empty text.
std::string FillString(std::uint8_t count, char ch);

// The value as exactly four upper-case hexadecimal digits (255 gives "00FF").
std::string HexWord(std::uint16_t value);
// A topic's file in a directory output: its number as a `HexWord` and the format's `extension`
// ("002A.html"), the one name of a topic's file in every format that writes one, so that links
// and bookmarks carry over from one format to the next.
std::string TopicFileName(std::uint16_t topic, std::string_view extension);
// Whether `name` is a topic's file name (`TopicFileName`) with `extension`.
bool IsTopicFileName(std::string_view name, std::string_view extension);

// The index just after the last `ch` in `s` (its 1-based position), 0 when there is none: what
// follows it starts there whether or not there is one.
std::size_t IndexAfterLast(std::string_view s, char ch);

// The part of a path after its last '/' or '\', whichever comes later: the program's own
// separator is the backslash, the system's the slash, and a user may type either.
std::string_view BaseName(std::string_view path);

// The program's own path as the system writes it: each backslash a slash.
std::string SystemPath(std::string_view path);

// The counted-text store rule: a text longer than `max` keeps its first `max` characters.
std::string CutText(std::string_view s, std::size_t max);

// `value` in decimal, right-aligned with leading blanks in a field of `width` characters
// (a longer number is written whole).
std::string RightAligned(std::uint32_t value, std::size_t width);

// The progress-bar fill: the integer part of done / total * scale, computed in double in this
// order: the classic format's bars are this arithmetic, bit for bit.
std::uint8_t BarFill(double done, double total, double scale);

}  // namespace helpforge
