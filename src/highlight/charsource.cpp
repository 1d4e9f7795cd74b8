#include "highlight/charsource.h"

namespace helpforge {

void PCharSource::Init(const std::uint8_t* text) {
  CharSource::Init();
  Cursor = text;
}

std::uint8_t PCharSource::Next() {
  Current = *Cursor;
  // The cursor stays on the terminator, so a reader may call Next at the end as often as it
  // likes and never leaves the text.
  if (Current != 0) ++Cursor;
  return Current;
}

std::uint8_t PCharSource::Peek() {
  // Before the first Next the cursor is on the first character, not after the current one.
  if (Current == 0) return 0;
  return *Cursor;
}

}  // namespace helpforge
