#include "document/help_text.h"

#include "codepage/codepage.h"

namespace helpforge::document {

std::string BlanksCollapsed(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool blank = false;  // a blank or line end stands since the last character
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = BlankAt(utf8, at);
    if (length != 0 || IsLineEndByte(utf8[at])) {
      blank = true;
      at += std::max<std::size_t>(length, 1);
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += utf8[at++];
  }
  return out;
}

void AppendPlainText(std::string& out, const CodePage& codePage, std::string_view bytes,
                     char next) {
  ForEachLineRun(
      bytes, next, [&](std::string_view run) { codePage.AppendUtf8(out, run); },
      [&] { out += '\n'; });
}

}  // namespace helpforge::document
