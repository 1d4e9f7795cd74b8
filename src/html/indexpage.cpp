#include "html/indexpage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "highlight/renderer.h"
#include "support/pagetext.h"
#include "support/text.h"

namespace helpforge {
namespace {

// Only a to z are upper-cased: a keyword starting with an accented letter starts no section.
std::optional<char> SectionLetter(std::string_view keyword) {
  if (keyword.empty()) return std::nullopt;
  char first = keyword.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  if (first < 'A' || first > 'Z') return std::nullopt;
  return first;
}

void WriteSectionTable(TextDevice& out, char letter) {
  const std::string_view name(&letter, 1);
  Write(out, {"\r\n\r\n",
              // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one literal, split for width
              "<table width=\"100%\" border=\"0\"><tr><td width=\"10%\"><font size=\"+2\" "
              "color=\"#000000\"><b>",
              "<a name=\"", name, "\"><code>- ", name,
              " -</code></a></b></font></td><td width=\"85%\"></td>",
              "<td><a href=\"index.html\">Top</a></td></tr></table>"});
}

void WriteGroupHeading(TextDevice& out, std::string_view keyword) {
  Write(out, {"<font color=\"#", ColourTable[15], "\"><b>", PageText(keyword), "</b></font><ul>"});
}

void WriteEntryLine(TextDevice& out, std::uint16_t topic, std::string_view linkText) {
  WriteLn(out, {"<a href=\"", HexWord(topic), ".html\">", linkText, "</a>"});
}

void WriteGroupEnd(TextDevice& out) {
  Write(out, {"</ul>"});
}

// The entry walk, in table order: the index is not sorted, so a letter that comes back starts
// a second section with the same anchor.
void WriteEntries(TextDevice& out, const PageInputs& inputs) {
  const std::vector<IndexEntry>& entries = inputs.Tables->IndexEntries;
  const std::string title(inputs.Title);
  std::optional<char> section;
  bool groupOpen = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& entry = entries[i];
    if (const std::optional<char> letter = SectionLetter(entry.keyword);
        letter && letter != section) {
      section = letter;
      WriteSectionTable(out, *letter);
    }
    const bool nextIsSame = i + 1 < entries.size() && entries[i + 1].keyword == entry.keyword;
    if (nextIsSame) {
      if (!groupOpen) WriteGroupHeading(out, entry.keyword);
      groupOpen = true;
    }
    if (groupOpen) {
      // A topic without a tag is named by the Title, which may be the file name's UTF-8.
      const std::string& name = inputs.Names->TagName(entry.topic, title);
      WriteEntryLine(out, entry.topic, &name == &title ? TitleText(inputs) : PageText(name));
      if (!nextIsSame) {
        WriteGroupEnd(out);
        groupOpen = false;
      }
    } else {
      WriteEntryLine(out, entry.topic, PageText(entry.keyword));
    }
  }
}

}  // namespace

void WriteIndexPage(TextDevice& out, const PageInputs& inputs) {
  WriteLn(out, {"<html>"});
  WriteLn(out, {"<head><title>", TitleText(inputs), " - Index</title>"});
  WriteGeneratorHead(out);
  WriteLn(out, {"</head>"});
  WriteBodyTag(out);
  WriteHeaderTable(out, IndexMarker, inputs);
  Write(out, {"<pre>"});
  WriteLn(out, {"<font size=\"+2\"><b>Turbo Help Index</b></font>", "\r\n"});
  WriteEntries(out, inputs);
  WriteLn(out, {"</pre></body>"});
  WriteLn(out, {"</html>"});
}

}  // namespace helpforge
