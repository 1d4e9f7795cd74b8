#include "writing/body_words.h"

#include <algorithm>

#include "text/utf8.h"

namespace helpforge::writing {

std::string BodyText(const document::Topic& topic, const CodePage& codePage,
                     const document::Heading& heading) {
  return document::PlainText(topic, codePage,
                             {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())});
}

BodyWords CountBodyWords(const document::Topic& topic, const CodePage& codePage,
                         const document::Heading& heading) {
  BodyWords words;
  const auto seen = [&](std::u32string_view folded, bool compound, bool term) {
    if (compound) return;
    ++words.count;
    if (!term) return;
    std::string utf8;
    for (const char32_t c : folded)
      text::AppendUtf8(utf8, c);
    if (std::find(words.terms.begin(), words.terms.end(), utf8) == words.terms.end())
      words.terms.push_back(std::move(utf8));
  };
  ScanWords(topic, codePage, {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())},
            seen);
  return words;
}

}  // namespace helpforge::writing
