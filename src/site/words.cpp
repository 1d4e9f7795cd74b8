#include "site/words.h"

#include <array>
#include <cstddef>
#include <utility>

namespace helpforge::site {
namespace {

constexpr Words English{
    .skipToText = "Skip to the text",
    .siteNavigation = "Site",
    .contents = "Contents",
    .index = "Index",
    .searchPlaceholder = "Search (/)",
    .searchLabel = "Search {}",
    .footer = "Made with HelpForge. Search by MiniSearch ({}).",
    .licence = "licence",
    .startHere = "Start here",
    .indexLead = "Search with the box above, read the {}, or choose a keyword below.",
    .contentsLink = "contents",
    .filterTopics = "Filter the topics",
    .keywords = "Keywords",
    .noKeywords = "This help file has no keywords.",
    .letters = "Letters",
    .search = "Search",
    .searchNeedsScript = "Searching needs JavaScript; the {} and the {} work without it.",
    .indexLink = "index",
    .copy = "Copy",
    .linkedFrom = "Linked from",
    .andMore = "and {} more",
    .shelf = "Help files",
    .searchShelf = "Search every help file",
    .shelfLead = "Search every help file with the box above, or open one below.",
    .oneTopic = "1 topic",
    .topics = "{} topics",
    .shelfLink = "list of help files",
    .shelfNeedsScript = "Searching needs JavaScript; the {} and each file's index work without it.",
    .pager = "Topic by topic",
    .previous = "Previous: {}",
    .next = "Next: {}",
    .up = "Up: {}",
    .headingLink = "Link to “{}”",
    .topicName = "Topic",
    .topicDistinction = "topic",
};

constexpr Words German{
    .skipToText = "Zum Text springen",
    .siteNavigation = "Website",
    .contents = "Inhalt",
    .index = "Index",
    .searchPlaceholder = "Suchen (/)",
    .searchLabel = "{} durchsuchen",
    .footer = "Erstellt mit HelpForge. Suche mit MiniSearch ({}).",
    .licence = "Lizenz",
    .startHere = "Einstieg",
    .indexLead =
        "Suchen Sie mit dem Feld oben, lesen Sie das {} oder wählen Sie unten ein "
        "Stichwort.",
    .contentsLink = "Inhaltsverzeichnis",
    .filterTopics = "Themen filtern",
    .keywords = "Stichwörter",
    .noKeywords = "Diese Hilfedatei hat keine Stichwörter.",
    .letters = "Buchstaben",
    .search = "Suche",
    .searchNeedsScript = "Die Suche braucht JavaScript; der {} und das {} gehen auch ohne.",
    .indexLink = "Index",
    .copy = "Kopieren",
    .linkedFrom = "Verweise hierher",
    .andMore = "und {} weitere",
    .shelf = "Hilfedateien",
    .searchShelf = "Alle Hilfedateien durchsuchen",
    .shelfLead = "Durchsuchen Sie alle Hilfedateien mit dem Feld oben, oder öffnen Sie unten eine.",
    .oneTopic = "1 Thema",
    .topics = "{} Themen",
    .shelfLink = "Liste der Hilfedateien",
    .shelfNeedsScript =
        "Die Suche braucht JavaScript; die {} und der Index jeder Datei gehen auch ohne.",
    .pager = "Thema für Thema",
    .previous = "Zurück: {}",
    .next = "Weiter: {}",
    .up = "Übergeordnet: {}",
    .headingLink = "Link auf „{}“",
    .topicName = "Thema",
    .topicDistinction = "Thema",
};

// By the language's primary subtag.
constexpr std::array<std::pair<std::string_view, const Words*>, 2> Languages = {{
    {"en", &English},
    {"de", &German},
}};

}  // namespace

const Words& WordsFor(std::string_view tag) {
  // Without a hyphen `find` gives npos and the whole tag is kept; "de-AT" is cut to "de". The
  // comparison below is exact, so "DE" falls through to English.
  const std::string_view primary = tag.substr(0, tag.find('-'));
  for (const auto& [code, words] : Languages) {
    if (code == primary) return *words;
  }
  return English;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  const std::string_view* value = values.begin();
  for (std::size_t at = 0;;) {
    const std::size_t mark = pattern.find("{}", at);
    // Marks beyond the last value stay in the text as "{}", and values beyond the last mark are
    // ignored.
    if (mark == std::string_view::npos || value == values.end()) {
      out.append(pattern.substr(at));
      return out;
    }
    out.append(pattern.substr(at, mark - at));
    out.append(*value++);
    // Scanning goes on after the mark in `pattern`, so a "{}" inside a value is not replaced. For
    // "and {} more" the mark is at 4 and the rest is taken from 6.
    at = mark + 2;
  }
}

}  // namespace helpforge::site
