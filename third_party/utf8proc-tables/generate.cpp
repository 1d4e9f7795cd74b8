// Writes unicode_data.inc: what the matching of src/text asks of utf8proc (the general category
// of a character, its lower case, and its canonical decomposition with the marks stripped), as
// the installed utf8proc answers it for every code point, so that a build without the library
// (the WebAssembly module) folds text exactly as the program does.
//
//   generate_unicode_data OUT.inc
#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t CodePoints = 0x110000;
// Hangul syllables decompose by the Unicode formula, which unicode_data.cpp computes.
constexpr std::int32_t HangulFirst = 0xAC00;
constexpr std::int32_t HangulLast = 0xD7A3;

template <class T>
void Array(std::ostream& out, const char* type, const char* name, const std::vector<T>& values) {
  out << "constexpr " << type << ' ' << name << "[] = {";
  for (std::size_t n = 0; n < values.size(); ++n) {
    out << (n % 12 == 0 ? "\n   " : "") << ' ' << static_cast<std::int64_t>(values[n]) << ',';
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generate_unicode_data OUT.inc\n";
    return 2;
  }
  // The categories as runs: where each begins, and its category.
  std::vector<std::int32_t> runStarts;
  std::vector<std::uint8_t> runCategories;
  // The lower cases that differ from their character.
  std::vector<std::int32_t> lowerFrom;
  std::vector<std::int32_t> lowerTo;
  // The decompositions that are not the character alone: each one's start in the pool, the
  // last start the pool's end.
  std::vector<std::int32_t> decomposedFrom;
  std::vector<std::int32_t> decomposedStart;
  std::vector<std::int32_t> pool;
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK);
  for (std::int32_t c = 0; c < CodePoints; ++c) {
    const auto category = static_cast<std::uint8_t>(utf8proc_category(c));
    if (runCategories.empty() || runCategories.back() != category) {
      runStarts.push_back(c);
      runCategories.push_back(category);
    }
    if (const std::int32_t lower = utf8proc_tolower(c); lower != c) {
      lowerFrom.push_back(c);
      lowerTo.push_back(lower);
    }
    if (c >= HangulFirst && c <= HangulLast) continue;
    std::array<utf8proc_int32_t, 32> parts{};
    int boundClass = 0;
    const utf8proc_ssize_t count =
        utf8proc_decompose_char(c, parts.data(), parts.size(), options, &boundClass);
    if (count < 0 || count > static_cast<utf8proc_ssize_t>(parts.size())) {
      std::cerr << "generate_unicode_data: utf8proc refuses U+" << std::hex << c << '\n';
      return 1;
    }
    if (count == 1 && parts[0] == c) continue;
    decomposedFrom.push_back(c);
    decomposedStart.push_back(static_cast<std::int32_t>(pool.size()));
    pool.insert(pool.end(), parts.begin(), parts.begin() + count);
  }
  decomposedStart.push_back(static_cast<std::int32_t>(pool.size()));

  std::ofstream out(argv[1]);
  out << "// Written by third_party/utf8proc-tables/generate.cpp from utf8proc "
      << utf8proc_version() << " (Unicode " << utf8proc_unicode_version() << "); do not edit.\n";
  Array(out, "std::int32_t", "CategoryRunStarts", runStarts);
  Array(out, "std::uint8_t", "CategoryRuns", runCategories);
  Array(out, "std::int32_t", "LowerFrom", lowerFrom);
  Array(out, "std::int32_t", "LowerTo", lowerTo);
  Array(out, "std::int32_t", "DecomposedFrom", decomposedFrom);
  Array(out, "std::int32_t", "DecomposedStart", decomposedStart);
  Array(out, "std::int32_t", "DecomposedPool", pool);
  return out ? 0 : 1;
}
