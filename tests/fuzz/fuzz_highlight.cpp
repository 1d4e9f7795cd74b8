// The Pascal tokenizer, the reading of code examples and the classic code block renderer, over
// a NUL-terminated copy of the input. The text after each block's closing marker is read and
// rendered as the next block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "fileio/textdevice.h"
#include "helpfile/topictext.h"
#include "highlight/tokenizer.h"
#include "html/coderenderer.h"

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
    helpforge::PascalTokenizer tokenizer(text.data());
    std::string joined;
    while (tokenizer.NextToken() != helpforge::ClassEnd)
      joined += tokenizer.Text();
    const std::string expected(reinterpret_cast<const char*>(text.data()));
    if (!HasLongDigitRun(text) && joined != expected) std::abort();
  }

  helpforge::MemoryPlatform platform;
  platform.CountOutputOnly(true);
  platform.AddDirectory("CODE");
  helpforge::FileLayer files(platform.GetFiles());
  helpforge::TextDevice out(files);
  helpforge::AssignDevice(out, "CODE\\0001.html");
  helpforge::OpenForWriting(out);

  const std::size_t length =
      size == 0 ? 0 : std::char_traits<char>::length(reinterpret_cast<const char*>(text.data()));
  std::vector<std::uint8_t> block;
  helpforge::document::Topic topic;
  const helpforge::html::PageCharacters characters(helpforge::CodePage::Cp437());
  std::size_t at = 0;
  while (at < length) {
    // The rest of the text after an opening marker, as a topic's text.
    block.assign(1, 5);
    block.insert(block.end(), text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
    helpforge::ParseTopicText(block.data(), block.size() - 1, {}, topic);
    if (topic.code.empty()) std::abort();
    const helpforge::document::CodeExample& example = topic.code.front();
    helpforge::html::RenderCodeBlock(out, example, characters);
    // The exact text stops at the first code marker or the NUL, so it never runs past the text.
    const std::size_t covered = example.length;
    if (at + covered > length) std::abort();
    if (at + covered < length && text[at + covered] != 5) std::abort();
    if (example.closed != (at + covered < length)) std::abort();
    at += covered + 1;
  }
  helpforge::Close(out);
  return 0;
}
