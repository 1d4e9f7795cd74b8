#include "html/coderenderer.h"

#include <algorithm>
#include <string>

#include "html/pagetext.h"

namespace helpforge::html {
namespace {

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

}  // namespace

void RenderCodeBlock(TextDevice& out, const document::CodeExample& example,
                     const PageCharacters& characters) {
  BlockStyle style(out);
  style.Open();
  std::string pageText;
  const std::string_view tokenText = example.tokenText;
  for (const document::Token& token : example.tokens) {
    style.SetStyle(token.tokenClass);
    // Code goes through the page-text rule too: "if a<b then" would otherwise open a tag. Most
    // tokens are their own page text and go out without a copy.
    const std::string_view text = tokenText.substr(token.begin, token.length);
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return IsVerbatimPageByte(static_cast<std::uint8_t>(c)); })) {
      Write(out, {text});
      continue;
    }
    pageText.clear();
    characters.Append(pageText, text);
    Write(out, {pageText});
  }
  style.Close();
}

}  // namespace helpforge::html
