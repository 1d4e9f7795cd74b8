// Converts the input bytes as a whole help file, in memory, from the banner to the exit code,
// into one of the four formats: the classic pages, the site, the Markdown or the JSON export.
// While fuzzing, the input's length picks the format, so one run costs one conversion: a
// mutation that keeps the length stays in its writer, one that adds or takes out bytes moves
// to another. Inputs named one by one as files (the committed seeds, the regression inputs, a
// finding run again) go through all four. Output files keep only their sizes, so a run costs
// what the program reads and writes. The block structure every new format is written from is
// bounded too, for every input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "document/structure.h"
#include "driver/driver.h"
#include "fileio/fileops.h"
#include "fileio/memory_platform.h"
#include "helpfile/format.h"
#include "helpfile/helpfile_reader.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// The blocks of one text stay linear in it and say where every byte went: they follow one
// another from the first byte to the last, each holding the pieces that begin in it and, but
// for a code example, the lines that cover it, one after the other; a list's items share out
// its lines; a heading lies in its block, its text at most 120 characters of 4 bytes.
void CheckStructure(const helpforge::document::Topic& topic,
                    const helpforge::document::Structure& s) {
  using helpforge::document::BlockKind;
  // Every line is a row of the text, which ends at a line end or a code example and holds at
  // least one byte; the title's row may be cut in two.
  Require(s.lines.size() <= topic.text.size() + 1);
  std::uint32_t at = 0;
  std::size_t piece = 0;
  std::size_t line = 0;
  std::size_t item = 0;
  std::size_t code = 0;
  std::unordered_set<std::string> ids;
  for (const helpforge::document::Block& block : s.blocks) {
    Require(block.bytes.begin == at && block.bytes.begin < block.bytes.end);
    at = block.bytes.end;
    Require(block.firstPiece == piece && piece + block.pieceCount <= topic.pieces.size());
    for (; piece < block.firstPiece + block.pieceCount; ++piece)
      Require(topic.pieces[piece].begin >= block.bytes.begin &&
              topic.pieces[piece].begin < block.bytes.end);
    Require(block.firstLine == line && line + block.lineCount <= s.lines.size());
    if (block.kind == BlockKind::Code) {
      Require(block.lineCount == 0 && block.code < topic.code.size());
      ++code;
    } else {
      // Each line begins where the one before it went on, from the block's start to its end.
      Require(block.lineCount > 0);
      std::uint32_t next = block.bytes.begin;
      for (; line < block.firstLine + block.lineCount; ++line) {
        const helpforge::document::TextLine& text = s.lines[line];
        Require(text.bytes.begin == next && text.bytes.begin <= text.bytes.end &&
                text.bytes.end <= text.next);
        next = text.next;
      }
      Require(next == block.bytes.end);
    }
    // A block without items leaves `firstItem` unset.
    Require(block.itemCount == 0 ||
            (block.firstItem == item && item + block.itemCount <= s.items.size()));
    Require(block.kind == BlockKind::List || block.itemCount == 0);
    std::size_t itemLine = block.firstLine;
    for (std::size_t k = 0; k < block.itemCount; ++k, ++item) {
      const helpforge::document::ListItem& entry = s.items[item];
      // A level opens at most one item deeper than the item before it.
      Require(entry.depth <= k && entry.firstLine == itemLine && entry.lineCount > 0);
      itemLine += entry.lineCount;
      const helpforge::document::ByteRange first = s.lines[entry.firstLine].bytes;
      Require(entry.bullet.begin >= first.begin && entry.bullet.begin <= entry.bullet.end &&
              entry.bullet.end <= first.end && entry.bullet.end - entry.bullet.begin <= 1);
    }
    Require(block.itemCount == 0 || itemLine == block.firstLine + block.lineCount);
    if (!block.heading.Empty()) {
      Require(block.heading.begin >= block.bytes.begin && block.heading.end <= block.bytes.end);
      Require(block.text.size() <= 4 * helpforge::document::HeadingLength);
      Require(ids.insert(block.id).second || block.kind == BlockKind::Title);
    }
  }
  Require(at == topic.text.size() && piece == topic.pieces.size() && line == s.lines.size() &&
          item == s.items.size());
  // Every block but a code example has a line of its own, and each example is one block.
  Require(code <= topic.code.size() && s.blocks.size() <= s.lines.size() + code);
}

// Reads every text of the file once, as the conversion does, and analyses it.
void CheckStructures(const std::uint8_t* data, std::size_t size) {
  helpforge::MemoryPlatform platform;
  platform.KeepRequests(false);
  platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(data, data + size));
  helpforge::FileLayer files{platform.GetFiles()};
  helpforge::ReadObserver quiet;
  helpforge::HelpFileReader reader{files, quiet};
  reader.Open("FUZZ.TPH");
  if (!reader.SignatureMatches() || reader.ReadVersion() != helpforge::FormatVersion) return;
  reader.ReadTables();
  const helpforge::document::HelpFile file = reader.MakeDocument(helpforge::CodePage::Cp437());
  // Topics that share a block share its text: each is analysed once, as the writers have it.
  std::unordered_set<std::int32_t> seen;
  for (const std::uint16_t number : file.topics) {
    if (!seen.insert(file.offsets[number]).second) continue;
    const helpforge::document::Topic& topic = reader.ReadTopic(number);
    CheckStructure(topic, helpforge::document::AnalyseTopic(topic, *file.codePage));
  }
}

// An export in option mode: it converts or rejects the file, closes everything, and writes
// nothing but its own output (`inside` says what that is), each file within `bound` bytes, and
// for a directory its marker beside the files (`marked`); a rejected run leaves nothing.
template <class Inside, class Bound>
void Export(const std::uint8_t* data, std::size_t size, std::vector<std::string> arguments,
            Inside inside, Bound bound, bool marked = true) {
  helpforge::MemoryPlatform platform;
  platform.CountOutputOnly(true);
  platform.KeepRequests(false);
  platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(data, data + size));
  arguments.push_back("FUZZ.TPH");
  const helpforge::RunReport report = helpforge::RunHelpForge(platform, arguments);
  const int code = report.exitCode;
  if (code != 0 && code != 1) std::abort();
  if (platform.OpenFileCount() > (code == 0 ? 0U : 1U)) std::abort();
  const std::size_t beside = marked ? 2 : 1;
  if (code == 0 && platform.Files().size() != report.pagesWritten + beside) std::abort();
  if (code != 0 && platform.Files().size() != 1) std::abort();
  for (const auto& [path, bytes] : platform.Files()) {
    if (path == "FUZZ.TPH" || path.ends_with("\\.helpforge")) continue;
    if (!inside(path) || platform.FileSize(path) > bound(path)) std::abort();
  }
}

// The classic pages, into a directory named by the first tag.
void ConvertClassic(const std::uint8_t* data, std::size_t size) {
  helpforge::MemoryPlatform platform;
  platform.CountOutputOnly(true);
  platform.KeepRequests(false);
  platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(data, data + size));
  const std::vector<std::string> arguments{"FUZZ.TPH"};
  const helpforge::RunReport report = helpforge::RunHelpForge(platform, arguments);
  const int code = report.exitCode;
  // The healthy platform fails no request and refuses no memory: a run converts or rejects the
  // file. The one stop a file can cause is a first tag named "FUZZ.TPH": no directory can take
  // the input file's name, so the first page has nowhere to go (5, the creation's error).
  const bool collided = code == 5 && platform.Directories().empty();
  if (code != 0 && code != 1 && !collided) std::abort();
  // A finished run has closed everything; a rejected one leaves only the help file open (the
  // process end closes it).
  if (platform.OpenFileCount() > (code == 0 ? 0U : 1U)) std::abort();
  // Every file written lies directly inside the one output directory.
  if (code == 0 && platform.Directories().size() != 1) std::abort();
  // Every page the run reports is there, beside the help file, and nothing else is.
  if (code == 0 && platform.Files().size() != report.pagesWritten + 1) std::abort();
  for (const auto& [path, bytes] : platform.Files()) {
    if (path == "FUZZ.TPH") continue;
    const std::size_t cut = path.find('\\');
    if (cut == std::string::npos || path.find('\\', cut + 1) != std::string::npos ||
        platform.Directories().count(path.substr(0, cut)) == 0) {
      std::abort();
    }
    // Output stays linear in what is read: a topic page is at most its 32767 bytes of text,
    // each shown at most twice (a code marker inside a comment shows the rest of the example
    // again) with the widest markup a character or a one-character token gets; the index page
    // at most its 65535 entries of two 34-character texts, each character a numeric reference
    // of up to 8 bytes ("&#9632;"), with their markup.
    const bool index = path.ends_with("\\index.html");
    if (platform.FileSize(path) > (index ? 65535U * 1024 : 32768U * 128) + 4096) std::abort();
  }
}

// The site, into a directory of its own name; each file within 4096 times the input's size
// plus 4 MiB, and the pages that list every entry or topic 2 KiB more for each of 65535. A topic
// page holds one text of at most 32767 bytes, each byte with at most the markup of an empty code
// example around it, and 50 names of pages that link there. The index, the contents and the
// search data hold a bounded amount for each index entry, topic and text block, each of which
// takes bytes of the input; in the search data a word is kept to 64 characters, so a repeat code
// (a byte and a half, read up to 16 bytes past its block) gives at most 64 characters of 6 bytes
// each.
void ConvertSite(const std::uint8_t* data, std::size_t size) {
  Export(
      data, size, {"-q", "--format", "site", "-o", "SITE"},
      [](const std::string& path) {
        return path.starts_with("SITE\\") && path.find('\\', 5) == std::string::npos;
      },
      [size](const std::string& path) -> std::uint64_t {
        // The start page, the contents and the search data hold every index entry and topic:
        // a few bytes of the file can count 65535 of them.
        const bool table = path.ends_with("\\index.html") || path.ends_with("\\contents.html") ||
                           path.ends_with("\\search-data.js");
        return 4096U * static_cast<std::uint64_t>(size) + (4U << 20) +
               (table ? std::uint64_t{65535} * 2048 : 0);
      });
}

// A Markdown topic file holds its text of at most 32767 bytes, each byte at most 4 bytes of
// UTF-8 and escape, or 5 as an HTML entity, each line end closing and opening a link and
// italics again (32 bytes); the index and the contents at most 1 KiB per entry or topic of
// their 65535 (a keyword, a heading and a tag name of a group with their markup).
void ConvertMarkdown(const std::uint8_t* data, std::size_t size) {
  Export(
      data, size, {"-q", "-f", "markdown", "-o", "out"},
      [](const std::string& path) {
        return path.rfind("out\\", 0) == 0 && path.find('\\', 4) == std::string::npos &&
               path.ends_with(".md");
      },
      [](const std::string& path) -> std::uint64_t {
        const bool table = path.ends_with("\\index.md") || path.ends_with("\\contents.md");
        return (table ? 65535U * 1024 : 32768U * 32) + 4096;
      });
}

// The JSON document holds each distinct text once: a TextBlock takes at least 3 bytes of the
// file and gives at most 32767 bytes, each at most 48 bytes of JSON (its text and a token of
// its own) in each of the three places a text stands (its pieces, its blocks' pieces and its
// plain text); and per topic number and index entry at most 1 KiB.
void ConvertJson(const std::uint8_t* data, std::size_t size) {
  Export(
      data, size, {"-q", "-f", "json", "-o", "out.json"},
      [](const std::string& path) { return path == "out.json"; },
      [size](const std::string&) -> std::uint64_t {
        return std::uint64_t{size} / 3 * 32768 * 48 * 3 + 2 * 65535U * 1024 + 4096;
      },
      false);
}

// Set when every input libFuzzer is given is a file: it then runs each once and stops.
bool everyFormat = false;

}  // namespace

// libFuzzer hands over its whole command line, its own flags included.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bool named = false;
  bool files = true;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view argument = (*argv)[i];
    if (argument.starts_with('-')) continue;
    named = true;
    std::error_code error;
    files = files && std::filesystem::is_regular_file(argument, error);
  }
  everyFormat = named && files;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Conversion = void (*)(const std::uint8_t*, std::size_t);
  static constexpr std::array<Conversion, 4> conversions{ConvertClassic, ConvertSite,
                                                         ConvertMarkdown, ConvertJson};
  if (everyFormat) {
    for (const Conversion convert : conversions)
      convert(data, size);
  } else {
    conversions[size % conversions.size()](data, size);
  }
  CheckStructures(data, size);
  return 0;
}
