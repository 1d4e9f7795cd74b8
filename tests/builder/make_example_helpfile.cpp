// Builds the example help file that comes with HelpForge: a short manual of HelpForge itself,
// with links, italics, code examples, an index with groups and a few letters beyond ASCII.
// Usage: make_example_helpfile OUTPUT.TPH
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "builder/helpfile_builder.h"
#include "helpfile/format.h"

namespace {

using helpforge::tph::HelpFileBuilder;

// The topic texts are written here in UTF-8 with line feeds, for the reader of this file; the
// help file wants code page 437 with CR LF. Three pairs of signs stand for the control bytes:
// « » a link (byte 2), ⟦ ⟧ a code example (byte 5), ‹ › italics (byte 20).
std::string HelpText(std::string_view utf8) {
  // One sign of the source text and the single byte that stands for it in the help file.
  struct Mapping {
    char32_t from;
    std::uint8_t to;
  };
  // Both signs of a pair give the same byte, because one control byte both opens and closes a
  // link, a code example or italics. A new sign in a topic text needs a row here first.
  static constexpr Mapping kMappings[] = {
      {U'«', 2},    {U'»', 2},    {U'⟦', 5},    {U'⟧', 5},    {U'‹', 20},   {U'›', 20},
      {U'é', 0x82}, {U'ü', 0x81}, {U'─', 0xC4}, {U'│', 0xB3}, {U'┌', 0xDA}, {U'┐', 0xBF},
      {U'└', 0xC0}, {U'┘', 0xD9}, {U'╔', 0xC9}, {U'═', 0xCD}, {U'╗', 0xBB}, {U'║', 0xBA},
      {U'╚', 0xC8}, {U'╝', 0xBC}, {U'▄', 0xDC}, {U'▀', 0xDF}, {U'■', 0xFE},
  };
  std::string out;
  // The loop header has no step: each branch moves `i` past the bytes it has read, one for ASCII
  // and two to four for the rest.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      // The topic texts end their lines with a bare line feed, so the carriage return is put in
      // here. A text that already held CR LF would come out with two CRs.
      if (lead == '\n') out += '\r';
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The lead byte tells how long the sequence is. Input has to be well-formed UTF-8, since
    // neither the lead nor the bytes after it are checked.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t point = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
      // Each following byte adds six bits. For é (C3 A9) the lead gives 3, and 3 << 6 | 0x29 is
      // 0xE9, which the table turns into 0x82. For ─ (E2 94 80) the steps are 2, 0x94 and 0x2500,
      // stored as 0xC4.
      point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    bool found = false;
    // There is no early exit, so the code points in the table must stay distinct: a second row for
    // the same sign would append a second byte.
    for (const Mapping& mapping : kMappings) {
      if (mapping.from == point) {
        out += static_cast<char>(mapping.to);
        found = true;
      }
    }
    // `main` does not catch this, so a sign without a row ends the program before the output file
    // is opened.
    if (!found) throw std::invalid_argument("no code page 437 byte for a character of a topic");
  }
  return out;
}

// Topic 0. Its nine links stand in the order of the targets 1 to 9 given to `AddTopic`; moving a
// line here means moving its number there.
constexpr std::string_view kContents = R"(HelpForge
─────────
HelpForge turns a help file of the TPH format into a directory of plain
HTML pages that any web browser can show. Every help topic becomes one
page, the links between topics become links between pages, and the
keywords of the help file become one alphabetical index.

 ┌──────────────────────────────┐
 │ The topics of this manual    │
 └──────────────────────────────┘
   «Running HelpForge»
   «What HelpForge writes»
   «Exit codes»
   «Console messages»
   «Inside a TPH file»
   «Pascal examples»
   «Assembler in examples»
   «About this manual»
   «How topics are laid out»

All keywords are listed in the index: the Index link at the top of
every page leads there.
)";

// Topic 9, although it stands second in the source: the number comes from the order of the
// `AddTopic` calls.
constexpr std::string_view kLayout = R"(╔══════════════════════════════╗
║  How topics are laid out     ║
╚══════════════════════════════╝
A help topic is written for a text screen of 80 columns. HelpForge finds
the shapes in it, so that the site and the Markdown files reflow the
running text while frames and tables keep their columns.

▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
 Shapes it recognises
▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀
 ■ Titles in a box, set into the top border of a frame, or underlined.
 ■ Sections between half-block rules, and labels that end with a
   colon, like the ones below.
 ■ Lists like this one, and lines that each hold one link.

 Declaration:
   procedure WritePage(var Page: Text; Topic: Word);

 Columns:
   Shape        Site            Markdown
   title        h1              #
   section      h2              ##
   list         ul              -

⟦program Layout;
begin
  WriteLn('Text reflows; code keeps its lines.');
end.⟧

 See also:
   «Running HelpForge»
   «Pascal examples»
)";

constexpr std::string_view kRunning = R"(Running HelpForge
─────────────────
Give HelpForge the path of one help file, and nothing else:

   helpforge GUIDE.TPH

Without an argument it shows its usage line and ends; arguments after
the first are ignored. HelpForge checks that the file really is a help
file, reads its tables, creates the output directory in the current
directory and writes the pages into it.

The directory is named after the help file's title: the name of its
first topic, or, in a file without topic names, the file's own name
without its extension (GUIDE.TPH gives GUIDE).

See «What HelpForge writes» for the result and «Exit codes» for the
ways a run can end.
)";

// Only the signs « » take a target from the list in `main`. The words in ‹ › are italics and take
// none, even the one that reads "links".
constexpr std::string_view kOutput = R"(What HelpForge writes
─────────────────────
The output directory holds one page for every topic that has text,
named by the topic number in four hexadecimal digits: 0000.html,
0001.html, 002A.html and so on. A last page, index.html, lists the
keywords of the help file from A to Z. Pages of these names that are
already there are replaced; other files are left alone.

Each page starts with a header that names the help file and links to
the index. The text keeps its lines as the help file has them; ‹links›
lead to other pages, ‹italic› words stay italic, and code examples are
shown in colour, see «Pascal examples».

A frame drawn with lines, like the one on the «contents» page, is
written with the plain signs +, - and | so that every browser shows it.
)";

constexpr std::string_view kExitCodes = R"(Exit codes
──────────
When HelpForge ends, its exit code tells how the run went:

   0    the pages were written, or no argument was given
   1    the file is not a help file of version 52: the console
        says "signature not found !" or "Wrong version number !"
   203  there was not enough memory for the tables
   n    a page or the console could not be written; n is the
        number of that error (39: the disk is full)

Every code but 0 and 1 comes with a "Runtime error" line on the
console. More about it under «Console messages».
)";

constexpr std::string_view kConsole = R"(Console messages
────────────────
While it works, HelpForge reports on the console:

   Opening GUIDE.TPH... ok
   Format version 52

Then each table of the help file has a line and a progress bar,
"Creating directory" names the output directory, and a bar with the
topic number follows the pages as they are written.

A topic whose text holds the byte 0 gets the line "found #0 at" and the
position; a text too long for the buffer is cut, with the line "topic
text cut to 32767 bytes". Neither stops the run.

A run that has to stop says "Runtime error", the code and what failed;
when the output directory cannot be made, for example:

   Runtime error 5 at create directory GUIDE\.

The codes are listed under «Exit codes».
)";

constexpr std::string_view kInside = R"(Inside a TPH file
─────────────────
A TPH file begins with a free stamp, a signature and the format version
(52). Blocks follow, each a type byte, a length and a body:

 ┌─────────────────────────────────────────────┐
 │ 1  context    where the text of a topic is  │
 │ 4  index      keywords and their topics     │
 │ 5  compress   the table of packed letters   │
 │ 6  tags       the names of the topics       │
 │ 2  text       the packed text of one topic  │
 │ 3  keywords   the link targets of a topic   │
 └─────────────────────────────────────────────┘

Topic text is packed in ‹nibbles›, half bytes: the thirteen most common
letters take one nibble each, runs of one letter are stored once with a
count, and every other byte takes three nibbles.

The «exit codes» tell what happens to a file that is not a help file.
)";

// The example writes its é as #130, which is 0x82, the same byte that `HelpText` gives for é.
constexpr std::string_view kPascal = R"(Pascal examples
───────────────
Help files of a Pascal system are full of code. HelpForge shows each
example in a box, with reserved words in bold and comments, strings and
numbers in colours of their own:

⟦program Greeting;
{ Writes a greeting three times. }
var
  Count: Integer;
begin
  for Count := 1 to 3 do
    WriteLn('Hello from HelpForge, number ', Count);
  WriteLn('Caf', #130, ' au lait costs $', 2.50:0:2);
end.⟧

Examples may hold assembler too, see «Assembler in examples».
)";

constexpr std::string_view kAssembler = R"(Assembler in examples
─────────────────────
Inside an asm block the text is shown as it is, up to its end:

⟦procedure ClearScreen; assembler;
asm
  mov ax, 0003h   { text mode 80 x 25 }
  int 10h
end;

function One: Word;
begin
  asm mov ax, 1 end;
  One := 1;
end;⟧

Back to the «Pascal examples».
)";

// The words café and über put the bytes 0x82 and 0x81 into the file.
constexpr std::string_view kAbout = R"(About this manual
─────────────────
This manual is itself a TPH file. A small program builds it from the
text in its source code, so every byte of it is HelpForge's own.

Its words hold a few letters beyond ASCII, stored in code page 437 as
the old screens showed them: the é of café and the ü of über.

Back to the «contents».
)";

}  // namespace

int main(int argc, char** argv) {
  // `argc` counts the program name too, so 2 means exactly one argument.
  if (argc != 2) {
    std::cerr << "usage: make_example_helpfile OUTPUT.TPH\n";
    return 2;
  }
  HelpFileBuilder file;
  // This replaces the builder's default stamp, so the closing 0x1A has to be part of it.
  file.Stamp(helpforge::tph::ToBytes("HelpForge example help file\r\n\x1A"));
  // No length is given, so the block declares the size of its body, 16 bytes.
  file.Block(helpforge::HeaderBlock, helpforge::tph::ToBytes("HelpForge manual"));
  // The call fixes where the block lies, ahead of the topics. Its table is picked from the topic
  // texts, so it can be asked for before any are added.
  file.Compression();
  std::vector<helpforge::tph::ContextEntry> context;
  // The bound must match the number of `AddTopic` calls below. A higher one makes `Build` throw
  // std::logic_error for a topic that does not exist; a lower one leaves the last topics without
  // an entry.
  for (std::size_t topic = 0; topic < 10; ++topic)
    context.emplace_back(helpforge::tph::TopicAt(topic));
  file.Context(context);
  // The keywords are in alphabetical order regardless of case, which puts equal beginnings side by
  // side for the prefix compression. A keyword with several topics is repeated, once for each, as
  // "TPH" is for 0, 5 and 8.
  file.Index({
      {"#0 report", 4},  {"203", 3},          {"argument", 1},     {"asm", 7},
      {"blocks", 5},     {"code example", 6}, {"code example", 7}, {"console", 4},
      {"directory", 1},  {"directory", 2},    {"exit codes", 3},   {"HelpForge", 0},
      {"index.html", 2}, {"layout", 9},       {"nibbles", 5},      {"Pascal", 6},
      {"Pascal", 7},     {"signature", 3},    {"signature", 5},    {"TPH", 0},
      {"TPH", 5},        {"TPH", 8},          {"usage", 1},        {"version", 5},
  });
  // The numbers are topic ordinals and the names repeat the titles in the texts, so a topic that
  // is moved or renamed has to be changed here as well.
  file.Tags({
      {0, "HelpForge"},
      {1, "Running HelpForge"},
      {2, "What HelpForge writes"},
      {3, "Exit codes"},
      {4, "Console messages"},
      {5, "Inside a TPH file"},
      {6, "Pascal examples"},
      {7, "Assembler in examples"},
      {8, "About this manual"},
      {9, "How topics are laid out"},
  });
  // The order of these calls numbers the topics from 0, and the context, index, tags and link
  // targets all rely on it. The list holds one target for each link, in text order: `kRunning`
  // links to "What HelpForge writes" and then "Exit codes", hence 2 and 3.
  file.AddTopic(HelpText(kContents), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  file.AddTopic(HelpText(kRunning), {2, 3});
  file.AddTopic(HelpText(kOutput), {6, 0});
  file.AddTopic(HelpText(kExitCodes), {4});
  file.AddTopic(HelpText(kConsole), {3});
  file.AddTopic(HelpText(kInside), {3});
  file.AddTopic(HelpText(kPascal), {7});
  file.AddTopic(HelpText(kAssembler), {6});
  file.AddTopic(HelpText(kAbout), {0});
  // A topic added at the end keeps the earlier numbers as they are.
  file.AddTopic(HelpText(kLayout), {1, 6});
  // The whole file is laid out in memory first, so an exception up to here leaves an existing
  // output file untouched.
  const helpforge::tph::Bytes bytes = file.Build();

  // Binary mode keeps the bytes as built; text mode on Windows would put another CR before every
  // line feed byte.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered. It comes before the check because an error in the
  // destructor would go unnoticed.
  out.close();
  // The stream stays in its failed state, so this one test covers opening, writing and closing.
  if (!out) {
    std::cerr << "make_example_helpfile: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
