// The classic code block: one Pascal example's tokens written as HTML font and bold elements
// that give each token class its colour and weight, with the colour and style tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "document/document.h"
#include "fileio/textdevice.h"
#include "highlight/tokenizer.h"
#include "html/pagetext.h"

namespace helpforge::html {

// The 16 colours of the PC text screen, half intensity written as 7f.
inline constexpr std::array<std::string_view, 16> ColourTable = {
    "000000", "00007f", "007f00", "007f7f", "7f0000", "7f007f", "7f7f00", "c0c0c0",
    "7f7f7f", "0000ff", "00ff00", "00ffff", "ff0000", "ff00ff", "ffff00", "ffffff",
};

struct Style {
  std::uint8_t colour;
  std::uint8_t bold;
};

// By token class 1 to 8 (index 0 unused).
inline constexpr std::array<Style, 9> StyleTable = {{
    {0, 0},
    {14, 0},  // ClassOther
    {15, 1},  // ClassReserved
    {14, 0},  // ClassIdentifier
    {14, 0},  // ClassSymbol
    {11, 0},  // ClassNumber
    {11, 0},  // ClassString
    {7, 0},   // ClassComment
    {10, 1},  // ClassAsm
}};

inline constexpr std::string_view DefaultColour = ColourTable[StyleTable[ClassOther].colour];

// Writes the example's tokens, each in its class's colour and weight.
void RenderCodeBlock(TextDevice& out, const document::CodeExample& example,
                     const PageCharacters& characters);

}  // namespace helpforge::html
