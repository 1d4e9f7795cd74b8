#include "codepage/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include "text/terminal.h"
#include "text/utf8.h"

namespace helpforge {
namespace {

using text::ReplacementCharacter;

// What the PC screen shows for the bytes below the space: the graphic symbols, not control
// functions. Byte 0 shows nothing and is U+FFFD: the help-file reader deals with a real 0
// itself, and anywhere else (inside a name, say) it must not become a character that ends a
// C string.
constexpr std::array<char32_t, 32> ScreenSymbols = {
    0xFFFD, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t HouseSymbol = 0x2302;  // byte 127

constexpr std::array<char32_t, 128> Cp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr bool IsLayoutByte(std::uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\r';
}

// The bytes that are the same character in every code page and in UTF-8, so runs of them are
// copied whole.
constexpr bool IsSharedByte(std::uint8_t byte) {
  return (byte >= 0x20 && byte <= 0x7E) || IsLayoutByte(byte);
}

// The character a byte is shown as, whatever its code page gives it: the control bytes but the
// layout's and DEL show as the PC screen shows them, and no page may carry a control character or
// a value that is no character.
constexpr char32_t ShownCharacter(std::uint8_t byte, char32_t character) {
  if (IsLayoutByte(byte)) return byte;
  if (byte < 0x20) return ScreenSymbols[byte];
  if (byte == 0x7F) return HouseSymbol;
  if (text::IsControlCharacter(character) || !text::IsUnicodeScalar(character))
    return ReplacementCharacter;
  return character;
}

std::array<char32_t, 256> Cp437Characters() {
  std::array<char32_t, 256> characters{};
  for (std::size_t b = 0; b < 0x80; ++b)
    characters[b] = static_cast<char32_t>(b);
  for (std::size_t b = 0x80; b < 0x100; ++b)
    characters[b] = Cp437UpperHalf[b - 0x80];
  return characters;
}

std::string UpperCase(std::string_view s) {
  std::string upper(s);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

// The C library reads an empty name as the locale's own character set and "//..." after a name
// as conversion options; neither names a code page, so only the characters of real code page
// names get through.
bool IsCodePageName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char ch : name) {
    const bool alphanumeric =
        (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!alphanumeric && ch != '-' && ch != '_' && ch != '.' && ch != ':') return false;
  }
  return true;
}

class Converter {
 public:
  explicit Converter(const char* from) : cd_(iconv_open("UTF-32LE", from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return cd_ != Failed(); }

  enum class Result { Character, Undefined, NotSingleByte };

  // Converts `byte` on its own, from the initial state: a byte of a single-byte code page
  // gives exactly one character or is invalid; a byte that waits for more, gives nothing
  // (a shift) or gives several belongs to some other kind of encoding.
  Result Convert(std::uint8_t byte, char32_t& character) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(byte);
    char* inAt = &in;
    std::size_t inLeft = 1;
    char out[16];
    char* outAt = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
      return errno == EILSEQ ? Result::Undefined : Result::NotSingleByte;
    // A stateful encoding may hold output back until the end of the input.
    if (iconv(cd_, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1))
      return Result::NotSingleByte;
    if (inLeft != 0 || outAt - out != 4) return Result::NotSingleByte;
    const auto unit = [&](int i) {
      return static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[i]));
    };
    character = static_cast<char32_t>(unit(0) | unit(1) << 8 | unit(2) << 16 | unit(3) << 24);
    return Result::Character;
  }

 private:
  // iconv_open's documented failure value; there is no other way to spell it.
  static iconv_t Failed() {
    return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  }

  iconv_t cd_;
};

}  // namespace

CodePage::CodePage(std::string name, const std::array<char32_t, 256>& characters)
    : name_(std::move(name)) {
  for (std::size_t b = 0; b < 256; ++b) {
    const char32_t c = ShownCharacter(static_cast<std::uint8_t>(b), characters[b]);
    codePoints_[b] = c;
    utf8Lengths_[b] = static_cast<std::uint8_t>(text::EncodeUtf8(c, utf8_[b].data()));
  }
}

const CodePage& CodePage::Cp437() {
  static const CodePage cp437("CP437", Cp437Characters());
  return cp437;
}

std::optional<CodePage> CodePage::Named(std::string_view name, std::string& error) {
  const std::string upper = UpperCase(name);
  if (upper == "CP437" || upper == "437" || upper == "IBM437") return Cp437();
  // The name as typed, for an error text that goes to a terminal.
  const std::string shown = text::Quoted(name);
  const std::string unknown = "unknown code page " + shown;
  if (!IsCodePageName(upper)) {
    error = unknown;
    return std::nullopt;
  }
  Converter converter(upper.c_str());
  if (!converter.IsOpen()) {
    error = unknown;
    return std::nullopt;
  }
  std::array<char32_t, 256> characters{};
  bool keepsAscii = true;
  for (std::size_t b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    char32_t c = ReplacementCharacter;
    const Converter::Result result = converter.Convert(byte, c);
    if (result == Converter::Result::NotSingleByte) {
      error = "code page " + shown + " is not a single-byte code page";
      return std::nullopt;
    }
    if (byte < 0x80 && (result != Converter::Result::Character || c != byte)) keepsAscii = false;
    characters[b] = result == Converter::Result::Character ? c : ReplacementCharacter;
  }
  if (!keepsAscii) {
    error = "code page " + shown + " does not keep the ASCII bytes as they are";
    return std::nullopt;
  }
  return CodePage(upper, characters);
}

void CodePage::AppendUtf8(std::string& out, std::string_view bytes) const {
  AppendReplacing(out, bytes, IsSharedByte, [this](std::uint8_t byte) { return Utf8(byte); });
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  AppendUtf8(out, bytes);
  return out;
}

}  // namespace helpforge
