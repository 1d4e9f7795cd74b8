// UTF-8 and the character rules: the program's one decoder and encoder, what counts as a
// control character, and U+FFFD for what cannot be shown. A byte that begins no well-formed
// sequence is a unit of its own, so every reader counts and replaces broken text alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace helpforge::text {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// C0 controls, DEL and the C1 controls: nothing a page, a JSON string or a terminal should get.
constexpr bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Not a surrogate and not beyond U+10FFFF: what UTF-8 may carry.
constexpr bool IsUnicodeScalar(char32_t c) {
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// A byte that goes on a sequence, never begins one: counting the others counts the characters
// of well-formed text.
constexpr bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where a sequence that starts `bytes` (not empty) ends, and whether it is well formed. An
// ill-formed one ends before the first byte that cannot continue it, so that byte can be looked
// at afresh; a byte that can lead nothing is one on its own. The second byte's range narrows
// where a wider one would allow overlong forms, surrogates or code points beyond U+10FFFF. A
// writer that passes ill-formed text on as U+FFFD gives one for each such sequence.
struct Utf8Sequence {
  std::size_t length = 0;  // at least 1
  bool wellFormed = false;
};
Utf8Sequence Utf8SequenceAt(std::string_view bytes);

// One character of UTF-8 text, or one byte that begins none: a stray continuation byte, a
// lead byte that no character has, an overlong form, a surrogate, a code point beyond U+10FFFF
// or a sequence cut short. Such a byte is `valid` false, U+FFFD and one byte long.
struct Utf8Unit {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

// The unit that begins at `at`, which is inside `text`.
Utf8Unit DecodeUtf8Unit(std::string_view text, std::size_t at);

// The whole text, each byte that begins no character as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Writes `c`, a Unicode scalar value, as UTF-8 into `out` (room for four) and returns its
// length.
std::size_t EncodeUtf8(char32_t c, char* out);

// Whether `text` holds a byte that a JSON string must escape: a control character, a quote or
// a backslash. Every byte is looked at, without an early end, so that the compiler can take
// many at once: the texts asked about are most of the JSON the writers make.
bool NeedsJsonEscape(std::string_view text);

// Appends `c` as UTF-8; a surrogate or a value beyond U+10FFFF gives U+FFFD. ASCII, most of
// any text, is appended here without a call.
void AppendUtf8Encoded(std::string& out, char32_t c);
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    AppendUtf8Encoded(out, c);
  }
}

}  // namespace helpforge::text
