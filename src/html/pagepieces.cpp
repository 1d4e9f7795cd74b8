#include "html/pagepieces.h"

#include <algorithm>
#include <array>
#include <limits>

#include "html/classic_text.h"
#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge {
namespace {

namespace ct = classic_text;

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

}  // namespace

std::string TitleText(const document::HelpFile& file, const PageCharacters& characters) {
  // A title from the file name is UTF-8 from the command line, not code page 437 from the file.
  return file.titleSource == document::TitleSource::FileName
             ? PageTextFromUtf8(file.title, Unlimited)
             : characters.Of(file.title);
}

std::string HeaderFileName(std::string_view inputName) {
  return PageTextFromUtf8(BaseName(inputName), HeaderNameLength);
}

void WriteGeneratorHead(TextDevice& out) {
  WriteLn(out, {ct::kGeneratorMeta});
  Write(out, {ct::kStyleOpen});
  Write(out, {ct::kHoverRule});
  Write(out, {ct::kStyleClose});
}

void WriteBodyTag(TextDevice& out) {
  WriteLn(out, {ct::kBodyTag});
}

void WriteHeaderTable(TextDevice& out, std::uint16_t number, const document::HelpFile& file,
                      const PageCharacters& characters) {
  const bool index = number == IndexMarker;
  const bool topic = !index;
  if (index) WriteLn(out, {ct::kIndexTopAnchor});
  Write(out, {ct::kHeaderTableOpen});
  if (index) WriteLn(out, {ct::kInnerTableOpen});
  if (index) Write(out, {ct::kCellOpen});
  Write(out, {ct::kTitleCellOpen});
  Write(out, {TitleText(file, characters)});
  Write(out, {ct::kFileNameOpen});
  Write(out, {HeaderFileName(file.inputName)});
  Write(out, {ct::kFileNameClose});
  WriteLn(out, {ct::kTitleCellClose});
  if (index) Write(out, {ct::kGeneratedWithCell});
  if (topic) WriteLn(out, {ct::kIndexLinkCell});
  if (topic) Write(out, {ct::kTopicNumberOpen});
  if (topic) Write(out, {HexWord(number)});
  if (topic) WriteLn(out, {ct::kTopicNumberClose});
  Write(out, {ct::kRowClose});
  if (index) WriteLn(out, {ct::kRowOpen});
  if (index) WriteLn(out, {ct::kInnerTableOpen});
  if (index) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string_view name(&letter, 1);
      WriteLn(out, {ct::kLetterCellOpen, name, ct::kLetterCellMiddle, name, ct::kLetterCellClose});
    }
  }
  if (index) Write(out, {ct::kInnerTableClose});
  WriteLn(out, {ct::kTableClose});
}

}  // namespace helpforge
