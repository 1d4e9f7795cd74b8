#include "text/terminal.h"

#include "text/utf8.h"

namespace helpforge::text {

std::string TerminalText(std::string_view text, Keep keep) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    switch (keep) {
      case Keep::PrintableAscii:
        shown += byte >= 0x20 && byte <= 0x7E ? text[at] : '?';
        ++at;
        break;
      case Keep::NonControlBytes:
        shown += byte < 0x20 || byte == 0x7F ? '?' : text[at];
        ++at;
        break;
      case Keep::Utf8Characters: {
        // U+FFFD stands for a character lost on the way: it is no more shown than the rest.
        const Utf8Unit unit = DecodeUtf8Unit(text, at);
        const bool hidden =
            IsControlCharacter(unit.codePoint) || unit.codePoint == ReplacementCharacter;
        if (hidden) {
          shown += '?';
        } else {
          shown += text.substr(at, unit.length);
        }
        at += unit.length;
        break;
      }
    }
  }
  return shown;
}

}  // namespace helpforge::text
