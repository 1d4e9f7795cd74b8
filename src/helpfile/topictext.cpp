#include "helpfile/topictext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "helpfile/format.h"
#include "highlight/tokenizer.h"

namespace helpforge {
namespace {

using document::CodeExample;
using document::Piece;
using document::PieceKind;

constexpr std::array<bool, 256> MakeControlBytes() {
  std::array<bool, 256> control{};
  for (const std::uint8_t byte : {NulByte, EndMarkByte, LinkMarker, CodeMarker, ItalicMarker})
    control[byte] = true;
  return control;
}
constexpr std::array<bool, 256> ControlBytes = MakeControlBytes();

// Where the run of text that goes on at `position` ends: at the next marker, or at `length`.
// Nearly all of a topic is such runs, so they are read eight bytes at a time: a word none of
// whose bytes lies below the largest marker holds none (line ends do lie below it, hence the
// look at the first such byte).
std::size_t TextRunEnd(const std::uint8_t* text, std::size_t position, std::size_t length) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Highs = Ones * 0x80;
  constexpr std::uint64_t Limit = Ones * (ItalicMarker + 1);
  static_assert(ItalicMarker > LinkMarker && ItalicMarker > CodeMarker && ItalicMarker < 0x80);
  std::size_t end = position;
  while (end < length) {
    if (std::endian::native == std::endian::little && length - end >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, text + end, sizeof word);
      // The lowest byte flagged is the first below the limit (a borrow only flags bytes above).
      const std::uint64_t below = (word - Limit) & ~word & Highs;
      if (below == 0) {
        end += sizeof word;
        continue;
      }
      end += static_cast<std::size_t>(std::countr_zero(below)) / 8;
    }
    if (ControlBytes[text[end]]) return end;
    ++end;
  }
  return end;
}

// The closing marker, as the highlighter meets it: a token of its own outside strings,
// comments and asm text.
bool IsClosingMarker(TokenClass tokenClass, std::string_view text) {
  return tokenClass == ClassOther && text.find(static_cast<char>(CodeMarker)) != text.npos;
}

// Found apart from the tokens: a marker inside a string, comment or asm text does not stop the
// tokens, but the walk must still go on at the first marker.
std::size_t CoveredLength(const std::uint8_t* code) {
  std::size_t count = 0;
  while (code[count] != NulByte && code[count] != CodeMarker)
    ++count;
  return count;
}

void ReadTokens(const std::uint8_t* code, CodeExample& example) {
  document::AppendTokens(code, example, IsClosingMarker);
}

constexpr std::uint32_t At(std::size_t position) {
  return static_cast<std::uint32_t>(position);
}

// One walk over a topic's text. Markers are not paired in advance: each flips its own state, as
// the classic walk has it, and one still open at the end stays open.
struct MarkerWalk {
  const std::uint8_t* text;
  std::span<const std::uint16_t> targets;
  document::Topic& topic;
  bool tokens;
  bool linkOpen = false;
  bool codeOpen = false;
  std::size_t tokensEnd = 0;  // where the token runs read so far end
  std::size_t linkIndex = 0;

  void Link(std::size_t position) {
    linkOpen = !linkOpen;
    if (!linkOpen) {
      topic.pieces.push_back({PieceKind::LinkEnd, At(position), 0, 0});
      return;
    }
    const std::uint32_t target =
        linkIndex < targets.size() ? targets[linkIndex] : document::BeyondTargets;
    ++linkIndex;
    topic.pieces.push_back({PieceKind::LinkStart, At(position), 0, target});
  }

  // The bytes after the marker that the walk passes over: the example's text, where it opens.
  std::size_t Code(std::size_t position) {
    codeOpen = !codeOpen;
    if (!codeOpen) {
      topic.pieces.push_back({PieceKind::CodeEnd, At(position), 0, 0});
      return 0;
    }
    const std::uint8_t* code = text + position + 1;
    CodeExample& example = topic.code.emplace_back();
    example.begin = At(position + 1);
    example.length = At(CoveredLength(code));
    example.closed = code[example.length] == CodeMarker;
    // An example that starts inside an earlier one's token run (its marker stood in a string
    // or comment there) has its tokens end at its own closing marker. Otherwise each such
    // marker would show the rest of that run once more, and a topic of nested comments would
    // grow its page with the square of its length.
    if (tokens && example.begin < tokensEnd) {
      const std::string exact(reinterpret_cast<const char*>(code), example.length);
      ReadTokens(reinterpret_cast<const std::uint8_t*>(exact.c_str()), example);
    } else if (tokens) {
      ReadTokens(code, example);
    }
    tokensEnd = std::max(tokensEnd, example.begin + example.tokenText.size());
    topic.pieces.push_back({PieceKind::CodeStart, At(position), 0, At(topic.code.size() - 1)});
    // On to the byte before the closing marker, or the last byte: the text's NUL comes first
    // at the latest.
    return example.length;
  }
};

}  // namespace

void ParseTopicText(const std::uint8_t* text, std::size_t length,
                    std::span<const std::uint16_t> targets, document::Topic& topic, bool tokens) {
  topic.text.assign(reinterpret_cast<const char*>(text), length);
  topic.pieces.clear();
  topic.code.clear();
  if (length == 0) return;
  MarkerWalk walk{text, targets, topic, tokens};
  for (std::size_t position = 0;; ++position) {
    switch (text[position]) {
      case NulByte:
        topic.pieces.push_back({PieceKind::Nul, At(position), 0, 0});
        topic.diagnostics.push_back(
            {document::DiagnosticKind::NulByte, topic.number, At(position)});
        break;
      case EndMarkByte:
        topic.pieces.push_back({PieceKind::EndMark, At(position), 1, 0});
        break;
      case LinkMarker:
        walk.Link(position);
        break;
      case ItalicMarker:
        topic.pieces.push_back({PieceKind::Italic, At(position), 0, 0});
        break;
      case CodeMarker:
        position += walk.Code(position);
        break;
      default: {
        const std::size_t end = TextRunEnd(text, position + 1, length);
        topic.pieces.push_back({PieceKind::Text, At(position), At(end - position), 0});
        position = end - 1;
        break;
      }
    }
    if (position + 1 >= length) break;
  }
}

}  // namespace helpforge
