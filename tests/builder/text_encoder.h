// The encoder of compressed topic text for test help files: a decoded text (code page 437 bytes,
// CR LF line ends) into the nibble codes of a TextBlock body, with a given or a chosen nibble
// table. A raw-nibble packer covers the hostile cases that no well-formed text produces.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace helpforge::tph {

// The 14 entries of the CompressionBlock's nibble table; the decoder uses entries 1 to 13.
using NibbleTable = std::array<std::uint8_t, 14>;

// True when the decoder can produce `text`: every byte 0 in it is followed by CR LF, since a
// code that stores 0 is always followed by the line end the decoder appends.
bool IsDecodableText(std::string_view text);

// Entries 1 to 13: the 13 bytes of `text` that the encoder would most often write as single
// characters (the CR LF of line ends and the 0 before them not counted), most frequent first,
// ties to the smaller byte; entries left over and entry 0 are 0.
NibbleTable ChooseNibbleTable(std::string_view text);

// The TextBlock body that decodes to exactly `text`. Throws std::invalid_argument when the
// text is not decodable. Runs become repeats, bytes of the table single codes, other bytes
// literals, CR LF the line-end code; a one-nibble code that would fall in the high half of the
// last byte (where it would be filler) is given a longer form instead.
std::vector<std::uint8_t> EncodeTopicText(std::string_view text, const NibbleTable& table);

// Raw mode: nibbles (each 0 to 15) packed two to a byte, low half first; an odd count gets
// `filler` as the high half of the last byte.
std::vector<std::uint8_t> PackNibbles(std::span<const std::uint8_t> nibbles,
                                      std::uint8_t filler = 0);
std::vector<std::uint8_t> PackNibbles(std::initializer_list<std::uint8_t> nibbles,
                                      std::uint8_t filler = 0);

}  // namespace helpforge::tph
