#include "document/linked_text.h"

#include <algorithm>
#include <string_view>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "document/structure.h"

namespace helpforge::document {
namespace {

struct Link {
  std::uint16_t target = 0;
  std::uint32_t begin = 0;  // its start marker's place in the text
  std::uint32_t end = 0;    // its end marker's, or the text's end
};

std::vector<Link> LinksOf(const Topic& topic) {
  std::vector<Link> links;
  for (std::size_t p = 0; p < topic.pieces.size(); ++p) {
    const Piece& piece = topic.pieces[p];
    if (piece.kind != PieceKind::LinkStart || piece.value >= BeyondTargets) continue;
    Link link{static_cast<std::uint16_t>(piece.value), piece.begin,
              static_cast<std::uint32_t>(topic.text.size())};
    for (std::size_t q = p + 1; q < topic.pieces.size(); ++q) {
      if (topic.pieces[q].kind == PieceKind::LinkEnd) {
        link.end = topic.pieces[q].begin;
        break;
      }
    }
    links.push_back(link);
  }
  return links;
}

ByteRange LineAround(std::string_view text, std::uint32_t at) {
  std::size_t begin = at;
  while (begin > 0 && !IsLineEndByte(text[begin - 1]))
    --begin;
  std::size_t end = at;
  while (end < text.size() && !IsLineEndByte(text[end]))
    ++end;
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

// A line that reads as a row of its own, a table's or a list's: its link starts it, or a
// column's gap of two blanks or more parts its texts. A sentence that runs through a link
// ("the color of the pen; see the color table") speaks of its own topic.
bool IsRow(std::string_view text, ByteRange line, std::uint32_t link) {
  const std::string_view bytes = text.substr(line.begin, line.end - line.begin);
  const std::size_t first = bytes.find_first_not_of(" \t");
  if (first == std::string_view::npos || line.begin + first >= link) return true;
  const std::size_t last = bytes.find_last_not_of(" \t");
  const std::size_t gap = bytes.substr(first, last - first).find("  ");
  return gap != std::string_view::npos;
}

// The plain text of `range` as one line, each run of blanks and line ends one space and none at
// either end (`BlanksCollapsed` of its `PlainText`), made in one walk: a help has tens of
// thousands of links.
std::string OneLine(const Topic& topic, const CodePage& codePage, ByteRange range) {
  std::string out;
  bool blank = false;
  const auto gap = [&] { blank = !out.empty(); };
  ForEachPlainRun(
      topic, range.begin, range.end,
      [&](std::string_view run) {
        for (const char byte : run) {
          const auto value = static_cast<std::uint8_t>(byte);
          if (byte == ' ' || byte == '\t' || byte == '\n' || codePage.CodePoint(value) == 0xA0) {
            gap();
            continue;
          }
          if (blank) out += ' ';
          blank = false;
          out += codePage.Utf8(value);
        }
      },
      gap);
  return out;
}

}  // namespace

std::vector<LinkedRange> LinkedRanges(const Topic& topic) {
  const std::vector<Link> links = LinksOf(topic);
  std::vector<LinkedRange> ranges;
  // The links stand in text order: those of one line are neighbours.
  std::size_t lineFirst = 0;
  for (std::size_t l = 0; l < links.size(); ++l) {
    const Link& link = links[l];
    const ByteRange line = LineAround(topic.text, link.begin);
    while (links[lineFirst].begin < line.begin)
      ++lineFirst;
    std::size_t lineEnd = l + 1;
    while (lineEnd < links.size() && links[lineEnd].begin < line.end)
      ++lineEnd;
    const bool alone = lineEnd - lineFirst == 1;
    const ByteRange range =
        alone && IsRow(topic.text, line, link.begin) ? line : ByteRange{link.begin, link.end};
    const bool known = std::any_of(ranges.begin(), ranges.end(), [&](const LinkedRange& other) {
      return other.target == link.target && other.range.begin == range.begin &&
             other.range.end == range.end;
    });
    if (!known) ranges.push_back({link.target, range});
  }
  return ranges;
}

std::vector<LinkedText> LinkedTexts(const Topic& topic, const CodePage& codePage) {
  std::vector<LinkedText> texts;
  for (const LinkedRange& place : LinkedRanges(topic)) {
    LinkedText linked{place.target, OneLine(topic, codePage, place.range)};
    if (linked.text.empty()) continue;
    const bool known = std::any_of(texts.begin(), texts.end(), [&](const LinkedText& other) {
      return other.target == linked.target && other.text == linked.text;
    });
    if (!known) texts.push_back(std::move(linked));
  }
  return texts;
}

}  // namespace helpforge::document
