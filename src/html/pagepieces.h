// The classic pages, HelpForge's classic format written from the document byte for byte. This
// header holds the pieces every page shares (the generator head, the body tag, the header table
// in its topic and index variants) and the character mapping of topic text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/document.h"
#include "fileio/textdevice.h"
#include "html/pagetext.h"

namespace helpforge::html {

// Stands for the index page where a topic number is expected.
inline constexpr std::uint16_t IndexMarker = 0xFFFF;

// Longest file name shown in a page's header table, in characters.
inline constexpr std::size_t HeaderNameLength = 32;

void WriteGeneratorHead(TextDevice& out);
void WriteBodyTag(TextDevice& out);
// `number` is a topic number, or `IndexMarker` for the index page's variant.
void WriteHeaderTable(TextDevice& out, std::uint16_t number, const document::HelpFile& file,
                      const PageCharacters& characters);

// The Title as page text, read in the character set it came in.
std::string TitlePageText(const document::HelpFile& file, const PageCharacters& characters);
// The file name of the header table: `InputName` after its last '/' or '\', as page text.
std::string HeaderFileName(std::string_view inputName);

}  // namespace helpforge::html
