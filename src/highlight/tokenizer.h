// The Pascal tokenizer of the code examples: it splits a NUL-terminated code text into
// classified tokens whose texts, joined, give back the text (but for digit runs over 255). It
// never rejects its input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlight/charsource.h"

namespace helpforge {

using TokenClass = std::uint8_t;
inline constexpr TokenClass ClassOther = 1;
inline constexpr TokenClass ClassReserved = 2;
inline constexpr TokenClass ClassIdentifier = 3;
inline constexpr TokenClass ClassSymbol = 4;
inline constexpr TokenClass ClassNumber = 5;
inline constexpr TokenClass ClassString = 6;
inline constexpr TokenClass ClassComment = 7;
inline constexpr TokenClass ClassAsm = 8;
inline constexpr TokenClass ClassEnd = 255;

inline constexpr std::size_t TokenBufferSize = 4096;

// A digit run keeps at most this many characters; the rest of the run is passed over.
inline constexpr std::size_t DigitRunLength = 255;

// Words are looked up by their first 15 characters; no entry is longer than 14.
inline constexpr std::size_t ReservedWordLength = 15;

// Numbered from 1 in table order. The order is alphabetical but for "assembler", which stands
// before "array"; only the number of "asm" (3) matters, since it switches asm mode on.
// clang-format off
inline constexpr std::array<std::string_view, 64> KeywordTable = {
    "absolute", "and", "asm", "assembler", "array", "begin", "case", "const",  // 1-8
    "constructor", "destructor", "div", "do", "downto", "else", "end", "export",  // 9-16
    "exports", "external", "far", "file", "for", "forward", "function", "goto",  // 17-24
    "if", "implementation", "in", "index",                           // 25-28
    "inherited", "inline", "interface", "interrupt",                 // 29-32
    "label", "library", "mod", "near", "nil", "not", "object", "of",  // 33-40
    "or", "packed", "private", "procedure", "program", "public", "record", "repeat",  // 41-48
    "resident", "set", "shl", "shr", "string", "then", "to", "type",  // 49-56
    "unit", "until", "uses", "var", "virtual", "while", "with", "xor",  // 57-64
};
// clang-format on

inline constexpr int AsmKeyword = 3;

// A set of byte values, built once at compile time.
class CharSet {
 public:
  constexpr CharSet(std::string_view ranges) {
    // `ranges` holds pairs of first and last member: "09AZ__az".
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
      for (unsigned c = static_cast<unsigned char>(ranges[i]);
           c <= static_cast<unsigned char>(ranges[i + 1]); ++c) {
        members_[c] = true;
      }
    }
  }
  constexpr bool Contains(std::uint8_t c) const { return members_[c]; }

 private:
  std::array<bool, 256> members_{};
};

// Bytes above 127 are in neither set.
inline constexpr CharSet IdentChars{"09AZ__az"};
inline constexpr CharSet AsmWordChars{"09AZ__az@@"};

// One tokenizer serves one code text: made on it, asked for tokens, and gone with the block,
// so a run-time stop in the middle of a block releases its buffers on the way out.
class PascalTokenizer {
 public:
  // Starts on `text`, which must stay in place while the tokenizer is used.
  explicit PascalTokenizer(const std::uint8_t* text);

  TokenClass NextToken();

  // The text of the last token. It holds a token of any length (a long comment stays whole);
  // it starts with room for TokenBufferSize - 1 characters.
  std::string_view Text() const { return tokenText_; }
  TokenClass LastClass() const { return lastClass_; }
  // An asm block's END, cut off the asm text, waits here for the next call.
  bool HoldsToken() const { return hasHeld_; }
  bool InAsm() const { return asmMode_; }

 private:
  std::uint8_t Current() const { return source_.Current(); }
  void Append(std::uint8_t c) { tokenText_.push_back(static_cast<char>(c)); }
  void AppendAndAdvance() {
    Append(Current());
    source_.Next();
  }

  TokenClass ScanWord();
  TokenClass ScanSymbol();
  TokenClass ScanComment(bool braceForm);
  TokenClass ScanNumber();
  void ReadDigits();
  TokenClass ScanString();
  TokenClass ScanOther();
  TokenClass ScanAsm();
  void HoldToken(std::string_view text, TokenClass tokenClass);
  TokenClass TakeHeldToken();

  PCharSource source_;
  std::string tokenText_;
  TokenClass lastClass_ = ClassEnd;
  std::string heldText_;
  bool hasHeld_ = false;
  TokenClass heldClass_ = ClassEnd;
  bool asmMode_ = false;
};

// The number (1 to 64) of the reserved word `word` in the keyword table, 0 when it is none.
int LookupKeyword(std::string_view word);

}  // namespace helpforge
