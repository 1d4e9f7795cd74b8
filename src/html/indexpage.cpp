#include "html/indexpage.h"

#include <cstddef>
#include <string>
#include <vector>

#include "html/classic_text.h"
#include "html/coderenderer.h"
#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge::html {
namespace {

namespace ct = classic_text;

// The letter goes out twice, as the anchor's name and as visible text; the anchor is what the
// letter links in the header table jump to.
void WriteSectionTable(TextDevice& out, char letter) {
  const std::string_view name(&letter, 1);
  Write(out, {ct::SectionGap, ct::SectionTableOpen, ct::SectionAnchorOpen, name,
              ct::SectionAnchorMiddle, name, ct::SectionTableClose});
}

void WriteGroupHeading(TextDevice& out, std::string_view keyword) {
  Write(out, {ct::GroupHeadingOpen, ColourTable[15], ct::GroupHeadingMiddle, keyword,
              ct::GroupHeadingClose});
}

void WriteEntryLine(TextDevice& out, std::uint16_t topic, std::string_view linkText) {
  WriteLn(out, {ct::LinkOpen, HexWord(topic), ct::PageLinkTargetClose, linkText, ct::LinkClose});
}

void WriteGroupEnd(TextDevice& out) {
  Write(out, {ct::GroupClose});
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
                       name == nullptr ? TitlePageText(file, characters) : characters.Of(*name));
      }
      WriteGroupEnd(out);
    }
  }
}

}  // namespace

void WriteIndexPage(TextDevice& out, const document::HelpFile& file,
                    const PageCharacters& characters) {
  WriteLn(out, {ct::HtmlOpen});
  WriteLn(out, {ct::TitleOpen, TitlePageText(file, characters), ct::IndexTitleClose});
  WriteGeneratorHead(out);
  WriteLn(out, {ct::HeadClose});
  WriteBodyTag(out);
  WriteHeaderTable(out, IndexMarker, file, characters);
  Write(out, {ct::PreOpen});
  WriteLn(out, {ct::IndexHeading, ct::LineBreak});
  WriteEntries(out, file, characters);
  WriteLn(out, {ct::PreAndBodyClose});
  WriteLn(out, {ct::HtmlClose});
}

}  // namespace helpforge::html
