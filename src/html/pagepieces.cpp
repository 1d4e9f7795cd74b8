#include "html/pagepieces.h"

#include <algorithm>
#include <array>
#include <limits>

#include "html/classic_text.h"
#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge::html {
namespace {

namespace ct = classic_text;

// As a character limit this never cuts a title, because the end of the text is reached first.
constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

}  // namespace

std::string TitlePageText(const document::HelpFile& file, const PageCharacters& characters) {
  // A title from the file name is UTF-8 from the command line, not code page 437 from the file.
  return file.titleSource == document::TitleSource::FileName
             ? PageTextFromUtf8(file.title, Unlimited)
             : characters.Of(file.title);
}

// The cut counts characters before they become entities: a 40-character name keeps its first 32,
// and an "&" among them counts as one although it is written as five.
std::string HeaderFileName(std::string_view inputName) {
  return PageTextFromUtf8(BaseName(inputName), HeaderNameLength);
}

// Belongs between the title and the closing head tag, which the caller writes itself; the title
// text has already opened the head element.
void WriteGeneratorHead(TextDevice& out) {
  WriteLn(out, {ct::GeneratorMeta});
  Write(out, {ct::StyleOpen});
  Write(out, {ct::HoverRule});
  Write(out, {ct::StyleClose});
}

void WriteBodyTag(TextDevice& out) {
  WriteLn(out, {ct::BodyTag});
}

void WriteHeaderTable(TextDevice& out, std::uint16_t number, const document::HelpFile& file,
                      const PageCharacters& characters) {
  const bool index = number == IndexMarker;
  const bool topic = !index;
  if (index) WriteLn(out, {ct::IndexTopAnchor});
  Write(out, {ct::HeaderTableOpen});
  if (index) WriteLn(out, {ct::InnerTableOpen});
  if (index) Write(out, {ct::CellOpen});
  Write(out, {ct::TitleCellOpen});
  Write(out, {TitlePageText(file, characters)});
  Write(out, {ct::FileNameOpen});
  Write(out, {HeaderFileName(file.inputName)});
  Write(out, {ct::FileNameClose});
  WriteLn(out, {ct::TitleCellClose});
  if (index) Write(out, {ct::GeneratedWithCell});
  if (topic) WriteLn(out, {ct::IndexLinkCell});
  if (topic) Write(out, {ct::TopicNumberOpen});
  if (topic) Write(out, {HexWord(number)});
  if (topic) WriteLn(out, {ct::TopicNumberClose});
  Write(out, {ct::RowClose});
  if (index) WriteLn(out, {ct::RowOpen});
  if (index) WriteLn(out, {ct::InnerTableOpen});
  if (index) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string_view name(&letter, 1);
      WriteLn(out, {ct::LetterCellOpen, name, ct::LetterCellMiddle, name, ct::LetterCellClose});
    }
  }
  if (index) Write(out, {ct::InnerTableClose});
  WriteLn(out, {ct::TableClose});
}

}  // namespace helpforge::html
