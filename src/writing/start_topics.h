// The help's own start: the topic that lists the others (its contents) and the one that greets a
// reader (its welcome), found by one rule for any help file, for the writers that lead with them
// and for the title of a help file that names itself nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/facts.h"

namespace helpforge::writing {

// Either may be missing; both may be the same topic, which greets and lists alike.
struct Start {
  std::optional<std::uint16_t> contents;
  std::optional<std::uint16_t> welcome;
};

enum class StartRole : std::uint8_t { Contents, Welcome };

// The words that name a start topic, as a help file writes them, in each language the help files
// of this format come in; compared folded as finding folds (text/matching.h), so "Uebersicht"
// and "ÜBERSICHT" are "Übersicht".
struct StartWords {
  StartRole role;
  std::string_view words;
};
inline constexpr std::array<StartWords, 17> StartTable = {{
    {StartRole::Contents, "Contents"},
    {StartRole::Contents, "Table of contents"},
    {StartRole::Contents, "Help contents"},
    {StartRole::Contents, "Overview"},
    {StartRole::Contents, "Inhalt"},
    {StartRole::Contents, "Inhaltsverzeichnis"},
    {StartRole::Contents, "Inhaltsübersicht"},
    {StartRole::Contents, "Übersicht"},
    {StartRole::Welcome, "Welcome"},
    {StartRole::Welcome, "Introduction"},
    {StartRole::Welcome, "Getting started"},
    {StartRole::Welcome, "About this help"},
    {StartRole::Welcome, "Willkommen"},
    {StartRole::Welcome, "Einführung"},
    {StartRole::Welcome, "Einleitung"},
    {StartRole::Welcome, "Erste Schritte"},
    {StartRole::Welcome, "Über diese Hilfe"},
}};

// Where no word names a contents topic, it is the topic among the file's first `ContentsWindow`
// topics with text whose links reach the most other topics with text: at least `ContentsLeast`
// of them, and at least one in `ContentsShare` of all the others. A help's contents comes early
// and lists its chapters; an object's list of methods comes anywhere and reaches a few.
inline constexpr std::size_t ContentsWindow = 16;
inline constexpr std::size_t ContentsLeast = 3;
inline constexpr std::size_t ContentsShare = 10;

// The start topics of `file`, from the facts of a whole pass: for each role, the lowest-numbered
// topic with text that is no placeholder (`Facts::Placeholder`) and that, in this order, an index
// keyword names (the whole keyword is words of the role), or whose heading is such words, or
// whose heading begins with them (the words, then more); then the contents by its links.
Start StartTopics(const document::HelpFile& file, const document::Facts& facts);

// Whether `heading` (UTF-8) is only words of the table: a name of the role, not of the help.
bool OnlyStartWords(std::string_view heading);

// The title an output goes by (UTF-8): `given` where the run names one; else the help file's own
// title, its first tag's name; else the heading of its contents topic, where it is more than
// words of the table ("Contents" names no help); else `TitleUtf8(file)`, its file name.
std::string TitleUtf8(const document::HelpFile& file, std::string_view given,
                      const document::Facts& facts, const Start& start);

}  // namespace helpforge::writing
