#include "highlight/renderer.h"

#include <algorithm>
#include <string>

#include "support/pagetext.h"

namespace helpforge {
namespace {

constexpr std::uint8_t CodeMarker = 5;

// The colour and weight in force while one block is written; every block starts from class 1.
class BlockStyle {
 public:
  explicit BlockStyle(TextDevice& out) : out_(out) {}

  void Open() {
    Write(out_, {"<font color=\"#", CurrentColour, "\">"});
    if (CurrentBold == 1) Write(out_, {"<b>"});
  }

  // Writes only the changes. Bold closes before a colour change and opens after it, so a
  // colour change inside bold tokens swaps the font element inside the open bold element.
  void SetStyle(TokenClass tokenClass) {
    const Style& s = StyleTable[tokenClass];
    const std::string_view c = ColourTable[s.colour];
    if (CurrentBold == 1 && s.bold == 0) Write(out_, {"</b>"});
    if (c != CurrentColour) {
      if (CurrentColour != DefaultColour) Write(out_, {"</font>"});
      CurrentColour = c;
      if (CurrentColour != DefaultColour) Write(out_, {"<font color=\"#", CurrentColour, "\">"});
    }
    if (CurrentBold == 0 && s.bold == 1) Write(out_, {"<b>"});
    CurrentBold = s.bold;
  }

  // One "</font>" only: it closes an inner font element when one is open, and the enclosing
  // element stays open then.
  void Close() {
    if (CurrentBold == 1) Write(out_, {"</b>"});
    Write(out_, {"</font>"});
  }

  std::string_view CurrentColour = DefaultColour;
  std::uint8_t CurrentBold = StyleTable[ClassOther].bold;

 private:
  TextDevice& out_;
};

// Runs Done however the block ends, so a run-time stop in the middle of a block leaves no
// token buffer behind.
class TokenizerSession {
 public:
  TokenizerSession(PascalTokenizer& tokenizer, const std::uint8_t* text) : tokenizer_(tokenizer) {
    tokenizer_.Init(text);
  }
  ~TokenizerSession() { tokenizer_.Done(); }
  TokenizerSession(const TokenizerSession&) = delete;
  TokenizerSession& operator=(const TokenizerSession&) = delete;

 private:
  PascalTokenizer& tokenizer_;
};

bool IsClosingMarker(TokenClass tokenClass, std::string_view text) {
  return tokenClass == ClassOther && text.find(static_cast<char>(CodeMarker)) != text.npos;
}

// Found apart from the tokens: a marker inside a string, comment or asm text does not stop the
// tokens, but the page writer must still go on at the first marker.
std::uint16_t CoveredLength(const std::uint8_t* text) {
  std::size_t count = 0;
  while (text[count] != 0 && text[count] != CodeMarker)
    ++count;
  return static_cast<std::uint16_t>(count);
}

}  // namespace

std::uint16_t RenderCodeBlock(TextDevice& out, const std::uint8_t* text,
                              PascalTokenizer& tokenizer) {
  TokenizerSession session(tokenizer, text);
  BlockStyle style(out);
  style.Open();
  std::string pageText;
  for (TokenClass tokenClass = tokenizer.NextToken();
       tokenClass != ClassEnd && !IsClosingMarker(tokenClass, tokenizer.Text());
       tokenClass = tokenizer.NextToken()) {
    style.SetStyle(tokenClass);
    // Code goes through the page-text rule too: "if a<b then" would otherwise open a tag. Most
    // tokens are their own page text and go out without a copy.
    const std::string_view token = tokenizer.Text();
    if (std::all_of(token.begin(), token.end(),
                    [](char c) { return IsVerbatimPageByte(static_cast<std::uint8_t>(c)); })) {
      Write(out, {token});
      continue;
    }
    pageText.clear();
    AppendPageText(pageText, token);
    Write(out, {pageText});
  }
  style.Close();
  return CoveredLength(text);
}

}  // namespace helpforge
