// The Pascal tokenizer with the code block renderer, over a NUL-terminated copy of the input.
// As on a page, the text after each block's closing marker is rendered as the next block, with
// the one tokenizer kept for the whole run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "fileio/textdevice.h"
#include "highlight/renderer.h"
#include "highlight/tokenizer.h"

namespace {

// True when the text holds a run of more digits than a number token keeps.
bool HasLongDigitRun(const std::vector<std::uint8_t>& text) {
  std::size_t run = 0;
  for (const std::uint8_t c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run > helpforge::DigitRunLength) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> text(data, data + size);
  text.push_back(0);

  // The tokens, joined, give back the text up to its NUL.
  {
    helpforge::PascalTokenizer tokenizer;
    tokenizer.Init(text.data());
    std::string joined;
    while (tokenizer.NextToken() != helpforge::ClassEnd)
      joined += tokenizer.Text();
    tokenizer.Done();
    const std::string expected(reinterpret_cast<const char*>(text.data()));
    if (!HasLongDigitRun(text) && joined != expected) std::abort();
  }

  helpforge::MemoryPlatform platform;
  platform.CountOutputOnly(true);
  platform.AddDirectory("CODE");
  helpforge::FileLayer files(platform);
  helpforge::TextDevice out(files);
  helpforge::AssignDevice(out, "CODE\\0001.html");
  helpforge::OpenForWriting(out);

  helpforge::PascalTokenizer tokenizer;
  const std::size_t length =
      size == 0 ? 0 : std::char_traits<char>::length(reinterpret_cast<const char*>(text.data()));
  std::size_t at = 0;
  while (at < length) {
    const std::uint16_t covered = helpforge::RenderCodeBlock(out, text.data() + at, tokenizer);
    // The count stops at the first code marker or the NUL, so it never runs past the text.
    if (at + covered > length) std::abort();
    if (at + covered < length && text[at + covered] != 5) std::abort();
    at += static_cast<std::size_t>(covered) + 1;
  }
  helpforge::Close(out);
  return 0;
}
