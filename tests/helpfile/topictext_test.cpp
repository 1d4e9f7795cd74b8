// A topic's decoded text as pieces: the markers as toggles, as the classic walk reads them.
#include "helpfile/topictext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

using namespace std::string_literals;

using document::PieceKind;

// A piece written as a short text: T"ab", L42, L?, /L, I, 0@5, E, C0, /C.
std::string Describe(const document::Topic& topic, const document::Piece& piece) {
  switch (piece.kind) {
    case PieceKind::Text:
      return "T\"" + std::string(topic.Bytes(piece)) + "\"";
    case PieceKind::LinkStart:
      return piece.value == document::BeyondTargets ? "L?" : "L" + std::to_string(piece.value);
    case PieceKind::LinkEnd:
      return "/L";
    case PieceKind::Italic:
      return "I";
    case PieceKind::Nul:
      return "0@" + std::to_string(piece.begin);
    case PieceKind::EndMark:
      return "E";
    case PieceKind::CodeStart:
      return "C" + std::to_string(piece.value);
    case PieceKind::CodeEnd:
      return "/C";
  }
  return "?";
}

document::Topic Parse(const std::string& text, const std::vector<std::uint16_t>& targets = {}) {
  document::Topic topic;
  ParseTopicText(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size(), targets, topic);
  return topic;
}

std::vector<std::string> Pieces(const document::Topic& topic) {
  std::vector<std::string> described;
  for (const document::Piece& piece : topic.pieces)
    described.push_back(Describe(topic, piece));
  return described;
}

TEST(TopicText, MarkersAreTogglesAsStored) {
  struct Row {
    std::string text;
    std::vector<std::uint16_t> targets;
    std::vector<std::string> pieces;
  };
  const std::vector<Row> rows = {
      {"", {}, {}},
      {"plain\r\ntext", {}, {"T\"plain\r\ntext\""}},
      {"a\x02"
       "b\x02"
       "c",
       {42},
       {"T\"a\"", "L42", "T\"b\"", "/L", "T\"c\""}},
      // Two links take the targets in order; one more than there are leads nowhere known.
      {"\x02x\x02\x02y\x02\x02z",
       {7, 8},
       {"L7", "T\"x\"", "/L", "L8", "T\"y\"", "/L", "L?", "T\"z\""}},
      // A marker left open stays open: nothing is added to balance it.
      {"\x14it", {}, {"I", "T\"it\""}},
      {"\x14"
       "a\x14"
       "b",
       {},
       {"I", "T\"a\"", "I", "T\"b\""}},
      {"ab\x01", {}, {"T\"ab\"", "E"}},
      {"x\0y"s, {}, {"T\"x\"", "0@1", "T\"y\""}},
      {"\x05x\x05"
       "after",
       {},
       {"C0", "/C", "T\"after\""}},
      // A code marker as the last byte opens an empty example, and nothing closes it.
      {"a\x05", {}, {"T\"a\"", "C0"}},
      {"\x05"
       "begin end",
       {},
       {"C0"}},
      // A byte 0 inside code ends the example there; the next marker then closes it.
      {"\x05"
       "a\0b\x05"
       "c"s,
       {},
       {"C0", "0@2", "T\"b\"", "/C", "T\"c\""}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Pieces(Parse(row.text, row.targets)), row.pieces) << row.text;
  }
}

TEST(TopicText, CodeExampleKeepsItsExactTextAndTheHighlightersTokens) {
  const document::Topic topic = Parse(
      "\x05if a<b then\r\n\x05"
      "x");
  ASSERT_EQ(topic.code.size(), 1U);
  const document::CodeExample& example = topic.code[0];
  EXPECT_EQ(topic.ExactText(example), "if a<b then\r\n");
  EXPECT_TRUE(example.closed);
  std::string joined;
  for (const document::Token& token : example.tokens)
    joined += topic.TokenTextOf(example, token);
  EXPECT_EQ(joined, "if a<b then\r\n");
  EXPECT_EQ(example.tokens.front().tokenClass, ClassReserved);

  // A marker inside a string does not stop the tokens: they run on to a marker of their own,
  // while the exact text ends at the first.
  const document::Topic quoted = Parse(
      "\x05s:='a\x05"
      "b';\x05"
      "z");
  const document::CodeExample& inString = quoted.code[0];
  EXPECT_EQ(quoted.ExactText(inString), "s:='a");
  EXPECT_TRUE(inString.closed);
  EXPECT_EQ(inString.tokenText,
            "s:='a\x05"
            "b';");
  EXPECT_EQ(Pieces(quoted), (std::vector<std::string>{"C0", "/C", "T\"b';\"", "C1"}));

  const document::Topic open = Parse("\x05x := 1");
  EXPECT_FALSE(open.code[0].closed);
  EXPECT_EQ(open.ExactText(open.code[0]), "x := 1");
}

TEST(TopicText, NulBytesAreDiagnosticsInOrder) {
  document::Topic topic = Parse("a\0b\0"s);
  ASSERT_EQ(topic.diagnostics.size(), 2U);
  EXPECT_EQ(topic.diagnostics[0].kind, document::DiagnosticKind::NulByte);
  EXPECT_EQ(topic.diagnostics[0].value, 1U);
  EXPECT_EQ(topic.diagnostics[1].value, 3U);
}

TEST(TopicText, ARefusedTokenBufferIsARunTimeStop203) {
  MemoryRefusal refusal([](std::size_t, std::size_t bytes) { return bytes == TokenBufferSize; });
  try {
    Parse(
        "\x05"
        "begin end\x05");
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.Code(), OutOfMemoryCode);
  }
}

// Text runs are found eight bytes at a time: a marker at any place of a word, after bytes
// that lie just above the markers or far above them, or among line ends, still ends its run.
TEST(TopicText, EveryMarkerEndsItsRunWhereverItStands) {
  const std::string fillers[] = {"abcdefghijklmnopqrst", "\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15",
                                 "\xFF\x80\xFF\x80\xFF\x80\xFF\x80\xFF\x80\xFF",
                                 "\r\n\r\n\x03\x04\x06\x13\r\n\t\x7F\x14"};
  for (const std::string& filler : fillers) {
    for (const char marker : {'\x01', '\x02', '\x05', '\x14'}) {
      for (std::size_t at = 0; at <= filler.size(); ++at) {
        std::string text = filler;
        text.insert(at, 1, marker);
        const document::Topic topic = Parse(text, {7});
        std::string rebuilt;
        for (const document::Piece& piece : topic.pieces) {
          if (piece.kind == PieceKind::Text) {
            rebuilt += topic.Bytes(piece);
            EXPECT_EQ(topic.Bytes(piece).find_first_of("\x01\x02\x05\x14"), std::string::npos);
          } else if (piece.kind != PieceKind::CodeStart) {
            rebuilt += text[piece.begin];
          }
        }
        // A code example takes the rest of the text, which is no run of its own.
        if (marker != '\x05') {
          EXPECT_EQ(rebuilt, text) << at;
        }
      }
    }
  }
}

// A marker inside a comment does not end the example's tokens, so the text after it is shown
// twice, as the classic format has it. An example that starts inside such a run keeps to its own
// text: nested comments full of markers must not show the rest of the topic once per marker.
TEST(TopicText, AnExampleInsideAnEarlierTokenRunKeepsToItsOwnText) {
  const document::Topic once = Parse("\x05{ a \x05 b } c\x05 d");
  // The third marker opens a second example after the first run's end: it reads as ever.
  ASSERT_EQ(once.code.size(), 2U);
  EXPECT_EQ(once.ExactText(once.code[0]), "{ a ");
  EXPECT_EQ(once.code[0].tokenText, "{ a \x05 b } c");
  EXPECT_EQ(once.code[1].tokenText, " d");

  std::string nested;
  for (int i = 0; i < 200; ++i)
    nested += "\x05{ xxxxxxxx";
  nested += "}";
  const document::Topic topic = Parse(nested);
  std::size_t tokenBytes = 0;
  for (const document::CodeExample& example : topic.code)
    tokenBytes += example.tokenText.size();
  EXPECT_EQ(topic.code.front().tokenText.size(), nested.size() - 1);
  // The first run takes the whole text; every later example no more than its own.
  EXPECT_LE(tokenBytes, 2 * nested.size());
  for (std::size_t i = 1; i < topic.code.size(); ++i)
    EXPECT_EQ(topic.code[i].tokenText, topic.ExactText(topic.code[i])) << i;
}

}  // namespace
}  // namespace helpforge
