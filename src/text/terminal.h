// Text from outside the program on its way to a terminal: names typed on the command line,
// file names, code page names. What may pass is kept and every other byte or character shows
// as '?', so that no name can send the terminal a control sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace helpforge::text {

// What passes as it is.
enum class Keep : std::uint8_t {
  PrintableAscii,   // the bytes 0x20 to 0x7E; each other byte is '?'
  NonControlBytes,  // every byte but the C0 controls and DEL: a name in any encoding stays
                    // readable, each of those bytes is '?'
  Utf8Characters,   // the characters of well-formed UTF-8 but the controls (C0, DEL, C1) and
                    // U+FFFD; each of those and each byte that begins no character is '?'
};

std::string TerminalText(std::string_view text, Keep keep);

}  // namespace helpforge::text
