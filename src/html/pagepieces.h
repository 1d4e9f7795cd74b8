// The pieces every page shares (the generator head, the body tag, the header table in its
// topic and index variants) and the character mapping of topic text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/console.h"
#include "fileio/textdevice.h"
#include "helpfile/decoder.h"
#include "helpfile/tables.h"
#include "highlight/tokenizer.h"

namespace helpforge {

// Stands for the index page where a topic number is expected.
inline constexpr std::uint16_t IndexMarker = 0xFFFF;

// Longest file name shown in a page's header table, in characters.
inline constexpr std::size_t HeaderNameLength = 32;

// What the page writers read of the run; they change none of it.
struct PageInputs {
  std::string_view Title;
  // The Title came from the file name (the help file has no tags), so it is UTF-8 from the
  // command line rather than code page 437 from the file.
  bool TitleFromFileName = false;
  std::string_view InputName;
  std::uint16_t CurrentTopic = 0;
  const HelpTables* Tables = nullptr;
  const TextBuffer* Text = nullptr;
  const TagNames* Names = nullptr;
  Console* Con = nullptr;                // the report of a byte 0 in a topic's text
  PascalTokenizer* Tokenizer = nullptr;  // the one kept for the run
};

// The text written for one byte of topic text outside code blocks (at most 7 characters).
std::string_view HtmlChar(std::uint8_t byte);

void WriteGeneratorHead(TextDevice& out);
void WriteBodyTag(TextDevice& out);
// `number` is a topic number, or `IndexMarker` for the index page's variant.
void WriteHeaderTable(TextDevice& out, std::uint16_t number, const PageInputs& inputs);

// The Title as page text, read in the character set it came in.
std::string TitleText(const PageInputs& inputs);
// The file name of the header table: `InputName` after its last '/' or '\', as page text.
std::string HeaderFileName(std::string_view inputName);

}  // namespace helpforge
