// JSON string values as the export writes them, by a table of our own rather than the JSON
// library's serializer, whose reusable form is none of its public interface. The bytes are the
// library's for a string dumped without `ensure_ascii` and with the `replace` error handler:
// `"` and `\` after a backslash; backspace, tab, line feed, form feed and carriage return as
// their short escapes; the other bytes below 0x20 as `\u00xx` in lower-case hex; each ill-formed
// UTF-8 sequence (the longest start of one that could still have become valid, or a single
// byte) as one U+FFFD; everything else as it stands. The tests hold the two together.
#pragma once

#include <string>
#include <string_view>

namespace helpforge::json {

// Appends `text` to `out` between double quotes, escaped.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace helpforge::json
