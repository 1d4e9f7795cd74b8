// The part of utf8proc's interface that src/text's matching uses, answered from the tables of
// unicode_data.h: in the include path of a build without the library (the WebAssembly module)
// in place of the library's own header. Names and numbers are the library's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unicode_data.h"  // of the folder above, which the library publishes

using utf8proc_int32_t = std::int32_t;
using utf8proc_ssize_t = std::ptrdiff_t;

enum utf8proc_option_t : int { UTF8PROC_DECOMPOSE = (1 << 4), UTF8PROC_STRIPMARK = (1 << 13) };

enum utf8proc_category_t {
  UTF8PROC_CATEGORY_CN = 0,
  UTF8PROC_CATEGORY_LU = 1,
  UTF8PROC_CATEGORY_LL = 2,
  UTF8PROC_CATEGORY_LT = 3,
  UTF8PROC_CATEGORY_LM = 4,
  UTF8PROC_CATEGORY_LO = 5,
  UTF8PROC_CATEGORY_MN = 6,
  UTF8PROC_CATEGORY_MC = 7,
  UTF8PROC_CATEGORY_ME = 8,
  UTF8PROC_CATEGORY_ND = 9,
  UTF8PROC_CATEGORY_NL = 10,
  UTF8PROC_CATEGORY_NO = 11,
  UTF8PROC_CATEGORY_PC = 12,
  UTF8PROC_CATEGORY_PD = 13,
  UTF8PROC_CATEGORY_PS = 14,
  UTF8PROC_CATEGORY_PE = 15,
  UTF8PROC_CATEGORY_PI = 16,
  UTF8PROC_CATEGORY_PF = 17,
  UTF8PROC_CATEGORY_PO = 18,
  UTF8PROC_CATEGORY_SM = 19,
  UTF8PROC_CATEGORY_SC = 20,
  UTF8PROC_CATEGORY_SK = 21,
  UTF8PROC_CATEGORY_SO = 22,
  UTF8PROC_CATEGORY_ZS = 23,
  UTF8PROC_CATEGORY_ZL = 24,
  UTF8PROC_CATEGORY_ZP = 25,
  UTF8PROC_CATEGORY_CC = 26,
  UTF8PROC_CATEGORY_CF = 27,
  UTF8PROC_CATEGORY_CS = 28,
  UTF8PROC_CATEGORY_CO = 29,
};

inline utf8proc_category_t utf8proc_category(utf8proc_int32_t c) {
  return static_cast<utf8proc_category_t>(helpforge::unicode_data::Category(c));
}

inline utf8proc_int32_t utf8proc_tolower(utf8proc_int32_t c) {
  return helpforge::unicode_data::Lower(c);
}

// Only the options the matching gives: the canonical decomposition with the marks stripped.
// Any other is refused as the library refuses options it cannot take
// (UTF8PROC_ERROR_INVALIDOPTS), so that a new use shows at once rather than folding otherwise.
inline utf8proc_ssize_t utf8proc_decompose_char(utf8proc_int32_t c, utf8proc_int32_t* out,
                                                utf8proc_ssize_t room, utf8proc_option_t options,
                                                int* /*lastBoundClass*/) {
  if (options != (UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK)) return -5;
  return helpforge::unicode_data::DecomposeStrippingMarks(c, out, room);
}
