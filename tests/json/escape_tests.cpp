// The export's own string escaping gives the JSON library's bytes for the same string (dumped
// without `ensure_ascii`, with the `replace` error handler), for every byte and pair of bytes,
// for the sequences where UTF-8 is easy to get wrong, and for random strings long enough to
// cross the library's internal buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "json/escape.h"

namespace helpforge::json {
namespace {

std::string Ours(std::string_view text) {
  std::string out = "kept:";
  AppendQuoted(out, text);
  EXPECT_EQ(out.substr(0, 5), "kept:") << "what was there before is kept";
  return out.substr(5);
}

std::string Library(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Hex(std::string_view text) {
  static constexpr std::string_view Digits = "0123456789abcdef";
  std::string hex;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0xF];
    hex += ' ';
  }
  return hex;
}

void ExpectSame(std::string_view text) {
  ASSERT_EQ(Ours(text), Library(text)) << "for the bytes " << Hex(text);
}

TEST(JsonEscape, WritesWhatWeExpectForTheCommonCases) {
  const struct {
    std::string_view text;
    std::string_view quoted;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"so\"", R"("say \"so\"")"},
      {"C:\\TP", R"("C:\\TP")"},
      {"a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
      {std::string_view("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
      {"a\xE2\x94", "\"a\xEF\xBF\xBD\""},
      {"\xE0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xC3\"", "\"\xEF\xBF\xBD\\\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ours(c.text), c.quoted) << "for the bytes " << Hex(c.text);
    ExpectSame(c.text);
  }
}

TEST(JsonEscape, EveryByteAndPairOfBytesAsTheLibraryWritesThem) {
  for (int first = 0; first < 256; ++first) {
    std::string text(1, static_cast<char>(first));
    ExpectSame(text);
    ExpectSame("x" + text + "y");
    for (int second = 0; second < 256; ++second) {
      text.resize(1);
      text += static_cast<char>(second);
      ExpectSame(text);
    }
  }
}

// The bytes around the edges of UTF-8: leads of every length and the ones that lead nothing,
// the ends of the continuation range and the second bytes that narrow it (overlong forms,
// surrogates, past U+10FFFF), with escapes and plain bytes between them.
constexpr std::array<unsigned char, 26> EdgeBytes = {
    0x00, 0x0A, 0x1F, 0x20, 0x22, 0x41, 0x5C, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
    0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};

TEST(JsonEscape, EveryFourOfTheEdgeBytesAsTheLibraryWritesThem) {
  std::string text(4, '\0');
  for (const unsigned char a : EdgeBytes) {
    for (const unsigned char b : EdgeBytes) {
      for (const unsigned char c : EdgeBytes) {
        for (const unsigned char d : EdgeBytes) {
          text[0] = static_cast<char>(a);
          text[1] = static_cast<char>(b);
          text[2] = static_cast<char>(c);
          text[3] = static_cast<char>(d);
          ExpectSame(text);
        }
      }
    }
  }
}

TEST(JsonEscape, RandomStringsAsTheLibraryWritesThem) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> edge(0, EdgeBytes.size() - 1);
  std::uniform_int_distribution<int> kind(0, 3);
  // Valid sequences among the noise, so runs of text and ill-formed bytes meet.
  const std::vector<std::string> valid = {
      "text ", "\xC3\xA9", "\xE2\x94\x80", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"};
  std::uniform_int_distribution<std::size_t> anyValid(0, valid.size() - 1);
  for (const std::size_t longest : {8U, 64U, 2000U}) {
    std::uniform_int_distribution<std::size_t> length(0, longest);
    for (int round = 0; round < (longest > 100 ? 300 : 20000); ++round) {
      std::string text;
      const std::size_t size = length(random);
      while (text.size() < size) {
        switch (kind(random)) {
          case 0:
            text += static_cast<char>(anyByte(random));
            break;
          case 1:
            text += static_cast<char>(EdgeBytes[edge(random)]);
            break;
          default:
            text += valid[anyValid(random)];
            break;
        }
      }
      ExpectSame(text);
    }
  }
}

}  // namespace
}  // namespace helpforge::json
