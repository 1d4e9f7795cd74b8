// The block structure of topic texts built into help files and read back as writers read them.
#include "document/structure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "builder/helpfile_builder.h"
#include "document/facts.h"
#include "helpfile/opened_document.h"

namespace helpforge::document {
namespace {

struct Analysed {
  Topic topic;
  Structure structure;
};

// Topic 0 of a file whose only other topic is the target of every link.
Analysed Analyse(const std::string& text, std::vector<std::uint16_t> links = {}) {
  tph::HelpFileBuilder builder;
  builder.Compression();
  builder.Context({tph::TopicAt(0), tph::TopicAt(1)});
  builder.AddTopic(text, std::move(links));
  builder.AddTopic("Target\r\n");
  OpenedDocument opened(builder.Build());
  EXPECT_TRUE(opened.opened);
  Analysed analysed;
  analysed.topic = opened.reader.ReadTopic(0);
  analysed.structure = AnalyseTopic(analysed.topic, CodePage::Cp437());
  // The heading worked out alone is the one the whole analysis finds, a title block's text
  // where there is one.
  for (const Block& block : analysed.structure.blocks) {
    if (block.kind != BlockKind::Title) continue;
    EXPECT_EQ(analysed.structure.heading.text, block.text) << text;
    break;
  }
  const Heading heading = ReadHeading(analysed.topic, CodePage::Cp437());
  EXPECT_EQ(heading.text, analysed.structure.heading.text) << text;
  EXPECT_EQ(heading.firstLine, analysed.structure.heading.firstLine) << text;
  EXPECT_EQ(heading.bytes.begin, analysed.structure.heading.bytes.begin) << text;
  EXPECT_EQ(heading.bytes.end, analysed.structure.heading.bytes.end) << text;
  return analysed;
}

// The blocks in a line: kinds, heading texts, what becomes of a frame, list depths with each
// item's line count, and after every paragraph line but the last how its break goes.
std::string Describe(const Analysed& analysed) {
  const Structure& s = analysed.structure;
  std::string out;
  for (const Block& block : s.blocks) {
    if (!out.empty()) out += ' ';
    switch (block.kind) {
      case BlockKind::Title:
        out += "title(" + block.text + ")";
        if (block.frame == FrameUse::Kept) out += ":kept";
        if (block.frame == FrameUse::Dropped) out += ":dropped";
        break;
      case BlockKind::Section:
        out += "section(" + block.text + ")";
        break;
      case BlockKind::Subsection:
        out += "sub(" + block.text + ")";
        break;
      case BlockKind::Declaration:
        out += "decl" + std::to_string(block.lineCount);
        break;
      case BlockKind::Layout:
        out += "layout" + std::to_string(block.lineCount);
        break;
      case BlockKind::Code:
        out += block.program ? "program" : "code";
        break;
      case BlockKind::Blank:
        out += "_";
        break;
      case BlockKind::List:
        out += block.links     ? "links["
               : block.ordered ? "ol" + std::to_string(block.start) + "["
                               : "list[";
        for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
          out += (i == block.firstItem ? "" : ",") + std::to_string(s.items[i].depth) + ":" +
                 std::to_string(s.items[i].lineCount);
        }
        out += "]";
        break;
      case BlockKind::Table:
        out += "table[";
        for (std::size_t r = block.firstRow; r < block.firstRow + block.rowCount; ++r) {
          const TableRow& row = s.rows[r];
          out += std::string(r == block.firstRow ? "" : "; ") + (row.header ? "h:" : "");
          for (std::size_t column = 0; column < block.columns; ++column) {
            if (column > 0) out += " | ";
            bool first = true;
            for (std::size_t p = row.firstPart; p < row.firstPart + row.partCount; ++p) {
              const CellPart& part = s.parts[p];
              if (part.column != column) continue;
              out += first ? "" : "";
              out += PlainText(analysed.topic, CodePage::Cp437(), part.bytes);
              first = false;
              out += part.after == LineBreak::Joins           ? "~"
                     : part.after == LineBreak::JoinsDirectly ? "^"
                                                              : "";
            }
          }
        }
        out += "]";
        break;
      case BlockKind::Paragraph:
        out += "para(";
        for (std::size_t l = block.firstLine; l + 1 < block.firstLine + block.lineCount; ++l) {
          const LineBreak after = s.lines[l].after;
          out += after == LineBreak::Stays ? '|' : after == LineBreak::Joins ? '~' : '^';
        }
        out += ")";
        break;
    }
  }
  return out;
}

TEST(Structure, ShapesOfText) {
  struct Row {
    std::string text;
    std::vector<std::uint16_t> links;
    std::string blocks;
  };
  const std::string a125(125, 'a');
  const std::vector<Row> rows = {
      // A box around the title alone goes; one that holds more, or a title in the first cell
      // of a one-row box, stays.
      {"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Name \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\nBody.\r\n",
       {},
       "title(Name):dropped para()"},
      {"\xC9\xCD\xCD\xDD CONTENTS \xDE\xCD\xCD\xBB\r\n\xBA Intro  \xBA\r\n\xC8\xCD\xCD\xBC\r\n",
       {},
       "title(CONTENTS):kept"},
      {"\xC9\xCD\xDD  TOP   OF \xDE\xCD\xBB\r\n\xC8\xCD\xCD\xCD\xBC\r\nText\r\n",
       {},
       "title(TOP OF):dropped para()"},
      {"\xDA\xC4\xC4\xBF\r\n\xB3 Name      \xBA 0   \xB3\r\n\xC0\xC4\xC4\xD9\r\n",
       {},
       "title(Name):kept"},
      // A title line with a link is the title, link and all.
      {"See \x02Ln\x02 now\r\nBody\r\n", {1}, "title(See Ln now) para()"},
      {"Name\r\n====\r\nBody\r\n", {}, "title(Name) para()"},
      {"Name\r\n-=\xC4\xDF\r\nBody\r\n", {}, "title(Name) para()"},
      // Sections between rules and over underlines; labels of their own line.
      {"Title\r\n\r\n\xDC\xDC\xDC\xDC\r\nParameters\r\n\xDF\xDF\xDF\xDF\r\nText\r\n",
       {},
       "title(Title) _ section(Parameters) para()"},
      {"T\r\nFirst\r\n\xDF\xDF\xDF\r\nx\r\n", {}, "title(T) section(First) para()"},
      {"T\r\nFirst\r\n \xC4\xC4\xC4\r\nx\r\n", {}, "title(T) section(First) para()"},
      {"T\r\nFirst\r\n\xCD\xCD\xCD\r\nx\r\n", {}, "title(T) section(First) para()"},
      {"T\r\n\r\nDeclaration:\r\n procedure Foo(X: Integer);\r\n\r\n See also:\r\n\x02"
       "Bar\x02 and the rest\r\nthe \x02"
       "Baz\x02 unit\r\n",
       {1, 1},
       "title(T) _ section(Declaration:) decl1 _ section(See also:) links[0:1,0:1]"},
      // Items with their continuation lines, nested by indentation.
      {"T\r\n\xFE One item\r\n  goes on\r\n  \xFE nested\r\n\xFE Two\r\n- Three\r\n",
       {},
       "title(T) list[0:2,1:1,0:1,0:1]"},
      // Lines of an item that each hold one link are items of their own, one level in.
      {"T\r\n\xFE See also:\r\n    \x02"
       "A\x02\r\n    \x02"
       "B\x02 here\r\n\xFE Use \x02"
       "C\x02 and\r\n    then more\r\n",
       {1, 1, 1},
       "title(T) list[0:1,1:1,1:1,0:2]"},
      {"T\r\n\r\nprocedure Draw(X, Y: Integer;\r\n  Color: Byte);\r\n\r\nType the name.\r\n",
       {},
       "title(T) _ decl2 _ para()"},
      // A declaration inside running text is running text.
      {"T\r\nWords go on\r\nvar X: Integer;\r\n", {}, "title(T) para(|)"},
      // Lines that each hold one link keep their break, whatever else they read as.
      {"T\r\nThe words of this line run on to the \x02"
       "A\x02\r\nvar \x02"
       "B\x02: Integer;\r\n",
       {1, 1},
       "title(T) para(|)"},
      // No wrapper of 30 columns or more breaks "with" off "these:": the line keeps its break.
      {"T\r\nWords go on with\r\nthese:\r\n\r\n   helpforge GUIDE.TPH\r\n",
       {},
       "title(T) para(|) _ layout1"},
      {"T\r\nName      Value\r\nFirst     1\r\n\xB3 x \xB3\r\n",
       {},
       "title(T) table[Name | Value; First | 1] layout1"},
      {"T\r\n 0    fine\r\n 1    not a help\r\n      file\r\nThen\r\n",
       {},
       "title(T) table[0 | fine; 1 | not a help~file] para()"},
      // Lines filled to the width join; those broken early keep their breaks.
      {"T\r\nThe quick brown fox jumps over the\r\nlazy dog and runs far away from\r\nhere.\r\n"
       "\r\nShort.\r\nAlso short.\r\n",
       {},
       "title(T) para(~~) _ para(|)"},
      {"T\r\nA well-\r\nknown word fills this line up to the end.\r\n", {}, "title(T) para(^)"},
      {"T\rone\r\rtwo\r\n", {}, "title(T) para() _ para()"},
      {a125 + " rest of line\r\nBody\r\n", {}, "title(" + std::string(120, 'a') + ") para(~)"},
      // A cut at a blank leaves no blank at the end of the title.
      {std::string(119, 'a') + "  rest\r\n", {}, "title(" + std::string(119, 'a') + ") para()"},
      {"T\r\n\x05"
       "begin end.\x05\r\nAfter\r\n",
       {},
       "title(T) code _ para()"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Describe(Analyse(row.text, row.links)), row.blocks) << row.text;
  }
}

// Heading levels never skip: a label with no section heading above it in its topic heads a
// section itself (so a writer's h3 never comes before an h2); under a section, between rules or
// underlined, a label is a sub-section. Labels before the first section stand side by side.
TEST(Structure, HeadingLevelsNeverSkip) {
  const std::string ruled = "\xDC\xDC\xDC\r\nUse\r\n\xDF\xDF\xDF\r\n";
  const std::string underlined = "First\r\n\xCD\xCD\xCD\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Right under the title, alone or with others side by side, with text before it.
      {"T\r\nNote:\r\nx\r\n", "title(T) section(Note:) para()"},
      {"T\r\nNote:\r\nx\r\n\r\nSee also:\r\ny\r\n",
       "title(T) section(Note:) para() _ section(See also:) para()"},
      {"T\r\nSome text here.\r\n\r\nNote:\r\nx\r\n", "title(T) para() _ section(Note:) para()"},
      // Under a section, however it is drawn, a label stays a sub-section.
      {"T\r\n" + ruled + "x\r\n\r\nNote:\r\ny\r\n",
       "title(T) section(Use) para() _ sub(Note:) para()"},
      {"T\r\n" + underlined + "x\r\n\r\nNote:\r\ny\r\n",
       "title(T) section(First) para() _ sub(Note:) para()"},
      // Before the first section a section, after it a sub-section.
      {"T\r\nNote:\r\nx\r\n" + ruled + "y\r\n\r\nSee also:\r\nz\r\n",
       "title(T) section(Note:) para() section(Use) para() _ sub(See also:) para()"},
      // A declaration after a promoted label still goes with it.
      {"T\r\nDeclaration:\r\nprocedure Foo(X: Integer);\r\n",
       "title(T) section(Declaration:) decl1"},
  };
  for (const auto& [text, blocks] : cases) {
    EXPECT_EQ(Describe(Analyse(text)), blocks) << text;
  }
}

// A paragraph's lines join where the author's wrapper broke them: where the next line's first
// word would not have fitted within the widest running line of the stretch between two headings
// (at least 30 columns), and the line is longer than half that width.
TEST(Structure, ParagraphsAtTheirOwnWidth) {
  const std::string narrow =  // wrapped at 44 columns
      "The panel lists every open file with its\r\nsize and the time it was saved. When the\r\n"
      "panel has the focus, the chosen file is\r\ndrawn in the selection colour.\r\n";
  const std::string wide =  // wrapped at 80 columns
      "A help text wrapped for the full screen fills its lines up to the last column,\r\n"
      "so that each line but the last of a paragraph runs on into the next one, as\r\nhere.\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"T\r\n" + narrow, "title(T) para(~~~)"},
      // A wide line in another stretch leaves this one its own width; within one stretch the
      // widest line counts, so narrow text after wide text keeps its breaks.
      {"T\r\n" + wide + "\r\nDetails:\r\n" + narrow,
       "title(T) para(~~) _ section(Details:) para(~~~)"},
      {"T\r\n" + wide + "\r\n" + narrow, "title(T) para(~~) _ para(|||)"},
      {"T\r\n\xDC\xDC\r\nUse\r\n\xDF\xDF\r\n" + narrow + "\r\n" + wide,
       "title(T) section(Use) para(|||) _ para(~~)"},
      // At 80 columns: filled lines join, lines broken early keep their breaks.
      {"T\r\n" + wide +
           "This line of sixty columns or so was broken by its author here\r\nfor a reason.\r\n"
           "A line broken early\r\nkeeps its break.\r\n",
       "title(T) para(~~||||)"},
      // Short sentences and names stay lines, under wrapped text or alone: a line of half the
      // width or less keeps its break before however long a word, and short lines are measured
      // at 30 columns, not at their own width.
      {"T\r\nThe panel lists every open file with its\r\nsize and the time it was saved.\r\n"
       "Press F2 to save it.\r\nPress F3 to load one.\r\n",
       "title(T) para(~||)"},
      {"T\r\nOpens the file.\r\nSaves it.\r\nCloses the window.\r\n", "title(T) para(||)"},
      {"T\r\nTDesk\r\nTDesk.MakeStatusBar\r\nTPane\r\n", "title(T) para(||)"},
      {"T\r\nPress the key to\r\nsave it now\r\n", "title(T) para(|)"},
      // A line of one link and a word broken at its hyphen are not measured.
      {"T\r\nA well-\r\nknown word.\r\n", "title(T) para(^)"},
  };
  for (const auto& [text, blocks] : cases) {
    EXPECT_EQ(Describe(Analyse(text)), blocks) << text;
  }
}

// Shapes of real screens that are no layout and no title: bars of a menu command's path between
// words, blanks a typist doubled, pictures of the screen, a whole program, a first line that
// runs on as a sentence, a half-block rule over the title. Each with a case against it.
TEST(Structure, ShapesOfRealScreens) {
  const std::string narrow =  // wrapped at 44 columns, a menu path inside
      "The panel lists every open file with its\r\nsize. Choose Tools\xB3Options to set the\r\n"
      "colours the panel is drawn with.\r\n";
  const std::string program = "uses Crt;\r\nvar I: Integer;\r\nbegin\r\n  WriteLn(I);\r\nend.\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      // A bar between words is a word of the text, in a paragraph or a section's heading; bars
      // that line up with those of the row above or below are columns.
      {"T\r\nChoose Tools\xB3Options to change it.\r\n", "title(T) para()"},
      {"T\r\n" + narrow, "title(T) para(~~)"},
      {"T\r\nFile \xB3 Open\r\n\xCD\xCD\xCD\r\nx\r\n",
       "title(T) section(File \xE2\x94\x82 Open) para()"},
      {"T\r\nKey \xB3 Value\r\nF1  \xB3 Help\r\n", "title(T) layout2"},
      {"T\r\nx \xB3 \xB3 y\r\n", "title(T) layout1"},
      // Two or three blanks inside a sentence are no columns; four are, and so are two that end
      // in the column where the row next to them has two ending.
      {"T\r\nUse the  Exit  procedure, or   Halt, to leave.\r\n", "title(T) para()"},
      {"T\r\nF1    Help\r\n", "title(T) layout1"},
      {"T\r\nF1  Help\r\nF2  Save\r\n", "title(T) table[F1 | Help; F2 | Save]"},
      // A picture is never the title: a list box whose rows within are empty, a dialog with
      // controls. A box around the title, or one that holds more, still is.
      {"\xDA\xC4Name\xC4\xC4Size\xC4\xBF\r\n\xB3          "
       "\xB3\r\n\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
       "\xC4\xC4\xD9\r\nThe list of files.\r\n",
       "layout3 title(The list of files.)"},
      {"\xC9\xCD Options \xCD\xBB\r\n\xBA [X] Backup \xBA\r\n\xBA [ OK ]     "
       "\xBA\r\n\xC8\xCD\xCD\xBC\r\n"
       "\r\nSets the options.\r\n",
       "layout4 _ title(Sets the options.)"},
      {"\xC9\xCD Open \xCD\xBB\r\n\xBA ( ) Read \xBA\r\n\xC8\xCD\xCD\xBC\r\n", "layout3"},
      {"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Name \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\nBody.\r\n",
       "title(Name):dropped para()"},
      // A whole program or unit, with or without a title over it, is one block of code; one with
      // a link, or without its `end.`, is not.
      {"{DEMO.PAS}\r\n" + program, "program"},
      {"Example\r\n\r\nprogram Demo;\r\n" + program + "\r\n", "title(Example) _ program _"},
      {"(* KEYS.PAS *)\r\nunit Keys;\r\ninterface\r\nimplementation\r\nend.\r\n", "program"},
      {"T\r\n\r\nprogram Demo;\r\nuses Crt;\r\nbegin\r\n", "title(T) _ para(||)"},
      // A first line that runs on into the next is the start of a paragraph; a title over text
      // that starts with a small letter stays a title where the paragraph is wider.
      {"The panel lists every open file with its\r\nsize and the time it was saved. When the\r\n"
       "panel has the focus, it is drawn.\r\n",
       "para(~~)"},
      {"Division durch Null (Laufzeitfehler 200)\r\nwird gemeldet, wenn ein Programm eine Zahl "
       "durch null teilt,\r\nganz gleich wie.\r\n",
       "title(Division durch Null (Laufzeitfehler 200)) para(~)"},
      {"TQueue.Walk method\r\ncalls Action for each item.\r\n", "title(TQueue.Walk method) para()"},
      // A half-block rule right above the title goes with it, as its underline does.
      {"\xDC\xDC\xDC\xDC\r\nName\r\n\xDF\xDF\xDF\xDF\r\nBody\r\n", "title(Name) para()"},
      {"\xDC\xDC\xDC\xDC\r\n\r\nName\r\nBody\r\n", "layout1 _ title(Name) para()"},
  };
  for (const auto& [text, blocks] : cases) {
    EXPECT_EQ(Describe(Analyse(text)), blocks) << text;
  }
}

// Tables of both kinds: a grid with bars between its columns and a rule under its header, and
// columns aligned by blanks, a cell's overflow on the next lines joining it; and the shapes that
// stay layout however much they look like one.
TEST(Structure, Tables) {
  const std::string grid =
      " Key       \xB3 With the mouse       \xB3 What it does\r\n"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\r\n"
      " Ctrl+K    \xB3 Click the K button   \xB3 Marks the current\r\n"
      "           \xB3 in the frame         \xB3 line\r\n"
      " Ctrl+U    \xB3 Click U              \xB3 Undoes the last edit\r\n";
  const std::string framed =
      "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\r\n\xB3 No \xB3 Text \xB3\r\n"
      "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4\r\n\xB3 2  \xB3 \x02Gone\x02 \xB3\r\n"
      "\xB3 3  \xB3 Bad  \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9\r\n";
  const std::string aligned =
      "  Trim        Function   Removes the blanks around a\r\n"
      "                         string.\r\n"
      "  Pad         Function   Fills a string to a length.\r\n";
  const std::vector<std::tuple<std::string, std::vector<std::uint16_t>, std::string>> cases = {
      {"T\r\n" + grid,
       {},
       "title(T) table[h:Key | With the mouse | What it does; Ctrl+K | Click the K button~in the "
       "frame | Marks the current~line; Ctrl+U | Click U | Undoes the last edit]"},
      // The frame's bars and rules are drawing; a link stays in its cell.
      {"T\r\n" + framed, {1}, "title(T) table[h:No | Text; 2 | Gone; 3 | Bad]"},
      {"T\r\n" + aligned,
       {},
       "title(T) table[Trim | Function | Removes the blanks around a~string.; Pad | Function | "
       "Fills a string to a length.]"},
      {"T\r\nName    Kind\r\n\xC4\xC4\xC4\xC4    \xC4\xC4\xC4\xC4\r\nTrim    Function\r\n"
       "Pad     Function\r\n",
       {},
       "title(T) table[h:Name | Kind; Trim | Function; Pad | Function]"},
      // Against: one row; a grid with no rule under a header; code with aligned comments; a
      // picture of a dialog; an inheritance diagram; a box around one line.
      {"T\r\nName      Value\r\n\r\nText.\r\n", {}, "title(T) layout1 _ para()"},
      {"T\r\n Key \xB3 Does\r\n F1  \xB3 Help\r\n F2  \xB3 Save\r\n", {}, "title(T) layout3"},
      {"T\r\n\r\n  X := 1;      { the first }\r\n  Y := X;      { the second }\r\n",
       {},
       "title(T) _ layout2"},
      {"T\r\n\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n\xBA [X] One \xBA Two \xBA\r\n"
       "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6\r\n\xBA [ ] Six \xBA Ten \xBA\r\n"
       "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n",
       {},
       "title(T) layout5"},
      {"T\r\nTThing\r\n  \xC3\xC4TPanel\r\n  \xB3  \xC0\xC4TPane\r\n  \xC0\xC4TQueue\r\n",
       {},
       "title(T) para() layout3"},
      {"T\r\n\r\n\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 Hi \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\n",
       {},
       "title(T) _ layout3"},
  };
  for (const auto& [text, links, blocks] : cases) {
    EXPECT_EQ(Describe(Analyse(text, links)), blocks) << text;
  }
}

// Items numbered in sequence are an ordered list from their first number, with continuation lines
// and nested items as bulleted lists have; a lone number, or numbers out of sequence, stay text.
TEST(Structure, NumberedLists) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"T\r\n1. Open the file.\r\n2. Save it\r\n   under a new name.\r\n3) Close it.\r\n",
       "title(T) ol1[0:1,0:2,0:1]"},
      {"T\r\nSteps to take\r\n4. Open\r\n5. Save\r\n", "title(T) para() ol4[0:1,0:1]"},
      {"T\r\n1. Open\r\n   \xFE a file\r\n   \xFE a window\r\n2. Close\r\n",
       "title(T) ol1[0:1,1:1,1:1,0:1]"},
      {"T\r\n\r\n   1. Set in\r\n   2. As well\r\n", "title(T) _ ol1[0:1,0:1]"},
      {"T\r\nThe year was over. In\r\n2. Auflage it says so.\r\n", "title(T) para(|)"},
      {"T\r\n1. One\r\n3. Three\r\n", "title(T) para(|)"},
  };
  for (const auto& [text, blocks] : cases) {
    EXPECT_EQ(Describe(Analyse(text)), blocks) << text;
  }
}

// What a text with no title block is called, and the bytes a writer leaves out with the title.
TEST(Structure, TheHeadingOfATextThatOpensOtherwise) {
  const std::string wide =
      "A help text wrapped for the full screen fills its lines up to the last column,\r\n"
      "so that each line but the last runs on into the next one.\r\n";
  const std::vector<std::pair<std::string, std::string>> texts = {
      {wide, "A help text wrapped for the full screen fills its lines up\xE2\x80\xA6"},
      {"{ DEMO.PAS }\r\nbegin\r\nend.\r\n", "DEMO.PAS"},
      {"program Demo;\r\nbegin\r\nend.\r\n", "program Demo;"},
  };
  for (const auto& [text, heading] : texts) {
    const Analysed analysed = Analyse(text);
    EXPECT_EQ(analysed.structure.heading.text, heading) << text;
    EXPECT_TRUE(analysed.structure.heading.bytes.Empty()) << text;
  }
  const Analysed ruled = Analyse("\r\n\xDC\xDC\xDC\r\nName\r\n\xDF\xDF\xDF\r\nBody\r\n");
  EXPECT_EQ(ruled.structure.heading.bytes.begin, 2u);
  EXPECT_EQ(ruled.structure.heading.bytes.end, 18u);
  const Structure& s = ruled.structure;
  const Block& title = s.blocks[1];
  ASSERT_EQ(title.lineCount, 3u);
  EXPECT_TRUE(s.lines[title.firstLine].drawn);
  EXPECT_FALSE(s.lines[title.firstLine + 1].drawn);
  EXPECT_TRUE(s.lines[title.firstLine + 2].drawn);
}

TEST(Structure, TheBytesAWriterNeeds) {
  // The title's range holds its link markers, so the link stays with it.
  const Analysed linked = Analyse("See \x02Ln\x02 now\r\nBody\r\n", {1});
  const Block& title = linked.structure.blocks.front();
  EXPECT_EQ(linked.topic.text.substr(title.heading.begin, title.heading.end - title.heading.begin),
            "See \x02Ln\x02 now");
  EXPECT_EQ(title.id, "see-ln-now");

  // The rest of an over-long heading line is the body's first line.
  const Analysed cut = Analyse(std::string(125, 'a') + " rest\r\nBody\r\n");
  const Block& body = cut.structure.blocks[1];
  EXPECT_EQ(PlainText(cut.topic, CodePage::Cp437(), body.bytes), "aaaaa rest\nBody\n");

  // Frame lines are marked as such; a lone CR ends a line.
  const Analysed boxed = Analyse("\xDA\xC4\xBF\r\n\xB3 N \xB3\r\n\xC0\xC4\xD9\rx\r\n");
  const Structure& s = boxed.structure;
  ASSERT_EQ(s.blocks.front().lineCount, 3u);
  for (std::size_t l = 0; l < 3; ++l)
    EXPECT_TRUE(s.lines[l].drawn);
  EXPECT_EQ(
      boxed.topic.text.substr(s.lines[2].bytes.begin, s.lines[2].next - s.lines[2].bytes.begin),
      "\xC0\xC4\xD9\r");

  // Ids stay unique within a topic; a bullet is its sign.
  const Analysed twice = Analyse("Notes\r\n\r\nNotes:\r\nx\r\n\r\nNotes:\r\ny\r\n\xFE z\r\n");
  std::vector<std::string> ids;
  for (const Block& block : twice.structure.blocks) {
    if (!block.id.empty()) ids.push_back(block.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"notes", "notes-2", "notes-3"}));
  const ListItem& item = twice.structure.items.front();
  EXPECT_EQ(twice.topic.text.substr(item.bullet.begin, item.bullet.end - item.bullet.begin),
            "\xFE");
}

// The heading is the title: a menu path whole, the first cell of a row of cells alone.
TEST(Structure, TheHeadingIsTheTitle) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"\r\n  Writeln\r\n  ===\r\n", "Writeln"},
      {" \xC9\xCD\xDD  CONTENTS   OF \xDE\xCD\xBB\r\n\xC8\xCD\xBC\r\n", "CONTENTS OF"},
      {"\x05program X;\x05\r\nAbout X", "About X"},
      {std::string(130, 'x'), std::string(120, 'x')},
      {std::string(119, 'x') + " y", std::string(119, 'x')},
      {"\xDB\xDB\r\n", ""},
      // A menu command's path is one title, bars and all.
      {"File\xB3Open\r\nOpens a file.\r\n", "File\xE2\x94\x82Open"},
      {"Options \xB3 Linker \xB3 Map\r\n", "Options \xE2\x94\x82 Linker \xE2\x94\x82 Map"},
      {"\xB3 Name  \xBA 0 \xB3\r\n", "Name"},
  };
  for (const auto& [text, title] : texts) {
    const Analysed analysed = Analyse(text);
    EXPECT_EQ(analysed.structure.heading.text, title) << text;
  }
}

// Over random texts the blocks follow each other from the first byte to the last, and their
// lines from the block's start to its end, code examples apart; every piece is in one block.
TEST(Structure, BlocksCoverEveryByteOnceInOrder) {
  std::mt19937 random(7);
  const std::string signs = "ab Z:;-\xFE\xDC\xDF\xC4\xCD\xB3\xDA\x02\x05\x14(=";
  for (int round = 0; round < 150; ++round) {
    std::string text;
    const std::size_t length = random() % 300;
    std::size_t links = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t pick = random() % (signs.size() + 6);
      if (pick < signs.size()) {
        text += signs[pick];
        links += signs[pick] == '\x02';
      } else {
        text += pick == signs.size() ? "\r" : pick < signs.size() + 3 ? "\r\n" : " ";
      }
    }
    const Analysed analysed = Analyse(text, std::vector<std::uint16_t>(links, 1));
    const Structure& s = analysed.structure;
    SCOPED_TRACE(text);
    std::uint32_t at = 0;
    std::size_t pieces = 0;
    for (const Block& block : s.blocks) {
      ASSERT_EQ(block.bytes.begin, at);
      ASSERT_LT(block.bytes.begin, block.bytes.end);
      std::uint32_t line = block.bytes.begin;
      for (std::size_t l = block.firstLine; l < block.firstLine + block.lineCount; ++l) {
        ASSERT_EQ(s.lines[l].bytes.begin, line);
        ASSERT_LE(s.lines[l].bytes.end, s.lines[l].next);
        line = s.lines[l].next;
      }
      if (block.kind != BlockKind::Code) {
        EXPECT_EQ(line, block.bytes.end);
      }
      EXPECT_EQ(block.firstPiece, pieces);
      pieces += block.pieceCount;
      at = block.bytes.end;
    }
    EXPECT_EQ(at, analysed.topic.text.size());
    EXPECT_EQ(pieces, analysed.topic.pieces.size());
  }
}

}  // namespace
}  // namespace helpforge::document
