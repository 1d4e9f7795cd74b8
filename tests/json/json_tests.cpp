// The JSON export: valid against the committed schema for a real validator (python3-jsonschema),
// strict UTF-8 whatever bytes the help file holds, the same bytes on standard output as in a
// file, and a document that says what the help file says: shared texts once, links and who
// links where, code examples with their exact text and tokens.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "builder/german_helpfile.h"
#include "builder/hostile_helpfile.h"
#include "builder/screen_shapes.h"
#include "codepage/codepage.h"
#include "driver/driver.h"
#include "fileio/memory_platform.h"
#include "helpfile/opened_document.h"
#include "json/json.h"
#include "testsupport/child_process.h"
#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"
#include "writing/shared.h"
#include "writing/written.h"

namespace helpforge {
namespace {

using nlohmann::json;
using tph::HelpFileBuilder;
using tph::TopicAt;

// The document as the JSON writer writes it, in one pass over whole topics: its one file.
std::string Convert(const tph::Bytes& bytes, const std::string& language = {}) {
  const written::Output run =
      written::Write(bytes, {writing::TopicOrder::OnePass, document::TopicReading::WholeTopics},
                     [&](const document::HelpFile& file, output::Sink& sink) {
                       return helpforge::json::MakeWriter(file, sink, {.language = language});
                     });
  EXPECT_TRUE(run.opened);
  EXPECT_EQ(run.files.size(), 1U);
  return run.files.empty() ? std::string() : run.files.begin()->second;
}

struct Export {
  int code = 0;
  std::string document;  // the file's bytes, or standard output's with "-o -"
  std::string console;
  std::string errors;
};

// A whole run in memory, for what the run decides: where the document goes, what is told, the
// options that reach it.
Export RunJson(const tph::Bytes& bytes, const std::string& output = "out.json",
               const std::vector<std::string>& more = {}) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", bytes);
  std::vector<std::string> arguments = {"-f", "json", "-o", output};
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.push_back("GUIDE.TPH");
  Export run;
  run.code = RunHelpForge(platform, arguments).exitCode;
  run.console = platform.ConsoleText();
  run.errors = platform.ErrorText();
  run.document = output == "-" ? run.console : platform.FileText(output);
  return run;
}

tph::Bytes Example() {
  return tph::ToBytes(ReadFile(HELPFORGE_EXAMPLE));
}

// Two topics share one text block; the first links to the second, to a topic without text and
// past its targets; a code example; a group in the index.
tph::Bytes Sharing() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(0), -1});
  file.Index({{"Alpha", 0}, {"Beta", 1}, {"Beta", 2}, {"Gone", 3}});
  file.Tags({{0, "Sharing"}, {2, "Also"}});
  file.AddTopic(
      "Shared\r\n\x02One\x02 \x02none\x02 \x02past\x02 \x14it\x14\r\n\x05"
      "begin x := 1 end;\x05\r\n",
      {1, 3});
  file.AddTopic("One\r\nSee \x02shared\x02.\r\n", {2});
  return file.Build();
}

// `document` validates against the schema.
void ExpectValid(const std::string& document) {
  ScratchDirectory scratch;
  scratch.Write("document.json", std::vector<std::uint8_t>(document.begin(), document.end()));
  const ChildRun validator = RunExecutable(
      "/usr/bin/python3", scratch.Path(),
      {HELPFORGE_VALIDATE, HELPFORGE_SCHEMA, (scratch.Path() / "document.json").string()});
  EXPECT_EQ(validator.code, 0) << validator.console << validator.errors;
}

TEST(JsonExport, ExampleAndHostileFilesValidateAgainstTheSchema) {
  ScratchDirectory scratch;
  std::vector<std::string> arguments = {HELPFORGE_VALIDATE, HELPFORGE_SCHEMA};
  struct Input {
    std::string name;
    tph::Bytes bytes;
    std::string language;
  };
  const std::vector<Input> files = {{"example.json", Example(), {}},
                                    {"hostile.json", tph::HostileHelpFile(), {}},
                                    {"sharing.json", Sharing(), {}},
                                    {"german.json", tph::GermanHelpFile(), {}},
                                    {"tagged.json", Sharing(), "sr-Latn-RS"}};
  for (const auto& [name, bytes, language] : files) {
    SCOPED_TRACE(name);
    const std::string document = Convert(bytes, language);
    scratch.Write(name, std::vector<std::uint8_t>(document.begin(), document.end()));
    arguments.push_back((scratch.Path() / name).string());
  }
  const ChildRun validator = RunExecutable("/usr/bin/python3", scratch.Path(), arguments);
  EXPECT_EQ(validator.code, 0) << validator.console << validator.errors;
}

// The shapes of real screens that read as text, in one help file: each text's blocks by kind (a
// code block with whether markers made it), each topic's heading, and the document valid
// against the schema.
TEST(JsonExport, ScreenShapesAsBlocksAndHeadings) {
  const std::map<std::string_view, std::pair<std::string, std::string>> expected = {
      {"menu path in a sentence", {"title blank paragraph", "Menus"}},
      {"menu path as the title", {"title blank paragraph", "Tools\xE2\x94\x82Options"}},
      {"menu path as a section", {"title section paragraph", "Menus"}},
      {"bars that line up", {"title blank layout", "Keys"}},
      {"blanks doubled", {"title blank paragraph", "Leaving"}},
      {"emphasis padded", {"title blank paragraph", "Halting"}},
      {"columns of two blanks", {"title blank table", "Keys"}},
      {"list box picture", {"layout title blank paragraph", "The file list"}},
      {"dialog picture", {"layout blank title blank paragraph", "The Open dialog"}},
      {"title box", {"title paragraph", "Name"}},
      {"program", {"code:unmarked", "DEMO.PAS"}},
      {"program under a title", {"title blank code:unmarked", "Example"}},
      {"program unfinished", {"title blank paragraph", "Example"}},
      {"first line runs on", {"paragraph", "The panel lists every open file with its"}},
      {"title over a small letter",
       {"title paragraph", "Division durch Null (Laufzeitfehler 200)"}},
      {"half-block rule over the title", {"title paragraph", "Rules"}},
      {"label under the title", {"title section paragraph", "Notes"}},
      {"narrow paragraph beside a wide one",
       {"title blank paragraph blank section paragraph", "Panel"}},
  };
  const std::string written = Convert(tph::ScreenShapesHelpFile());
  const json document = json::parse(written);
  const std::vector<tph::ScreenShape> shapes = tph::ScreenShapes();
  for (std::size_t topic = 0; topic < shapes.size(); ++topic) {
    std::string kinds;
    for (const json& block : document["texts"][topic]["blocks"]) {
      kinds += (kinds.empty() ? "" : " ") + block["kind"].get<std::string>();
      if (block["kind"] == "code") kinds += block["marked"].get<bool>() ? ":marked" : ":unmarked";
    }
    const auto& [blocks, heading] = expected.at(shapes[topic].name);
    EXPECT_EQ(kinds, blocks) << shapes[topic].name;
    EXPECT_EQ(document["topics"][topic]["heading"], heading) << shapes[topic].name;
  }
  // A program is one code piece of its exact text, tokens and all.
  const json& program = document["texts"][10]["blocks"][0]["pieces"];
  ASSERT_EQ(program.size(), 1U);
  EXPECT_EQ(program[0]["type"], "code");
  EXPECT_TRUE(program[0]["text"].get<std::string>().starts_with("{DEMO.PAS}\r\nuses Crt;"));
  EXPECT_EQ(program[0]["tokens"][0]["class"], "comment");

  ExpectValid(written);
}

// The language comes last, as the facts tell it once every text is read, unless the writer is
// given one (--lang).
TEST(JsonExport, TheLanguageEndsTheDocument) {
  const std::vector<std::tuple<tph::Bytes, std::string, std::string>> rows = {
      {tph::GermanHelpFile(), {}, "de"},
      {Sharing(), {}, "en"},
      {tph::GermanHelpFile(), "pt-BR", "pt-BR"},
  };
  for (const auto& [bytes, given, language] : rows) {
    const std::string document = Convert(bytes, given);
    EXPECT_TRUE(document.ends_with(",\"language\":\"" + language + "\"}\n")) << language;
    EXPECT_EQ(json::parse(document)["language"], language);
  }
}

// The run hands the writer the language --lang names, in the case tags are written in.
TEST(JsonExport, TheRunGivesTheWriterItsLanguage) {
  const Export run = RunJson(tph::GermanHelpFile(), "out.json", {"--lang", "pt-br"});
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.document, Convert(tph::GermanHelpFile(), "pt-BR"));
}

// Every string, whatever bytes stood there, is strict UTF-8 (the library's parser throws on
// anything else) and is the help file's text decoded through the code page.
TEST(JsonExport, EveryByteBecomesUtf8) {
  const std::string written = Convert(tph::HostileHelpFile());
  const json document = json::parse(written);
  const json& every = document["texts"][1]["pieces"][0]["text"];
  std::string bytes = "Every byte:\r\n";
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 1 || byte == 2 || byte == 5 || byte == 20 || byte == '\r' || byte == '\n') continue;
    bytes += static_cast<char>(byte);
  }
  bytes += "\r\nEscape \x1B[2J\x1B]0;title\x07 end.\r\n";
  EXPECT_EQ(every.get<std::string>(), CodePage::Cp437().ToUtf8(bytes));
  EXPECT_EQ(written.find('\x1B'), std::string::npos);
  EXPECT_EQ(document["index"]["entries"][7]["keyword"], CodePage::Cp437().ToUtf8("`b` \x1B[31m"));
  EXPECT_EQ(document["index"]["entries"][3]["keyword"], "__proto__");
}

TEST(JsonExport, ACodePageDecodesTheText) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0)});
  file.AddTopic("\xE4\xF6\r\n");
  const Export run = RunJson(file.Build(), "out.json", {"--codepage", "ISO-8859-1"});
  ASSERT_EQ(run.code, 0) << run.errors;
  const json document = json::parse(run.document);
  EXPECT_EQ(document["codePage"], "ISO-8859-1");
  EXPECT_EQ(document["texts"][0]["pieces"][0]["text"], "\u00E4\u00F6\r\n");
}

TEST(JsonExport, StandardOutputGetsTheFileBytesAndNothingElse) {
  for (const tph::Bytes& bytes : {Example(), tph::HostileHelpFile(), Sharing()}) {
    const Export file = RunJson(bytes);
    const Export console = RunJson(bytes, "-");
    ASSERT_EQ(console.code, 0);
    EXPECT_EQ(file.console, "");
    EXPECT_EQ(console.document, file.document);
    EXPECT_EQ(console.errors, "helpforge: wrote " +
                                  std::to_string(json::parse(file.document)["topics"].size()) +
                                  " topics as JSON to standard output\n");
  }
}

// The real program's standard output, as a script would read it through a pipe or file.
TEST(JsonExport, TheProgramWritesTheSameBytesToStandardOutput) {
  ScratchDirectory scratch;
  scratch.Write("GUIDE.TPH", Example());
  const ChildRun toFile =
      RunExecutable(HELPFORGE_EXECUTABLE, scratch.Path(), {"-q", "-f", "json", "GUIDE.TPH"});
  ASSERT_EQ(toFile.code, 0) << toFile.errors;
  const ChildRun toConsole = RunExecutable(HELPFORGE_EXECUTABLE, scratch.Path(),
                                           {"-q", "-f", "json", "-o", "-", "GUIDE.TPH"});
  ASSERT_EQ(toConsole.code, 0) << toConsole.errors;
  EXPECT_EQ(toConsole.console, scratch.Read("GUIDE.json"));
  EXPECT_EQ(toConsole.errors, "");
}

// The text of a list of pieces, links and italics opened, code examples as their exact text.
std::string PiecesText(const json& pieces, int depth = 0) {
  std::string text;
  for (const json& piece : pieces) {
    if (piece.contains("pieces")) {
      EXPECT_LT(depth, 2) << "links never nest, italics never hold italics";
      text += PiecesText(piece["pieces"], depth + 1);
    } else {
      text += piece["text"].get<std::string>();
    }
  }
  return text;
}

// Texts drawn at random (a fixed seed) from signs, line ends, bytes beyond ASCII and the link,
// italic and code markers: every document validates, and its pieces hold the whole text.
TEST(JsonExport, RandomTextsValidateAndKeepTheirText) {
  std::mt19937 random(7);
  const std::string signs = "\"\\{}[]:,a0 \t\x02\x02\x14\x05\x1B\x7F\x82\xC4\xFF";
  ScratchDirectory scratch;
  std::vector<std::string> arguments = {HELPFORGE_VALIDATE, HELPFORGE_SCHEMA};
  for (int file = 0; file < 40; ++file) {
    std::string text;
    const std::size_t length = 10 + random() % 300;
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t pick = random() % (signs.size() + 1);
      text += pick < signs.size() ? std::string(1, signs[pick]) : "\r\n";
    }
    HelpFileBuilder builder;
    builder.Compression();
    builder.Context({TopicAt(0), -1});
    builder.Index({{text.substr(0, 10), 0}});
    builder.AddTopic(text, {0, 1});
    const std::string written = Convert(builder.Build());
    const json document = json::parse(written);

    std::string expected;  // the text as the model walks it
    {
      OpenedDocument opened(builder.Build());
      ASSERT_TRUE(opened.opened);
      const document::HelpFile& help = opened.file;
      const document::Topic& topic = opened.reader.ReadTopic(0);
      struct Flat final : writing::TopicVisitor {
        Flat(const document::Topic& t, std::string& out) : topic(t), text(out) {}
        void Text(std::string_view bytes) override { CodePage::Cp437().AppendUtf8(text, bytes); }
        void LinkOpen(writing::LinkKind, std::uint16_t) override {}
        void LinkClose() override {}
        void ItalicOpen() override {}
        void ItalicClose() override {}
        void Code(const document::CodeExample& example) override {
          CodePage::Cp437().AppendUtf8(text, topic.ExactText(example));
        }
        const document::Topic& topic;
        std::string& text;
      } flat(topic, expected);
      writing::WalkTopic(help, topic, document::Heading{}, flat);
    }
    EXPECT_EQ(PiecesText(document["texts"][0]["pieces"]), expected) << file;
    const std::string name = "random" + std::to_string(file) + ".json";
    scratch.Write(name, std::vector<std::uint8_t>(written.begin(), written.end()));
    arguments.push_back((scratch.Path() / name).string());
  }
  const ChildRun validator = RunExecutable("/usr/bin/python3", scratch.Path(), arguments);
  EXPECT_EQ(validator.code, 0) << validator.console << validator.errors;
}

// A block as a line: its kind; a table's rows with their cells' text, a list's items with their
// depth and bullet.
std::string DescribeBlock(const json& block) {
  std::string out = block["kind"];
  if (block["kind"] == "table") {
    out += "[";
    for (const json& row : block["rows"]) {
      if (out.back() != '[') out += "; ";
      if (row["header"].get<bool>()) out += "h:";
      for (std::size_t k = 0; k < row["cells"].size(); ++k)
        out += (k == 0 ? "" : " | ") + PiecesText(row["cells"][k]["pieces"]);
    }
    out += "]";
  }
  if (block["kind"] == "list") {
    if (block["ordered"].get<bool>())
      out += "(from " + std::to_string(block["start"].get<int>()) + ")";
    out += "[";
    for (const json& item : block["items"])
      out += (out.back() == '[' ? "" : ", ") + std::to_string(item["depth"].get<int>()) + ":" +
             item["bullet"].get<std::string>();
    out += "]";
  }
  return out;
}

// Tables and numbered lists, in one help file: rows of cells with their text joined, header rows,
// ordered lists with their first number; the shapes against them stay what they were. The
// document validates against the schema.
TEST(JsonExport, TablesAndNumberedLists) {
  const std::map<std::string_view, std::string> expected = {
      {"grid",
       "title blank table[h:Key | With the mouse | What it does; Ctrl+K | Click the K button in "
       "the "
       "frame | Marks the current line; Ctrl+U | Click U | Undoes the last edit]"},
      {"grid in a frame", "title table[h:No | Text; 2 | Gone; 3 | Bad]"},
      {"aligned columns",
       "title blank table[Trim | Function | Removes the blanks around a string.; Pad | Function | "
       "Fills a string to a length.]"},
      {"aligned under an underline",
       "title blank table[h:Name | Kind; Trim | Function; Pad | Function]"},
      {"wide grid",
       "title blank table[h:Code | Name of the error | Where it is reported | What to do about it; "
       "150 | Disk is write-protected | When a file is written | Remove the write protection; 152 "
       "| "
       "Drive not ready | When a drive is read | Close the drive's door]"},
      {"pipe in a cell", "title blank table[Sign | Means; a|b | either; a&b | both]"},
      {"code with aligned comments", "title blank layout"},
      {"grid without a rule", "title blank layout"},
      {"numbered list",
       "title blank list(from 1)[0:1., 0:2., 1:\xE2\x96\xA0, 1:\xE2\x96\xA0, 0:3)]"},
      {"numbers out of sequence", "title blank paragraph"},
  };
  const std::string written = Convert(tph::TableShapesHelpFile());
  const json document = json::parse(written);
  const std::vector<tph::ScreenShape> shapes = tph::TableShapes();
  for (std::size_t topic = 0; topic < shapes.size(); ++topic) {
    std::string blocks;
    for (const json& block : document["texts"][topic]["blocks"])
      blocks += (blocks.empty() ? "" : " ") + DescribeBlock(block);
    EXPECT_EQ(blocks, expected.at(shapes[topic].name)) << shapes[topic].name;
  }
  // A link in a cell stays a link.
  const json& cell = document["texts"][0]["blocks"][2]["rows"][2]["cells"][1]["pieces"];
  ASSERT_EQ(cell.size(), 2U);
  EXPECT_EQ(cell[1]["type"], "link");

  ExpectValid(written);
}

// Runs of plain text with one byte that needs an escape or a character beyond ASCII at every
// place of three words: the escaping that takes eight plain bytes at once misses none of them.
TEST(JsonExport, EveryPlaceOfARunEscapesItsByte) {
  const std::string specials = "\"\\\x7F\x1B\x1F\t\x80\x82\xFF";
  std::vector<std::string> texts;
  for (const char special : specials) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text = "abcdefghijklmnopqrstuvwxyz";
      text[at] = special;
      texts.push_back(text);
    }
  }
  HelpFileBuilder builder;
  builder.Compression();
  std::vector<tph::ContextEntry> context;
  for (std::size_t n = 0; n < texts.size(); ++n)
    context.emplace_back(TopicAt(n));
  builder.Context(context);
  for (const std::string& text : texts)
    builder.AddTopic(text);
  const json document = json::parse(Convert(builder.Build()));
  ASSERT_EQ(document["texts"].size(), texts.size());
  for (std::size_t n = 0; n < texts.size(); ++n) {
    std::string expected;
    CodePage::Cp437().AppendUtf8(expected, texts[n]);
    EXPECT_EQ(document["texts"][n]["plain"].get<std::string>(), expected) << n;
    EXPECT_EQ(PiecesText(document["texts"][n]["pieces"]), expected) << n;
  }
}

// A block as one line: its kind, a heading's text and frame, a list's items with their depth
// and bullet, and the text of its pieces.
std::string BlockSummary(const json& block) {
  std::string line = block["kind"].get<std::string>();
  if (block.contains("heading")) line += "(" + block["heading"].get<std::string>() + ")";
  if (block.contains("frame")) line += "/" + block["frame"].get<std::string>();
  if (block.contains("items")) {
    for (const json& item : block["items"])
      line += " [" + std::to_string(item["depth"].get<int>()) + item["bullet"].get<std::string>() +
              PiecesText(item["pieces"]) + "]";
  } else {
    line += " " + PiecesText(block["pieces"]);
  }
  return line;
}

// Shapes of text and the blocks the export gives them (line ends shown as "|").
TEST(JsonExport, BlocksOfAText) {
  const std::string a125(125, 'a');
  const struct {
    std::string text;
    std::string blocks;
  } cases[] = {
      {"Name\r\nBody\r\n", "title(Name)/none Name| ;paragraph Body|"},
      {"Two \t  words\r\n====\r\nBody\r\n",
       "title(Two words)/none Two \t  words|====| ;paragraph Body|"},
      {"\xDA\xC4\xC4\xBF\r\n\xB3 N \xB3\r\n\xC0\xC4\xC4\xD9\r\nBody.\r\n",
       "title(N)/dropped \u250C\u2500\u2500\u2510|\u2502 N \u2502|\u2514\u2500\u2500\u2518| ;"
       "paragraph Body.|"},
      {"T\r\nFirst\r\n\xDF\xDF\xDF\r\nx\r\n",
       "title(T)/none T| ;section(First) First|\u2580\u2580\u2580| ;paragraph x|"},
      {"T\r\n\xFE One item\r\n  goes on\r\n  \xFE nested\r\n\xFE Two\r\n",
       "title(T)/none T| ;list [0\u25A0One item|  goes on] [1\u25A0nested] [0\u25A0Two]"},
      // A no-break space is a blank of help text, after a bullet too.
      {"T\r\n\xFE\xFFOne\r\n\xFE\xFFTwo\r\n", "title(T)/none T| ;list [0\u25A0One] [0\u25A0Two]"},
      {a125 + " rest\r\nBody\r\n", "title(" + std::string(120, 'a') + ")/none " +
                                       std::string(120, 'a') + " ;paragraph aaaaa rest|Body|"},
  };
  for (const auto& shape : cases) {
    HelpFileBuilder file;
    file.Compression();
    file.Context({TopicAt(0)});
    file.AddTopic(shape.text);
    const json document = json::parse(Convert(file.Build()));
    std::string blocks;
    for (const json& block : document["texts"][0]["blocks"])
      blocks += (blocks.empty() ? "" : " ;") + BlockSummary(block);
    std::string shown;
    for (std::size_t at = 0; at < blocks.size(); ++at) {
      if (blocks[at] == '\r' && blocks.compare(at, 2, "\r\n") == 0) continue;
      shown += blocks[at] == '\n' ? '|' : blocks[at];
    }
    EXPECT_EQ(shown, shape.blocks) << shape.text;
  }
}

// The plain text: markers out, every line end (CR LF, a lone CR, LF) one LF.
TEST(JsonExport, PlainTextHasLineFeedsOnly) {
  const struct {
    std::string text;
    std::string plain;
  } cases[] = {
      {"T\rone\r\rtwo\r\n", "T\none\n\ntwo\n"},
      {"See \x02it\x02\nnow \x14so\x14\r\n", "See it\nnow so\n"},
      {"A\r\n\r\nB", "A\n\nB"},
  };
  for (const auto& shape : cases) {
    HelpFileBuilder file;
    file.Compression();
    file.Context({TopicAt(0)});
    file.AddTopic(shape.text, {0});
    EXPECT_EQ(json::parse(Convert(file.Build()))["texts"][0]["plain"], shape.plain) << shape.text;
  }
}

TEST(JsonExport, SharedTextsLinksAndCode) {
  const json document = json::parse(Convert(Sharing()));
  EXPECT_EQ(document["version"], 3);
  EXPECT_EQ(document["title"], "Sharing");
  EXPECT_EQ(document["contextCount"], 4);
  ASSERT_EQ(document["texts"].size(), 2u);
  EXPECT_EQ(document["texts"][0]["topics"], json::parse("[0, 2]"));
  EXPECT_EQ(document["texts"][1]["topics"], json::parse("[1]"));

  const json expected = json::parse(R"([
    {"type": "text", "text": "Shared\r\n"},
    {"type": "link", "kind": "page", "target": 1, "pieces": [{"type": "text", "text": "One"}]},
    {"type": "text", "text": " "},
    {"type": "link", "kind": "none", "target": 3, "pieces": [{"type": "text", "text": "none"}]},
    {"type": "text", "text": " "},
    {"type": "link", "kind": "index", "pieces": [{"type": "text", "text": "past"}]},
    {"type": "text", "text": " "},
    {"type": "italic", "pieces": [{"type": "text", "text": "it"}]},
    {"type": "text", "text": "\r\n"}
  ])");
  const json& pieces = document["texts"][0]["pieces"];
  ASSERT_EQ(pieces.size(), expected.size() + 2);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(pieces[i], expected[i]) << i;
  const json& code = pieces[expected.size()];
  EXPECT_EQ(code["type"], "code");
  EXPECT_EQ(code["text"], "begin x := 1 end;");
  EXPECT_EQ(code["closed"], true);
  std::string tokens;
  for (const json& token : code["tokens"])
    tokens += token["text"].get<std::string>();
  EXPECT_EQ(tokens, "begin x := 1 end;");
  EXPECT_EQ(code["tokens"][0], json::parse(R"({"class": "reserved", "text": "begin"})"));

  const json& topics = document["topics"];
  ASSERT_EQ(topics.size(), 3u);
  EXPECT_EQ(topics[0]["text"], 0);
  EXPECT_EQ(topics[2]["text"], 0);
  EXPECT_EQ(topics[2]["name"], "Also");
  EXPECT_EQ(topics[0]["name"], nullptr);
  EXPECT_EQ(topics[0]["heading"], "Shared");
  EXPECT_EQ(topics[2]["id"], "0002");
  // Each topic's own entries, in file order: "Beta" leads to topics 1 and 2 alike.
  EXPECT_EQ(topics[0]["keywords"], json::parse(R"(["Alpha"])"));
  EXPECT_EQ(topics[1]["keywords"], json::parse(R"(["Beta"])"));
  EXPECT_EQ(topics[2]["keywords"], json::parse(R"(["Beta"])"));
  EXPECT_EQ(document["texts"][1]["plain"], "One\nSee shared.\n");
  // Topic 1 is linked from text 0 (topics 0 and 2); topics 0 and 2 from text 1.
  EXPECT_EQ(topics[1]["linkedFrom"], json::parse("[0]"));
  EXPECT_EQ(topics[0]["linkedFrom"], json::parse("[]"));
  EXPECT_EQ(topics[2]["linkedFrom"], json::parse("[1]"));

  const json& groups = document["index"]["groups"];
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1]["keyword"], "Beta");
  EXPECT_EQ(groups[1]["targets"].size(), 2u);
  EXPECT_EQ(groups[2]["targets"][0]["hasText"], false);
}

}  // namespace
}  // namespace helpforge
