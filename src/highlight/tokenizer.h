// The Pascal tokenizer of the code examples: it splits a NUL-terminated code text into
// classified tokens whose texts, joined, give back the text (but for digit runs over 255). It
// never rejects its input.
#pragma once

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

class PascalTokenizer {
 public:
  // Starts on `text`, which must stay in place until `Done`.
  void Init(const std::uint8_t* text);
  TokenClass NextToken();
  void Done();

  // The text of the last token. It holds a token of any length (a long comment reaches the
  // page whole); it starts each block with room for TokenBufferSize - 1 characters.
  std::string_view Text() const { return TokenText; }

  PCharSource Source;
  std::string TokenText;
  TokenClass LastClass = ClassEnd;
  std::string HeldText;
  bool HasHeld = false;
  TokenClass HeldClass = ClassEnd;
  bool AsmMode = false;
};

// The number (1 to 64) of the reserved word `word` in the keyword table, 0 when it is none.
int LookupKeyword(std::string_view word);

}  // namespace helpforge
