// Character sources: a NUL-terminated text handed out one character at a time, with one
// character of lookahead. The tokenizer reads every code example through one.
#pragma once

#include <cstdint>

namespace helpforge {

class CharSource {
 public:
  virtual ~CharSource() = default;
  void Init() { Current = 0; }
  virtual std::uint8_t Next() = 0;
  virtual std::uint8_t Peek() = 0;

  // The character the last `Next` returned; NUL before the first and at the end of the text.
  std::uint8_t Current = 0;
};

class PCharSource : public CharSource {
 public:
  // The text is not copied: it must stay in place while the source is used.
  void Init(const std::uint8_t* text);
  std::uint8_t Next() override;
  std::uint8_t Peek() override;

  const std::uint8_t* Cursor = nullptr;
};

}  // namespace helpforge
