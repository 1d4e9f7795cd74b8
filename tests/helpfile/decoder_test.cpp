#include "helpfile/decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builder/text_encoder.h"
#include "helpfile/session.h"

namespace helpforge {
namespace {

using tph::NibbleTable;

// Entry n holds 'a' + n - 1, except entry 3, which holds 0.
HelpTables LetterTables() {
  HelpTables tables;
  for (std::size_t n = 1; n <= 13; ++n) {
    tables.CompressionRecord[1 + n] = static_cast<std::uint8_t>('a' + n - 1);
  }
  tables.CompressionRecord[1 + 3] = 0;
  return tables;
}

struct Decoded {
  std::string text;
  bool cut = false;
  std::int32_t position = 0;  // where the file stands afterwards
  std::size_t reads = 0;
};

// Decodes the block at the start of `file`, declared `length` bytes long.
Decoded Decode(const std::vector<std::uint8_t>& file, std::uint16_t length,
               const HelpTables& tables) {
  Session session(file);
  TextBuffer buffer = ObtainTextBuffer();
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), std::uint8_t{0xAA});
  Decoded result;
  result.cut = DecodeTopicText(session.in, length, tables, buffer);
  result.text.assign(buffer.bytes.begin(), buffer.bytes.begin() + buffer.TextLength);
  EXPECT_EQ(buffer.bytes[buffer.TextLength], 0) << "the NUL after the text";
  result.position = session.Position();
  const std::vector<std::uint32_t> counts = session.ReadCounts();
  for (std::uint32_t count : counts)
    EXPECT_EQ(count, 1U) << "one byte per read";
  result.reads = counts.size();
  return result;
}

TEST(DecodeTopicText, Codes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;  // the block and whatever follows it
    std::uint16_t length;
    std::string text;
    std::int32_t position;
  };
  const std::string nulLine("\0\r\n", 3);
  const std::vector<Case> cases = {
      {"length 0 reads nothing", {0x12, 0x34}, 0, "", 0},
      {"the high half of the last byte is filler", {0x31, 0x22}, 1, "a", 1},
      {"literal across two bytes", {0x1F, 0x04, 0x22}, 2, "A", 2},
      {"repeat of a repeat: 1 + 4 + 2 copies", {0x3E, 0x1E, 0x02}, 3, "bbbbbbb", 3},
      {"repeat of a line end stores one CR LF", {0x3E, 0x00}, 2, "\r\n", 2},
      {"a table entry holding 0", {0x03}, 1, nulLine, 1},
      {"literal 0", {0x0F, 0x00}, 2, nulLine, 2},
      {"repeat of a stored 0 stores it once", {0x5E, 0x03}, 2, nulLine, 2},
      {"line ends", {0x00, 0x01}, 2, "\r\n\r\na", 2},
      // The literal begins in the block's only byte and takes its last nibble from the next.
      {"a code running one byte past the block", {0x1F, 0x04, 0x55}, 1, "A", 2},
      {"a code running two bytes past the block", {0x2E, 0x1F, 0x04, 0x55}, 1, "AAAA", 3},
      // Reads past the end of the file deliver nothing and count as consumed all the same.
      {"the file ends inside the block", {0x21}, 4, "ab\r\n\r\n\r\n\r\n\r\n", 1},
      {"a literal cut off by the end of the file", {0x2F}, 1, std::string("\x02", 1), 1},
  };
  const HelpTables tables = LetterTables();
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.file, c.length, tables);
    EXPECT_EQ(decoded.text, c.text) << c.what;
    EXPECT_EQ(decoded.position, c.position) << c.what;
    EXPECT_FALSE(decoded.cut) << c.what;
  }
}

TEST(DecodeTopicText, RepeatChainsNestToAnyDepth) {
  // 5000 links of (14, count 1) then code 1: 1 + 5000 x 2 copies, decoded without recursion.
  std::vector<std::uint8_t> nibbles;
  for (int link = 0; link < 5000; ++link)
    nibbles.insert(nibbles.end(), {14, 1});
  nibbles.push_back(1);
  const std::vector<std::uint8_t> block = tph::PackNibbles(nibbles);
  const Decoded decoded = Decode(block, static_cast<std::uint16_t>(block.size()), LetterTables());
  EXPECT_EQ(decoded.text, std::string(10001, 'a'));
  EXPECT_EQ(decoded.position, static_cast<std::int32_t>(block.size()));
}

TEST(DecodeTopicText, RunawayChainStopsSixteenBytesPastItsBlock) {
  // Every byte EE is a repeat code and a count: the chain begun in the block's one byte would
  // run on through the whole file. Past 16 bytes it takes 0, which is a line end.
  const std::vector<std::uint8_t> file(4000, 0xEE);
  const Decoded decoded = Decode(file, 1, LetterTables());
  EXPECT_EQ(decoded.text, "\r\n");
  EXPECT_EQ(decoded.position, 1 + RunawayBytes);
  EXPECT_EQ(decoded.reads, 1U + RunawayBytes);

  // A literal whose high nibble would come from the 17th byte past the block takes 0 for it:
  // 0x07, not the 0x47 that the file holds there.
  std::vector<std::uint8_t> nibbles;
  for (int link = 0; link < 16; ++link)
    nibbles.insert(nibbles.end(), {14, 0});
  nibbles.insert(nibbles.end(), {15, 7, 4});
  const Decoded literal = Decode(tph::PackNibbles(nibbles), 1, LetterTables());
  EXPECT_EQ(literal.text, std::string(17, '\x07'));
  EXPECT_EQ(literal.position, 1 + RunawayBytes);
}

TEST(DecodeTopicText, TextBufferLimit) {
  const NibbleTable table = {0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'};
  HelpTables tables;
  std::copy(table.begin(), table.end(), tables.CompressionRecord.begin() + 1);
  std::mt19937 random(7);
  auto letters = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
      text += static_cast<char>('a' + random() % 13);
    return text;
  };
  struct Case {
    std::string text;
    bool cut;
    std::string kept;
  };
  const std::string full = letters(TextLimit);
  const std::string edge = letters(TextLimit - 1);
  const std::vector<Case> cases = {
      {full, false, full},
      {full + "xyz", true, full},
      // The cut is by bytes: it can fall between the CR and the LF of a line end.
      {edge + "\r\nmore", true, edge + "\r"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = tph::EncodeTopicText(c.text, table);
    const auto length = static_cast<std::uint16_t>(file.size());
    file.push_back(0x11);  // what follows is not touched
    const Decoded decoded = Decode(file, length, tables);
    EXPECT_EQ(decoded.cut, c.cut);
    EXPECT_EQ(decoded.text, c.kept);
    EXPECT_EQ(decoded.position, length);
  }
}

TEST(TextEncoder, LastCodeNeverStartsInTheFillerHalf) {
  const NibbleTable table = {0, 'a', 'b'};
  struct Case {
    std::string text;
    std::vector<std::uint8_t> block;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {0x01}},
      // Codes 1, 2 would put the 2 in the high half of the last byte: b becomes a literal.
      {"ab", {0xF1, 0x62}},
      // Codes 1, 0: the line end becomes 14, 0, 0, a single CR LF.
      {"a\r\n", {0xE1, 0x00}},
      {"aaaaa", {0x3E, 0x01}},
      {"\xC4\xC4", {0x0E, 0x4F, 0x0C}},
  };
  HelpTables tables;
  std::copy(table.begin(), table.end(), tables.CompressionRecord.begin() + 1);
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> block = tph::EncodeTopicText(c.text, table);
    EXPECT_EQ(block, c.block) << c.text;
    EXPECT_EQ(Decode(block, static_cast<std::uint16_t>(block.size()), tables).text, c.text);
  }
  EXPECT_THROW(tph::EncodeTopicText(std::string("\0\r", 2), table), std::invalid_argument);
}

// Texts of the decoder's own domain: runs, line ends, zeros with their CR LF, lone CRs and LFs,
// the markers and bytes of the upper half.
std::string RandomText(std::mt19937& random) {
  static constexpr char kPieces[][4] = {"e",    "t",    " ",    "a",    "\r\n", "\r",   "\n",
                                        "\x02", "\x05", "\x14", "\x82", "\xC4", "\xFF", "\r\r"};
  std::string text;
  const std::size_t pieces = random() % 120;
  for (std::size_t i = 0; i < pieces; ++i) {
    switch (random() % 5) {
      case 0:
        text.append(random() % 40 + 1, static_cast<char>('A' + random() % 26));
        break;
      case 1:
        text.append("\0\r\n", 3);
        break;
      default:
        text += kPieces[random() % std::size(kPieces)];
    }
  }
  return text;
}

TEST(TextEncoder, RoundTripsRandomTexts) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomText(random);
    NibbleTable table = tph::ChooseNibbleTable(text);
    if (round % 3 == 1) {
      for (std::size_t n = 1; n <= 13; ++n)
        table[n] = static_cast<std::uint8_t>(random());
    }
    HelpTables tables;
    std::copy(table.begin(), table.end(), tables.CompressionRecord.begin() + 1);
    std::vector<std::uint8_t> file = tph::EncodeTopicText(text, table);
    const auto length = static_cast<std::uint16_t>(file.size());
    file.insert(file.end(), {0xEE, 0x1F, 0x04});  // would show as extra text if read
    const Decoded decoded = Decode(file, length, tables);
    ASSERT_EQ(decoded.text, text) << "round " << round;
    ASSERT_EQ(decoded.position, length) << "round " << round;
  }
}

// The decoder as the format reads: one code at a time, each nibble low half first, the end
// tested between codes, a 0 result followed by CR LF, bytes past `limit` dropped. Bytes past
// the block are `after`, then 0.
std::string DecodeCodeByCode(const std::vector<std::uint8_t>& block,
                             const std::vector<std::uint8_t>& after, const HelpTables& tables,
                             std::size_t limit) {
  std::size_t consumed = 0;
  bool low = true;
  std::uint8_t current = 0;
  const auto nibble = [&]() -> std::uint8_t {
    if (!low) {
      low = true;
      return current >> 4;
    }
    low = false;
    const std::size_t past = consumed - std::min(consumed, block.size());
    current = consumed < block.size() ? block[consumed] : past < after.size() ? after[past] : 0;
    ++consumed;
    return current & 15;
  };
  std::string text;
  const auto store = [&](std::uint8_t byte) {
    if (text.size() < limit) text += static_cast<char>(byte);
  };
  const auto character = [&](std::uint8_t code) -> std::uint8_t {
    if (code != 15) return tables.Nibble(code);
    const std::uint8_t lowHalf = nibble();
    return static_cast<std::uint8_t>(lowHalf | nibble() << 4);
  };
  while (consumed < block.size()) {
    std::uint8_t code = nibble();
    std::size_t copies = 0;
    while (code == 14) {
      copies += nibble() + std::size_t{1};
      code = nibble();
    }
    const std::uint8_t result = code == 0 ? 0 : character(code);
    if (code != 0) store(result);
    for (std::size_t c = 0; result != 0 && c < copies; ++c)
      store(result);
    if (result == 0) {
      store('\r');
      store('\n');
    }
  }
  return text;
}

// Blocks of plain codes with every other kind of code among them, at every alignment, read
// byte by byte or whole from a file that may end inside them, into text buffers of every small
// size: the decoder stores what the code-by-code walk stores.
TEST(Decode, StoresWhatTheCodeByCodeWalkStores) {
  std::mt19937 random(31);
  for (int round = 0; round < 3000; ++round) {
    HelpTables tables;
    for (std::size_t n = 1; n <= 13; ++n)
      tables.CompressionRecord[1 + n] = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
    std::vector<std::uint8_t> block(random() % 64);
    for (std::uint8_t& byte : block) {
      // Mostly plain codes, as texts are.
      byte = random() % 3 == 0
                 ? static_cast<std::uint8_t>(random())
                 : static_cast<std::uint8_t>((random() % 13 + 1) << 4 | (random() % 13 + 1));
    }
    std::vector<std::uint8_t> after = {0x1F, 0x04, 0xE2};
    std::vector<std::uint8_t> file = block;
    file.insert(file.end(), after.begin(), after.end());
    TextBuffer text;
    text.bytes.assign(random() % 3 == 0 ? random() % 40 + 1 : TextBufferSize, 0xAA);
    const auto length = static_cast<std::uint16_t>(block.size());
    if (round % 2 == 0) {
      Session session(file);
      session.in.ReadBytewise(file.data(), length);
      DecodeReadBytes(session.in, std::span(file).first(length), tables, text);
    } else {
      // Read whole, from a file that ends inside the block: the rest reads as 0.
      file.resize(random() % (block.size() + 1));
      std::fill(block.begin() + static_cast<std::ptrdiff_t>(file.size()), block.end(), 0);
      after.clear();
      Session session(file);
      std::vector<std::uint8_t> buffer(BlockBufferSize, 0x5A);  // what an earlier block left
      DecodeTopicBlock(session.in, length, tables, buffer, text);
    }
    const std::string expected =
        DecodeCodeByCode(block, after, tables, std::min(TextLimit, text.bytes.size() - 1));
    ASSERT_EQ(std::string(text.bytes.begin(), text.bytes.begin() + text.TextLength), expected)
        << "round " << round;
  }
}

}  // namespace
}  // namespace helpforge
