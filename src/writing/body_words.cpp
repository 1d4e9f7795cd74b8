#include "writing/body_words.h"

#include <algorithm>

#include "document/help_text.h"
#include "text/matching.h"
#include "text/utf8.h"

namespace helpforge::writing {

std::string BodyText(const document::Topic& topic, const CodePage& codePage,
                     const document::Heading& heading) {
  return document::PlainText(topic, codePage,
                             {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())});
}

BodyWords CountBodyWords(std::string_view plain) {
  BodyWords words;
  bool lineStart = true;  // no word yet on this line
  std::size_t begin = 0;
  bool inWord = false;
  const auto end = [&](std::size_t at) {
    if (!inWord) return;
    inWord = false;
    ++words.count;
    if (lineStart && TermEndsAt(plain, at)) {
      std::string term(plain.substr(begin, at - begin));
      if (std::find(words.terms.begin(), words.terms.end(), term) == words.terms.end())
        words.terms.push_back(std::move(term));
    }
    lineStart = false;
  };
  for (std::size_t at = 0; at < plain.size();) {
    const auto byte = static_cast<unsigned char>(plain[at]);
    const text::Utf8Unit unit =
        byte < 0x80 ? text::Utf8Unit{byte, 1, true} : text::DecodeUtf8Unit(plain, at);
    // A mark folds to nothing and so stays with its word, as the search's words keep it.
    std::u32string folded;
    if (unit.codePoint >= 0x80) text::AppendCaseAndAccentFolded(folded, unit.codePoint);
    const bool word = unit.codePoint < 0x80 ? text::IsWordCharacter(unit.codePoint)
                                            : folded.empty() || text::IsWordCharacter(folded[0]);
    if (word && !inWord && !(unit.codePoint >= 0x80 && folded.empty())) {
      inWord = true;
      begin = at;
    } else if (!word) {
      end(at);
    }
    if (unit.codePoint == U'\n') lineStart = true;
    at += unit.length;
  }
  end(plain.size());
  return words;
}

}  // namespace helpforge::writing
