#include "document/help_text.h"

#include "codepage/codepage.h"

namespace helpforge::document {

void AppendPlainText(std::string& out, const CodePage& codePage, std::string_view bytes,
                     char next) {
  ForEachLineRun(
      bytes, next, [&](std::string_view run) { codePage.AppendUtf8(out, run); },
      [&] { out += '\n'; });
}

}  // namespace helpforge::document
