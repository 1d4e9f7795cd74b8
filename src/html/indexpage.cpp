#include "html/indexpage.h"

#include <cstddef>
#include <string>
#include <vector>

#include "html/coderenderer.h"
#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge {
namespace {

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
  Write(out, {"<font color=\"#", ColourTable[15], "\"><b>", keyword, "</b></font><ul>"});
}

void WriteEntryLine(TextDevice& out, std::uint16_t topic, std::string_view linkText) {
  WriteLn(out, {"<a href=\"", HexWord(topic), ".html\">", linkText, "</a>"});
}

void WriteGroupEnd(TextDevice& out) {
  Write(out, {"</ul>"});
}

// The entry walk, in table order: the index is not sorted, so a letter that comes back starts
// a second section with the same anchor.
void WriteEntries(TextDevice& out, const document::HelpFile& file,
                  const PageCharacters& characters) {
  const document::Index& index = file.index;
  for (const document::IndexSection& section : index.sections) {
    if (section.letter != 0) WriteSectionTable(out, section.letter);
    for (std::size_t g = section.firstGroup; g < section.firstGroup + section.groupCount; ++g) {
      const document::IndexGroup& group = index.groups[g];
      const document::IndexEntry& first = index.entries[group.first];
      if (!group.IsGroup()) {
        WriteEntryLine(out, first.topic, characters.Of(first.keyword));
        continue;
      }
      WriteGroupHeading(out, characters.Of(first.keyword));
      for (std::size_t i = group.first; i < group.first + group.count; ++i) {
        const std::uint16_t topic = index.entries[i].topic;
        // A topic without a tag is named by the title, which may be the file name's UTF-8.
        const std::string* name = file.FindTagName(topic);
        WriteEntryLine(out, topic,
                       name == nullptr ? TitleText(file, characters) : characters.Of(*name));
      }
      WriteGroupEnd(out);
    }
  }
}

}  // namespace

void WriteIndexPage(TextDevice& out, const document::HelpFile& file,
                    const PageCharacters& characters) {
  WriteLn(out, {"<html>"});
  WriteLn(out, {"<head><title>", TitleText(file, characters), " - Index</title>"});
  WriteGeneratorHead(out);
  WriteLn(out, {"</head>"});
  WriteBodyTag(out);
  WriteHeaderTable(out, IndexMarker, file, characters);
  Write(out, {"<pre>"});
  WriteLn(out, {"<font size=\"+2\"><b>Turbo Help Index</b></font>", "\r\n"});
  WriteEntries(out, file, characters);
  WriteLn(out, {"</pre></body>"});
  WriteLn(out, {"</html>"});
}

}  // namespace helpforge
