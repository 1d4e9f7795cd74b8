// utf8proc's answers to what src/text's matching asks, from tables generated out of the
// library (unicode_data.inc, by generate.cpp): for a build that cannot link it, the
// WebAssembly module. Its own names, so that a test can link it beside the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace helpforge::unicode_data {

// utf8proc_category's number of the character's general category; 0 (unassigned) beyond
// U+10FFFF.
int Category(std::int32_t c);
// utf8proc_tolower: the character itself where it has no lower case.
std::int32_t Lower(std::int32_t c);
// utf8proc_decompose_char with UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK: the number of code
// points of the decomposition, written to `out` where `room` holds them; -4
// (UTF8PROC_ERROR_NOTASSIGNED) for a value beyond U+10FFFF.
std::ptrdiff_t DecomposeStrippingMarks(std::int32_t c, std::int32_t* out, std::ptrdiff_t room);

}  // namespace helpforge::unicode_data
