// The code page of help-file text: which Unicode character each byte stands for. A code page is
// a table of 256 characters, built once per run, so the readers and writers above turn bytes
// into characters without asking the C library anything. Nothing here knows any output format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helpforge {

// Appends `bytes` to `out`: the runs of bytes that `kept` accepts as they are, and every other
// byte as `replaced` gives it. The byte-to-text mappings of every writer come down to this.
template <typename Kept, typename Replaced>
void AppendReplacing(std::string& out, std::string_view bytes, Kept kept, Replaced replaced) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end < bytes.size() && kept(static_cast<std::uint8_t>(bytes[end])))
      ++end;
    out.append(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    out += replaced(static_cast<std::uint8_t>(bytes[end]));
    at = end + 1;
  }
}

// A DOS single-byte code page. Whatever the code page, TAB, LF and CR stand for themselves,
// bytes 1 to 31 and 127 for the symbols the PC screen showed for them (as in code page 437),
// and byte 0, every byte the code page leaves undefined and every byte it gives a control
// character (the C1 controls of ISO 8859) for U+FFFD: text read through it never holds a
// control character.
class CodePage {
 public:
  // IBM PC code page 437, built in.
  static const CodePage& Cp437();

  // The code page called `name` (case-insensitive): "CP437", "437" and "IBM437" are the built-in
  // table; any other name is looked up in the C library's converter and accepted only when it is
  // a single-byte code page that keeps ASCII as it is. Otherwise empty, with `error` saying why.
  static std::optional<CodePage> Named(std::string_view name, std::string& error);

  char32_t CodePoint(std::uint8_t byte) const { return codePoints_[byte]; }

  // The upper-case name, "CP437" for the built-in table.
  std::string_view Name() const { return name_; }

  // The byte's character as UTF-8.
  std::string_view Utf8(std::uint8_t byte) const {
    return std::string_view(utf8_[byte].data(), utf8Lengths_[byte]);
  }

  void AppendUtf8(std::string& out, std::string_view bytes) const;
  std::string ToUtf8(std::string_view bytes) const;

 private:
  // `characters` is what the code page itself gives each byte, U+FFFD where it gives none; the
  // rule above is applied here, once for every code page.
  CodePage(std::string name, const std::array<char32_t, 256>& characters);

  std::string name_;
  std::array<char32_t, 256> codePoints_{};
  std::array<std::array<char, 4>, 256> utf8_{};
  std::array<std::uint8_t, 256> utf8Lengths_{};
};

}  // namespace helpforge
