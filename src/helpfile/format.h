// The TPH container's constants, in one place for the reader, the test builder and the
// benchmark's generator: the preamble, the block types, the in-text markers and the limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/document.h"

namespace helpforge {

// The stamp is free text before this byte, at most `LongestStamp` bytes of it.
inline constexpr std::uint8_t StampEnd = 0x1A;
inline constexpr std::size_t LongestStamp = 128;
// Twelve characters and a zero byte.
inline constexpr std::string_view Signature{"$*$* &&&&$*$\0", 13};
inline constexpr std::uint8_t FormatVersion = 52;

// The block types, as the type byte of a block head gives them.
enum BlockType : std::uint8_t {
  HeaderBlock = 0,
  ContextBlock = 1,
  TextBlock = 2,
  KeywordBlock = 3,
  IndexBlock = 4,
  CompressionBlock = 5,
  IndexTagsBlock = 6,
};
inline constexpr std::size_t BlockHeadSize = 3;

// The control bytes of decoded topic text.
inline constexpr std::uint8_t NulByte = 0;
using document::EndMarkByte;  // the document keeps it in the text, as the writers see it
inline constexpr std::uint8_t LinkMarker = 2;
inline constexpr std::uint8_t CodeMarker = 5;
inline constexpr std::uint8_t ItalicMarker = 20;

// One decoded topic text and its NUL.
inline constexpr std::size_t TextBufferSize = 32768;
// Text bytes kept before the NUL.
inline constexpr std::size_t TextLimit = TextBufferSize - 1;

// Longest keyword or tag name kept in a table.
inline constexpr std::size_t KeywordLength = 34;

}  // namespace helpforge
