#include "helpfile/decoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "support/memory.h"

namespace helpforge {
namespace {

constexpr std::uint8_t LineEndCode = 0;
constexpr std::uint8_t RepeatCode = 14;
constexpr std::uint8_t LiteralCode = 15;

// The decoder keeps its whole state in locals: the only address it hands out is that of the
// byte being read, so the compiler can hold the rest in registers across the one FileRead per
// byte, and the bytes it stores cannot alias its counts. `block` holds the first bytes of the
// block when they were read at once; the decoder reads the rest, one by one, from the file.
DecodeResult Decode(ReadCursor& in, std::uint16_t length, const HelpTables& tables,
                    std::span<const std::uint8_t> block, TextBuffer& text) {
  std::array<std::uint8_t, 14> nibbleTable{};
  // The codes that stand for one character and nothing else: neither the line end, nor a
  // repeat or a literal, nor an entry of 0 (which the line end follows).
  std::array<bool, 16> plain{};
  for (std::size_t n = 0; n < nibbleTable.size(); ++n) {
    nibbleTable[n] = tables.Nibble(n);
    plain[n] = n != LineEndCode && nibbleTable[n] != 0;
  }
  // A buffer smaller than its size (never obtained) keeps what fits and its NUL, no more.
  const std::size_t limit =
      std::min<std::size_t>(TextLimit, text.bytes.empty() ? 0 : text.bytes.size() - 1);
  std::uint8_t* const out = text.bytes.data();
  std::size_t stored = 0;
  std::int32_t consumed = 0;
  std::uint8_t current = 0;
  bool lowHalfNext = true;
  bool cut = false;

  const auto NextNibble = [&]() -> std::uint8_t {
    if (lowHalfNext) {
      lowHalfNext = false;
      // A runaway code (a chain of repeats running on past its block) gets 0 from here on and
      // reads no further: otherwise one crafted block could make every topic that points at it
      // decode the rest of the file.
      if (consumed >= static_cast<std::int32_t>(length) + RunawayBytes) {
        current = 0;
        return 0;
      }
      // What a read past the end of the file does not deliver stays 0; the outcome of the read
      // is deliberately not looked at.
      std::uint8_t byte = 0;
      if (static_cast<std::size_t>(consumed) < block.size()) {
        byte = block[static_cast<std::size_t>(consumed)];
      } else {
        in.Read(&byte, 1);
      }
      current = byte;
      ++consumed;
      return current & 15;
    }
    lowHalfNext = true;
    return static_cast<std::uint8_t>(current >> 4);
  };

  // Bytes beyond the buffer's text limit are dropped; the block goes on being decoded so that
  // the file position still ends right after it.
  const auto store = [&](std::uint8_t byte, std::size_t count) {
    if (count == 1 && stored < limit) {
      out[stored++] = byte;
      return;
    }
    const std::size_t kept = std::min(count, limit - stored);
    std::fill_n(out + stored, kept, byte);
    stored += kept;
    if (kept < count) cut = true;
  };

  // The end test comes only between top-level codes: a code begun in the block's last byte
  // takes its remaining nibbles from whatever follows the block.
  // Carries out one code and yields its result. A chain of nested repeats stores its innermost
  // result once and then c + 1 more copies for each link: one running count serves the whole
  // chain, however deep the data nests it, without recursion.
  const auto Character = [&](std::uint8_t code) -> std::uint8_t {
    if (code != LiteralCode) return nibbleTable[code];
    const std::uint8_t low = NextNibble();
    return static_cast<std::uint8_t>(low | NextNibble() << 4);
  };
  const auto DecodeCode = [&](std::uint8_t code) -> std::uint8_t {
    // Most codes are one character: they take the short way.
    if (code != RepeatCode) {
      if (code == LineEndCode) return 0;
      const std::uint8_t result = Character(code);
      store(result, 1);
      return result;
    }
    std::size_t copies = 0;
    while (code == RepeatCode) {
      copies += static_cast<std::size_t>(NextNibble()) + 1;
      code = NextNibble();
    }
    if (code == LineEndCode) return 0;
    const std::uint8_t result = Character(code);
    store(result, 1);
    // A repeated 0 stores nothing more: the 0 is the line-end signal, not a character.
    if (result != 0) store(result, copies);
    return result;
  };

  // Codes whose nibbles all lie in the block, with room for what they store, are taken from the
  // block by nibble position with no per-nibble checks; a repeat, a code that reaches past the
  // block, and the end of the room go the way of every code.
  const auto StoreCodesInBlock = [&] {
    std::size_t at = 2 * static_cast<std::size_t>(consumed) - (lowHalfNext ? 0 : 1);
    const std::size_t nibbles = 2 * block.size();
    if (at + 3 > nibbles) return;
    const auto nibble = [&](std::size_t n) {
      return static_cast<std::uint8_t>(block[n >> 1] >> ((n & 1) * 4) & 15);
    };
    while (at + 3 <= nibbles && stored + 3 <= limit) {
      // Most bytes hold two plain codes: where a code starts a byte, both go at once.
      if (at % 2 == 0) {
        const std::uint8_t byte = block[at / 2];
        const std::uint8_t low = byte & 15;
        const auto high = static_cast<std::uint8_t>(byte >> 4);
        if (plain[low] && plain[high]) {
          out[stored] = nibbleTable[low];
          out[stored + 1] = nibbleTable[high];
          stored += 2;
          at += 2;
          continue;
        }
      }
      const std::uint8_t code = nibble(at);
      std::uint8_t result = 0;
      if (plain[code]) {
        out[stored++] = nibbleTable[code];
        ++at;
        continue;
      }
      if (code == RepeatCode) break;
      if (code == LiteralCode) {
        result = static_cast<std::uint8_t>(nibble(at + 1) | nibble(at + 2) << 4);
        at += 3;
      } else {
        ++at;
      }
      if (code != LineEndCode) out[stored++] = result;
      if (result == 0) {
        out[stored] = 13;
        out[stored + 1] = 10;
        stored += 2;
      }
    }
    consumed = static_cast<std::int32_t>((at + 1) / 2);
    lowHalfNext = at % 2 == 0;
    if (!lowHalfNext) current = block[at / 2];
  };

  while (consumed < length) {
    StoreCodesInBlock();
    if (consumed >= length) break;
    if (DecodeCode(NextNibble()) == 0) {
      store(13, 1);
      store(10, 1);
    }
  }
  text.TextLength = static_cast<std::uint16_t>(stored);
  if (!text.bytes.empty()) out[stored] = 0;
  return {cut, consumed > static_cast<std::int32_t>(length)};
}

}  // namespace

TextBuffer ObtainTextBuffer() {
  TextBuffer text;
  text.bytes = ObtainVector<std::uint8_t>(TextBufferSize, "text buffer");
  return text;
}

bool DecodeTopicText(ReadCursor& in, std::uint16_t length, const HelpTables& tables,
                     TextBuffer& text) {
  std::vector<std::uint8_t> bytes(length);
  in.ReadBytewise(bytes.data(), length);
  return DecodeReadBytes(in, bytes, tables, text).cut;
}

DecodeResult DecodeReadBytes(ReadCursor& in, std::span<const std::uint8_t> bytes,
                             const HelpTables& tables, TextBuffer& text) {
  return Decode(in, static_cast<std::uint16_t>(bytes.size()), tables, bytes, text);
}

bool DecodeTopicBlock(ReadCursor& in, std::uint16_t length, const HelpTables& tables,
                      std::span<std::uint8_t> buffer, TextBuffer& text) {
  const auto wanted = static_cast<std::uint16_t>(std::min<std::size_t>(length, buffer.size()));
  const std::uint16_t delivered = wanted == 0 ? 0 : in.Read(buffer.data(), wanted);
  // What the file did not deliver is asked for again byte by byte, and reads as 0 as it does
  // there; a failed read delivered nothing.
  const std::size_t kept = std::min(delivered, wanted);
  return Decode(in, length, tables, buffer.first(kept), text).cut;
}

}  // namespace helpforge
