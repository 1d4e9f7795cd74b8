#include "unicode_data.h"

#include <algorithm>
#include <iterator>

namespace helpforge::unicode_data {
namespace {

#include "unicode_data.inc"

constexpr std::int32_t CodePoints = 0x110000;
constexpr std::ptrdiff_t NotAssigned = -4;

// The Unicode standard's decomposition of a Hangul syllable into its two or three jamo.
constexpr std::int32_t HangulFirst = 0xAC00;
constexpr std::int32_t HangulCount = 11172;
constexpr std::int32_t LeadingFirst = 0x1100;
constexpr std::int32_t VowelFirst = 0x1161;
constexpr std::int32_t TrailingBefore = 0x11A7;  // the trailing jamo count from 1
constexpr std::int32_t VowelCount = 21;
constexpr std::int32_t TrailingCount = 28;

// The index of `c` in a sorted table, or the table's size where it is not there.
template <std::size_t Size>
std::size_t Find(const std::int32_t (&table)[Size], std::int32_t c) {
  const std::int32_t* at = std::lower_bound(std::begin(table), std::end(table), c);
  return at != std::end(table) && *at == c ? static_cast<std::size_t>(at - std::begin(table))
                                           : Size;
}

}  // namespace

int Category(std::int32_t c) {
  if (c < 0 || c >= CodePoints) return 0;
  const std::int32_t* run =
      std::upper_bound(std::begin(CategoryRunStarts), std::end(CategoryRunStarts), c);
  return CategoryRuns[run - std::begin(CategoryRunStarts) - 1];
}

std::int32_t Lower(std::int32_t c) {
  const std::size_t at = Find(LowerFrom, c);
  return at == std::size(LowerFrom) ? c : LowerTo[at];
}

std::ptrdiff_t DecomposeStrippingMarks(std::int32_t c, std::int32_t* out, std::ptrdiff_t room) {
  if (c < 0 || c >= CodePoints) return NotAssigned;
  const std::int32_t syllable = c - HangulFirst;
  if (syllable >= 0 && syllable < HangulCount) {
    const std::int32_t trailing = syllable % TrailingCount;
    const std::int32_t parts[3] = {
        LeadingFirst + syllable / (VowelCount * TrailingCount),
        VowelFirst + syllable % (VowelCount * TrailingCount) / TrailingCount,
        TrailingBefore + trailing};
    const std::ptrdiff_t count = trailing == 0 ? 2 : 3;
    if (count <= room) std::copy(parts, parts + count, out);
    return count;
  }
  const std::size_t at = Find(DecomposedFrom, c);
  if (at == std::size(DecomposedFrom)) {
    if (room >= 1) *out = c;
    return 1;
  }
  const std::int32_t* first = DecomposedPool + DecomposedStart[at];
  const std::ptrdiff_t count = DecomposedStart[at + 1] - DecomposedStart[at];
  if (count <= room) std::copy(first, first + count, out);
  return count;
}

}  // namespace helpforge::unicode_data
