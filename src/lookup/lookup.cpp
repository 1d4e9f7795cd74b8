// The lookup's requests, each answered by its own unit, and the pieces their answers share.
#include "lookup/lookup.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/facts.h"
#include "document/structure.h"
#include "lookup/answers.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::lookup {

std::string TopicNumber(std::uint32_t number) {
  if (number <= 0xFFFF) return "0x" + HexWord(static_cast<std::uint16_t>(number));
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number, 16).ptr;
  std::string text(digits, end);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
  return "0x" + text;
}

std::size_t Columns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\x1b') {
      at = std::min(line.find('m', at), line.size());
      continue;
    }
    if (!text::IsContinuationByte(line[at])) ++columns;
  }
  return columns;
}

std::string Wrapped(std::string_view text, std::size_t width, const std::string& first,
                    const std::string& rest) {
  const auto breaks = [](char c) { return c == ' ' || c == '\t'; };
  std::string out = first;
  std::size_t column = Columns(first);
  bool empty = true;  // no word on the line yet
  while (true) {
    while (!text.empty() && breaks(text.front()))
      text.remove_prefix(1);
    if (text.empty()) break;
    std::size_t end = 0;
    while (end < text.size() && !breaks(text[end]))
      ++end;
    const std::string_view word = text.substr(0, end);
    const std::size_t columns = Columns(word);
    if (!empty && column + 1 + columns > width) {
      out += "\n" + rest;
      column = Columns(rest);
      empty = true;
    }
    if (!empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += columns;
    empty = false;
    text.remove_prefix(end);
  }
  return out + "\n";
}

std::string Lookup::Row(std::size_t k, std::size_t numberWidth, const std::string& key,
                        const std::string& name) {
  const std::string number = std::to_string(k + 1);
  return std::string(2 + numberWidth - number.size(), ' ') + number + "  " + key + "  " + name +
         "\n";
}

bool Lookup::Picked(std::size_t pick, std::size_t count, const std::string& shown,
                    std::string_view word, Answer& missing) const {
  if (pick >= 1 && pick <= count) return true;
  std::string message =
      "no candidate " + std::to_string(pick) + ": " + shown + " has " + std::to_string(count);
  missing = word.empty() ? Failed(std::move(message), "", {}) : Missing(std::move(message), word);
  return false;
}

Answer Lookup::Missing(std::string message, std::string_view word) const {
  return Failed(std::move(message), "closest keywords",
                ClosestKeywords(file, codePage, word, ClosestShown));
}

Answer Lookup::Failed(std::string message, std::string_view label,
                      const std::vector<std::string>& keywords) {
  Answer answer;
  answer.found = false;
  answer.error = std::move(message);
  for (std::size_t k = 0; k < keywords.size(); ++k)
    answer.error += (k == 0 ? "; " + std::string(label) + ": " : ", ") + keywords[k];
  return answer;
}

std::string Lookup::NameOf(const document::Heading& heading, std::uint16_t number) const {
  return text::TerminalText(OneLine(writing::TopicName(file, heading, number)),
                            text::Keep::Utf8Characters);
}

std::string Lookup::NameOf(const document::Facts& facts, std::uint16_t number) const {
  return NameOf(facts.HeadingOf(number), number);
}

Answer Look(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
            const Request& request, const Screen& screen, ThreadStarter* threads) {
  const Lookup lookup{file, topics, codePage, screen, threads};
  switch (request.kind) {
    case Request::Kind::Show:
      return Show(lookup, request.word, request.pick);
    case Request::Kind::Search:
      return Search(lookup, request.word, request.pick);
    case Request::Kind::Topic:
      return Topic(lookup, request.topic);
    case Request::Kind::List:
      break;
  }
  return List(lookup);
}

}  // namespace helpforge::lookup
