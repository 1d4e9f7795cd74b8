#include "html/pagepieces.h"

#include <algorithm>
#include <array>
#include <limits>

#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge {
namespace {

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
  WriteLn(out, {"<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">"});
  Write(out, {"<style type=\"text/css\"><!--"});
  Write(out, {"a:hover {background-color: #000090; color: #ffff00; text-decoration: none}"});
  Write(out, {"--></style>"});
}

void WriteBodyTag(TextDevice& out) {
  WriteLn(out, {"<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
                "vlink=\"#d0ff00\">"});
}

void WriteHeaderTable(TextDevice& out, std::uint16_t number, const document::HelpFile& file,
                      const PageCharacters& characters) {
  const bool index = number == IndexMarker;
  const bool topic = !index;
  if (index) WriteLn(out, {"<a name=\"@\"></a>"});
  Write(out, {"<table width=\"100%\" border=\"1\"><tr>"});
  if (index) WriteLn(out, {"<td><table width=\"100%\" border=\"0\"><tr>"});
  if (index) Write(out, {"<td>"});
  Write(out, {"<td width=\"33%\"><center><b>"});
  Write(out, {TitleText(file, characters)});
  Write(out, {" ("});
  Write(out, {HeaderFileName(file.inputName)});
  Write(out, {")"});
  WriteLn(out, {"</b></center></td>"});
  if (index) {
    Write(out, {"</td><td align=\"right\">&nbsp;generated with Morvane's Helpforge "
                "Converter&nbsp;</td></tr></table>"});
  }
  if (topic) WriteLn(out, {"<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>"});
  if (topic) Write(out, {"<td><center><i>"});
  if (topic) Write(out, {HexWord(number)});
  if (topic) WriteLn(out, {"</i></center></td>"});
  Write(out, {"</tr>"});
  if (index) WriteLn(out, {"<tr>"});
  if (index) WriteLn(out, {"<td><table width=\"100%\" border=\"0\"><tr>"});
  if (index) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string_view name(&letter, 1);
      WriteLn(out, {"<td><a href=\"#", name, "\"><code>&nbsp;<b>", name, "</b>&nbsp;</code></td>"});
    }
  }
  if (index) Write(out, {"</tr></table></td></tr>"});
  WriteLn(out, {"</table>"});
}

}  // namespace helpforge
