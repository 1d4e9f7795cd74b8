// A topic's decoded text as document pieces: its markers read as the classic page walk reads
// them, toggle by toggle, and each code example with its exact text and the tokens the
// highlighter reads from it.
#pragma once

#include <cstdint>
#include <span>

#include "document/document.h"

namespace helpforge {

// `text` holds the decoded bytes followed by a NUL (`text[length]` is 0); `targets` are the
// topic's cross references. Fills `topic.text`, `pieces`, `code` and the byte-0 diagnostics,
// reusing their storage. Without `tokens` the code examples get no tokens, only their text.
void ParseTopicText(const std::uint8_t* text, std::size_t length,
                    std::span<const std::uint16_t> targets, document::Topic& topic,
                    bool tokens = true);

}  // namespace helpforge
