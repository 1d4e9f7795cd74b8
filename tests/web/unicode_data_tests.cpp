// The tables the WebAssembly module folds text with, against the utf8proc they were generated
// from, for every code point: a table gone stale against the installed library, or a lookup
// that reads it wrong, would fold the module's search data otherwise than the program's.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <array>
#include <cstdint>

#include "unicode_data.h"

namespace helpforge::unicode_data {
namespace {

constexpr auto Options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK);

// Beyond the code points the library answers too: the tables must answer as it does.
constexpr std::array<std::int32_t, 4> Beyond = {-1, 0x110000, 0x7FFFFFFF, INT32_MIN};

TEST(UnicodeData, EveryCodePointAsTheLibraryAnswers) {
  std::size_t wrong = 0;
  const auto check = [&wrong](std::int32_t c) {
    std::array<utf8proc_int32_t, 16> theirs{};
    std::array<std::int32_t, 16> ours{};
    int boundClass = 0;
    const utf8proc_ssize_t count =
        utf8proc_decompose_char(c, theirs.data(), theirs.size(), Options, &boundClass);
    const std::ptrdiff_t ourCount = DecomposeStrippingMarks(c, ours.data(), ours.size());
    const bool same = Category(c) == static_cast<int>(utf8proc_category(c)) &&
                      Lower(c) == utf8proc_tolower(c) && ourCount == count && ours == theirs;
    if (!same && ++wrong <= 10) ADD_FAILURE() << "U+" << std::hex << c;
  };
  for (std::int32_t c = 0; c < 0x110000; ++c)
    check(c);
  for (const std::int32_t c : Beyond)
    check(c);
  EXPECT_EQ(wrong, 0U);
}

// The library writes a decomposition only where it fits, and tells its length all the same.
TEST(UnicodeData, ADecompositionLongerThanItsRoomIsCountedNotWritten) {
  for (const std::int32_t c : {0x00C5, 0xAC01, 0x1E69}) {  // Å, a Hangul syllable, ṩ
    std::array<std::int32_t, 1> room{-7};
    std::array<utf8proc_int32_t, 1> theirs{-7};
    int boundClass = 0;
    EXPECT_EQ(DecomposeStrippingMarks(c, room.data(), 0),
              utf8proc_decompose_char(c, theirs.data(), 0, Options, &boundClass));
    EXPECT_EQ(room, theirs) << std::hex << c;
  }
}

}  // namespace
}  // namespace helpforge::unicode_data
