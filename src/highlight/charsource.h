// The character source of the highlighter: a NUL-terminated text handed out one character at a
// time, with one character of lookahead. The tokenizer reads every code example through one.
#pragma once

#include <cstdint>

namespace helpforge {

class PCharSource {
 public:
  // The text is not copied: it must stay in place while the source is used. Nothing is read
  // yet, so `Current` is NUL until the first `Next`.
  explicit PCharSource(const std::uint8_t* text) : cursor_(text) {}

  std::uint8_t Next() {
    current_ = *cursor_;
    // The cursor stays on the terminator, so a reader may call Next at the end as often as it
    // likes and never leaves the text.
    if (current_ != 0) ++cursor_;
    return current_;
  }

  // Before the first Next the cursor is on the first character, not after the current one, so
  // the answer is NUL then, as it is once the text has ended.
  std::uint8_t Peek() const { return current_ == 0 ? 0 : *cursor_; }

  // The character the last `Next` returned; NUL before the first and at the end of the text.
  std::uint8_t Current() const { return current_; }

 private:
  const std::uint8_t* cursor_;
  std::uint8_t current_ = 0;
};

}  // namespace helpforge
