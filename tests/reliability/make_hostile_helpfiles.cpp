// Writes the help files that cost the converter most memory, for measuring its peak on the real
// executable: every table as large as its counts allow.
// Usage: make_hostile_helpfiles DIR   (writes DIR/<name>.TPH)
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "helpfile/format.h"

namespace {

namespace tph = helpforge::tph;
using tph::Bytes;
using tph::HelpFileBuilder;

void Save(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The shared TextBlock's offset, as the three bytes every ContextBlock entry repeats: F0 07 60.
// A ContextBlock of 65535 entries is longer than any block, so the walk's seek lands inside
// them; read there as a block head, they are an unknown block (type 7) whose length (0xF060, a
// multiple of 3) carries the walk from one landing to the next until it is past them.
constexpr std::int32_t kSharedBlock = 0x6007F0;
constexpr std::size_t kJump = 0xF060;

// The largest index: 65535 keywords of 34 characters, 7 taken over and 31 new each. The walk's
// seek after it lands at body offset 65535 and reads a block head there, inside the keywords.
// With `last`, that head is a TextBlock's (type 2) and the walk ends, as every table block is
// read by then; else it is an unknown block (type 7) whose length carries the walk to another
// such head, and the last of them to the block after this one.
Bytes HugeIndexBlock(bool last) {
  constexpr std::size_t kEntry = 34;  // b, 31 characters, the topic number
  Bytes body{0xFF, 0xFF};
  for (std::size_t n = 0; n < 65535; ++n) {
    body.push_back(0xFF);
    body.insert(body.end(), 31, static_cast<std::uint8_t>('A' + n % 26));
    body.push_back(static_cast<std::uint8_t>(n & 0xFF));
    body.push_back(static_cast<std::uint8_t>(n >> 8));
  }
  // A head may lie wherever its 3 bytes are characters of one keyword.
  const auto inKeyword = [](std::size_t at) {
    const std::size_t within = (at - 2) % kEntry;
    return within >= 1 && within + 2 <= 31;
  };
  std::size_t head = 0xFFFF;
  if (last) {
    body[head] = helpforge::TextBlock;
  } else {
    while (head < body.size()) {
      if (!inKeyword(head)) throw std::logic_error("a head outside the keywords");
      std::size_t next = body.size();
      if (next - head - 3 > 0xFFFF) {
        next = head + 3 + 0xFFFF;
        while (!inKeyword(next))
          --next;
      }
      const std::size_t length = next - head - 3;
      body[head] = 7;
      body[head + 1] = static_cast<std::uint8_t>(length & 0xFF);
      body[head + 2] = static_cast<std::uint8_t>(length >> 8);
      head = next;
    }
  }
  // The head goes in front of the body, whose declared length 0xFFFF falls short of it.
  body.insert(body.begin(), {helpforge::IndexBlock, 0xFF, 0xFF});
  return body;
}

// `topics` topics naming one TextBlock of `pieces` pieces of 40 decoded bytes (800 and more are
// cut to 32767 bytes), with code blocks and links, and a KeywordBlock of 65535 targets; with
// `tables`, `indexes` times the largest index and as many tags as a block holds.
Bytes Worst(bool tables, std::size_t topics, int pieces, int indexes = 1) {
  HelpFileBuilder file;
  file.Compression(tph::NibbleTable{0, 'a', '\x02', '\x05', 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0});
  if (tables) {
    // Tags of empty names take 4 bytes: 16382 of them and the first fill a block.
    std::vector<tph::TagSpec> tags(16382);
    for (std::size_t n = 0; n < tags.size(); ++n)
      tags[n].topic = static_cast<std::uint16_t>(n);
    tags[0].name = "Worst";
    file.Tags(tags);
  }
  Bytes context{static_cast<std::uint8_t>(topics & 0xFF), static_cast<std::uint8_t>(topics >> 8)};
  for (std::size_t n = 0; n < topics; ++n)
    context.insert(context.end(), {0xF0, 0x07, 0x60});
  const bool overlong = context.size() > 0xFFFF;
  const std::size_t contextStart = file.Build().size() + 3;
  file.Block(helpforge::ContextBlock, {}, overlong ? 0xFFFF : context.size());
  file.Raw(context);
  std::size_t landing = overlong ? 0xFFFF : context.size();
  while (landing < context.size()) {
    if (context[landing] != 7) throw std::logic_error("the walk would not jump");
    landing += 3 + kJump;
  }
  file.Raw(Bytes(landing - context.size(), 0));
  if (tables) {
    for (int n = 1; n <= indexes; ++n)
      file.Raw(HugeIndexBlock(n == indexes));
  } else {
    file.Raw({helpforge::TextBlock, 0, 0});
  }
  const std::size_t here = file.Build().size();
  if (here > static_cast<std::size_t>(kSharedBlock) || contextStart == 0) {
    throw std::logic_error("the tables run past the shared block");
  }
  file.Raw(Bytes(static_cast<std::size_t>(kSharedBlock) - here, 0));
  Bytes body;
  for (int n = 0; n < pieces; ++n)
    body.insert(body.end(), {0xFE, 0x01, 0xFE, 0x04, 0x32, 0x31});
  file.Raw({helpforge::TextBlock, static_cast<std::uint8_t>(body.size() & 0xFF),
            static_cast<std::uint8_t>(body.size() >> 8)});
  file.Raw(body);
  Bytes keywords{helpforge::KeywordBlock, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  keywords.resize(keywords.size() + 2 * 65535, 0);
  file.Raw(keywords);
  return file.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_hostile_helpfiles DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  Save(dir / "TOPICS.TPH", Worst(false, 65535, 2));
  Save(dir / "TABLES.TPH", Worst(true, 3, 2000));
  Save(dir / "ALL.TPH", Worst(true, 65535, 2));
  // A second index replaces the first: both are held while the second is obtained.
  Save(dir / "TWO_INDEXES.TPH", Worst(true, 65535, 2, 2));
  return 0;
}
