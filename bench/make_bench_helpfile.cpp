// Writes the help files that the benchmark converts, with the test builder:
//
//   make_bench_helpfile large SIZE OUTPUT.TPH
//   make_bench_helpfile worst SIZE OUTPUT.TPH
//
// "large" is a big reference manual: SIZE topics with text (at most 21844; past about 16000 a
// TextBlock would start beyond 8 MiB, which the generator refuses), each a few paragraphs with
// links, italics, code examples and letters beyond ASCII, and an index and topic names that
// fill their block bodies in proportion to SIZE (nearly full at 8000 and above).
//
// "worst" is what a body can hold at its limits: SIZE topic offsets (at most 21844), most of
// them pointing at a few small blocks and every 32nd at one of four blocks that decode to
// almost the whole text buffer, dense with code tokens, markup and links; an index that is one
// long group of SIZE entries, so that every entry looks up a topic name; and as many tags as a
// body holds (16383 at SIZE 21844, three quarters of SIZE below).
//
// Every text comes from a fixed seed, so a size always gives the same bytes, and the files of
// sizes N and 4N differ only in how much of everything there is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "builder/helpfile_builder.h"
#include "helpfile/tables.h"

namespace {

using helpforge::tph::ContextEntry;
using helpforge::tph::HelpFileBuilder;
using helpforge::tph::IndexKeyword;
using helpforge::tph::TagSpec;
using helpforge::tph::TopicAt;

constexpr std::size_t BodyLimit = 65535;
constexpr std::size_t MostOffsets = 21844;
constexpr std::size_t MostTags = 16383;
constexpr std::size_t FullLargeSize = 8000;
// The decoder keeps at most this much of a topic's text.
constexpr std::size_t TextLimit = 32767;

constexpr char Link = 2;
constexpr char Code = 5;
constexpr char Italic = 20;

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

// Prose words, a few of them in code page 437 (é 82, ü 81, ö 94, ä 84, ñ A4, ß E1, Ü 9A).
constexpr std::string_view Words[] = {"the",
                                      "a",
                                      "of",
                                      "to",
                                      "and",
                                      "is",
                                      "in",
                                      "value",
                                      "file",
                                      "procedure",
                                      "function",
                                      "returns",
                                      "variable",
                                      "record",
                                      "pointer",
                                      "string",
                                      "length",
                                      "when",
                                      "with",
                                      "that",
                                      "each",
                                      "memory",
                                      "buffer",
                                      "screen",
                                      "window",
                                      "the",
                                      "it",
                                      "an",
                                      "program",
                                      "unit",
                                      "result",
                                      "parameter",
                                      "type",
                                      "integer",
                                      "set",
                                      "called",
                                      "before",
                                      "after",
                                      "error",
                                      "code",
                                      "number",
                                      "text",
                                      "line",
                                      "current",
                                      "position",
                                      "mode",
                                      "handle",
                                      "open",
                                      "closed",
                                      "compiler",
                                      "option",
                                      "directive",
                                      "declared",
                                      "interface",
                                      "section",
                                      "heap",
                                      "stack",
                                      "caf\x82",
                                      "\x81"
                                      "ber",
                                      "na\x8Bve",
                                      "r\x82sum\x82",
                                      "Stra\xE1"
                                      "e",
                                      "se\xA4or",
                                      "K\x94ln",
                                      "M\x84rz",
                                      "\x9A"
                                      "bersicht",
                                      "d\x82j\x85",
                                      "\xE6on"};

// Parts of identifiers, keywords and topic names.
constexpr std::string_view Heads[] = {
    "Get",   "Set",    "Read",   "Write",  "Block", "File",  "Text",    "Mem",     "Str",
    "Val",   "Seek",   "Move",   "Fill",   "Free",  "New",   "Dispose", "Init",    "Done",
    "Draw",  "Insert", "Delete", "Find",   "Open",  "Close", "Reset",   "Rewrite", "Append",
    "Key",   "Mouse",  "Screen", "Window", "Dos",   "Exec",  "Swap",    "Int",     "Abs",
    "Round", "Trunc",  "Upper",  "Lower",  "Inc",   "Dec",   "Halt",    "Exit",    "Copy",
    "Pos",   "Concat", "Char",   "Ord",    "Chr",   "Pred",  "Succ",    "Sound",   "Delay",
    "Clr",   "Goto",   "Where",  "Port",   "Disk",  "Env",   "Param",   "Font",    "Palette"};
constexpr std::string_view Tails[] = {
    "",     "Attr", "Mode",  "Pos",   "Size",  "Char", "Line",  "Rec",   "Ptr",   "Str",
    "Time", "Date", "Dir",   "Name",  "Count", "Buf",  "Error", "Event", "Color", "Key",
    "XY",   "Eol",  "Eof",   "Avail", "Seg",   "Ofs",  "Vec",   "Flag",  "Info",  "Handle",
    "Item", "View", "Group", "Frame", "Menu",  "Desk", "List",  "Box",   "Text",  "Image"};
constexpr std::string_view Kinds[] = {"procedure", "function", "variable", "constant",
                                      "type",      "unit",     "method",   "directive"};

std::string TopicName(Random& random) {
  std::string name(random.Pick(Heads));
  name += random.Pick(Tails);
  if (random.Chance(70)) {
    name += ' ';
    name += random.Pick(Kinds);
  }
  return name;
}

// A word for prose; sometimes a markup character or a symbol of the upper half comes along.
void AddWord(Random& random, std::string& text) {
  text += random.Pick(Words);
  const std::size_t roll = random.Below(100);
  if (roll < 2) {
    text += " < ";
  } else if (roll < 4) {
    text += " & ";
  } else if (roll < 5) {
    text += " \xF1\xFD";  // plus-minus, squared
  } else if (roll < 6) {
    text += " \xFE";  // the small square the pages show as a double angle
  }
}

void AddParagraph(Random& random, std::string& text, std::size_t lines, std::size_t& links) {
  for (std::size_t line = 0; line < lines; ++line) {
    std::size_t column = 0;
    while (column < 64) {
      const std::size_t before = text.size();
      const std::size_t roll = random.Below(100);
      if (roll < 4) {
        text += Link;
        text += random.Pick(Heads);
        text += random.Pick(Tails);
        text += Link;
        ++links;
      } else if (roll < 7) {
        text += Italic;
        AddWord(random, text);
        text += Italic;
      } else {
        AddWord(random, text);
      }
      text += ' ';
      column += text.size() - before;
    }
    text.back() = '\r';
    text += '\n';
  }
}

std::string Identifier(Random& random) {
  std::string name(random.Pick(Heads));
  name += random.Pick(Tails);
  return name;
}

// One Pascal example: a routine with declarations, loops, strings, numbers, comments of both
// forms, and now and then an asm statement.
void AddCodeBlock(Random& random, std::string& text, std::size_t statements) {
  text += Code;
  const std::string routine = Identifier(random);
  text += "procedure " + routine + "(var " + Identifier(random) + ": Integer);\r\n";
  text += "var\r\n  I, " + Identifier(random) + ": Word;\r\n  P: ^Char;\r\nbegin\r\n";
  // Two draws never share an expression: the operands of + are evaluated in an unspecified
  // order, which g++ and clang take differently, and the file must be the same from both. The
  // order written out is the one g++ took when the classic manifest was recorded.
  for (std::size_t s = 0; s < statements; ++s) {
    switch (random.Below(9)) {
      case 0:
        text += "  for I := 1 to " + std::to_string(random.Below(1000)) + " do\r\n    ";
        text += Identifier(random) + "(I);\r\n";
        break;
      case 1: {
        const std::size_t high = random.Below(90) + 10;
        text += "  if " + Identifier(random) + " <> $" + std::to_string(high) +
                "FF then\r\n    Exit;\r\n";
        break;
      }
      case 2:
        text += "  WriteLn('" + std::string(random.Pick(Words)) + " ', I:4, #13#10);\r\n";
        break;
      case 3: {
        const std::string_view second = random.Pick(Words);
        text += "  { " + std::string(random.Pick(Words)) + " " + std::string(second) + " }\r\n";
        break;
      }
      case 4: {
        const std::string source = Identifier(random);
        text += "  " + Identifier(random) + " := " + source + " * 3.14E2 div 7;\r\n";
        break;
      }
      case 5:
        text += "  (* " + std::string(random.Pick(Words)) + " *)\r\n";
        break;
      case 6:
        text += "  while not Eof(F) and (I < 10) do Inc(I);\r\n";
        break;
      case 7:
        if (random.Chance(30)) {
          text += "  asm\r\n    mov ax, 4C00h\r\n    int 21h\r\n  end;\r\n";
        } else {
          text += "  P := @" + Identifier(random) + "[I];\r\n";
        }
        break;
      default:
        text += "  case I of 0..9: ; else " + routine + "(I) end;\r\n";
        break;
    }
  }
  text += "end;\r\n";
  text += Code;
  text += "\r\n";
}

// A frame of box-drawing characters, which the pages write as ASCII stand-ins.
void AddFrame(Random& random, std::string& text) {
  const std::string_view word = random.Pick(Words);
  const std::size_t width = 20 + random.Below(30);
  text += " \xDA" + std::string(width, '\xC4') + "\xBF\r\n";
  text += " \xB3 " + std::string(word) + std::string(width - 1 - word.size(), ' ') + "\xB3\r\n";
  text += " \xC0" + std::string(width, '\xC4') + "\xD9\r\n";
}

struct Topic {
  std::string text;
  std::vector<std::uint16_t> crossRefs;
};

Topic LargeTopic(Random& random, const std::string& name, std::size_t topics) {
  Topic topic;
  std::string& text = topic.text;
  std::size_t links = 0;
  text += name + "\r\n" + std::string(name.size(), '\xC4') + "\r\n";
  AddParagraph(random, text, 2 + random.Below(4), links);
  if (random.Chance(75)) AddCodeBlock(random, text, 2 + random.Below(6));
  if (random.Chance(15)) AddFrame(random, text);
  AddParagraph(random, text, 1 + random.Below(3), links);
  text += "See also: ";
  const std::size_t also = 1 + random.Below(3);
  for (std::size_t k = 0; k < also; ++k) {
    text += Link + Identifier(random) + Link + (k + 1 < also ? ", " : "\r\n");
    ++links;
  }
  for (std::size_t k = 0; k < links; ++k)
    topic.crossRefs.push_back(static_cast<std::uint16_t>(random.Below(topics)));
  return topic;
}

// Keywords of a reference manual in alphabetical order, upper and lower case mixed as they
// sort, with a few that begin with a sign or a letter beyond ASCII (which start no section).
std::vector<std::string> KeywordPool() {
  std::vector<std::string> pool;
  for (const std::string_view head : Heads) {
    for (const std::string_view tail : Tails) {
      const std::string name = std::string(head) + std::string(tail);
      pool.push_back(name);
      for (const std::string_view kind : Kinds)
        pool.push_back(name + " " + std::string(kind));
    }
  }
  for (const std::string_view word : Words)
    pool.emplace_back(word);
  for (const char* sign : {"$I directive", "$R+", "#13#10", "@ operator", "^ pointer",
                           "\x8E"
                           "rger",
                           "\x9A"
                           "berlauf"}) {
    pool.emplace_back(sign);
  }
  auto before = [](const std::string& a, const std::string& b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
          return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
        });
  };
  std::sort(pool.begin(), pool.end(), before);
  pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
  return pool;
}

// The bytes one index entry takes after the previous keyword, as the builder compresses it.
std::size_t EntryBytes(const std::string& previous, const std::string& keyword) {
  const auto common = static_cast<std::size_t>(
      std::mismatch(previous.begin(), previous.end(), keyword.begin(), keyword.end()).first -
      previous.begin());
  return 1 + keyword.size() - std::min<std::size_t>(common, 7) + 2;
}

// Every `stride`-th keyword of the pool, some of them repeated into groups, up to `budget`
// bytes of body; `complete` tells whether the whole pool fitted.
std::vector<IndexKeyword> IndexEntries(const std::vector<std::string>& pool, std::size_t stride,
                                       std::size_t budget, std::size_t topics, bool& complete) {
  Random random(0x494E4458);
  std::vector<IndexKeyword> index;
  std::string previous;
  std::size_t used = 2;
  complete = true;
  for (std::size_t k = 0; k < pool.size(); k += stride) {
    const std::size_t copies = random.Chance(15) ? 2 + random.Below(3) : 1;
    for (std::size_t c = 0; c < copies; ++c) {
      const std::size_t bytes = EntryBytes(previous, pool[k]);
      if (used + bytes > budget || index.size() == MostOffsets) {
        complete = false;
        return index;
      }
      used += bytes;
      index.push_back({pool[k], static_cast<std::uint16_t>(random.Below(topics))});
      previous = pool[k];
    }
  }
  return index;
}

// Both return the number of topics (TextBlocks) added.
std::size_t BuildLarge(HelpFileBuilder& file, std::size_t size) {
  Random random(0x4C415247);
  const std::size_t topics = std::clamp<std::size_t>(size, 1, MostOffsets);
  // Bodies in proportion to the size, a little short of full at the largest.
  const std::size_t budget =
      std::max<std::size_t>(std::min(BodyLimit, BodyLimit * size / FullLargeSize), 128) - 64;

  std::vector<std::string> names(topics);
  names[0] = "Library Reference";
  for (std::size_t t = 1; t < topics; ++t)
    names[t] = TopicName(random);

  file.Block(helpforge::HeaderBlock, helpforge::tph::ToBytes("Library Reference"));
  file.Compression();
  std::vector<ContextEntry> context;
  for (std::size_t t = 0; t < topics; ++t)
    context.emplace_back(TopicAt(t));
  file.Context(context);

  // Most keywords lead to one topic; some to a few, which the index shows as a group. The
  // keywords are spread over the whole alphabet at every size.
  const std::vector<std::string> pool = KeywordPool();
  std::size_t whole = 2;
  for (std::size_t k = 0; k < pool.size(); ++k)
    whole += EntryBytes(k == 0 ? std::string() : pool[k - 1], pool[k]);
  std::vector<IndexKeyword> index;
  for (std::size_t stride = std::max<std::size_t>(1, whole / budget);; ++stride) {
    bool complete = false;
    index = IndexEntries(pool, stride, budget, topics, complete);
    if (complete) break;
  }
  file.Index(index);

  // Topic names: the first gives the title; then every other topic as far as the body holds.
  std::vector<TagSpec> tags;
  std::size_t used = 0;
  for (std::size_t t = 0; t < topics; t += t == 0 ? 1 : 2) {
    const std::size_t bytes = 4 + std::min<std::size_t>(names[t].size(), 34);
    if (used + bytes > budget || tags.size() == MostTags) break;
    used += bytes;
    tags.push_back({static_cast<std::uint16_t>(t), names[t].substr(0, 34)});
  }
  file.Tags(tags);

  for (std::size_t t = 0; t < topics; ++t) {
    Topic topic = LargeTopic(random, names[t], topics);
    file.AddTopic(topic.text, topic.crossRefs);
  }
  return topics;
}

// Text that decodes to nearly the whole buffer: a long code block whose tokens change colour
// and weight at almost every step, digit runs over 255 characters, long comments and strings,
// lines of entities and of characters beyond ASCII, and a link on every line after it.
Topic HeavyTopic(Random& random, std::size_t topics) {
  Topic topic;
  std::string& text = topic.text;
  text += "Worst case\r\n";
  text += Code;
  while (text.size() < TextLimit / 2) {
    switch (random.Below(6)) {
      case 0:
        text += "begin a:=b+1;if x<>y then c:=$FF else d:=12.5e3;end;\r\n";
        break;
      case 1:
        text += "for i:=0 to 9 do s[i]:=#" + std::to_string(random.Below(256)) + "#10'q';\r\n";
        break;
      case 2:
        text += "x:=" + std::string(300, '7') + ";\r\n";
        break;
      case 3:
        text += "{" + std::string(200, '\xB0') + "}(*<&>*)\r\n";
        break;
      case 4:
        text += "asm mov ax,bx; @l: loop @l end;\r\n";
        break;
      default:
        text += "writeln('" + std::string(100, '\x82') + "<>&');\r\n";
        break;
    }
  }
  text += Code;
  text += "\r\n";
  std::size_t links = 0;
  while (text.size() < TextLimit - 200) {
    text += "<&>\xC4\xB3\xDA\x82\x81\x94 ";
    text += Link;
    text += "x";
    text += Link;
    text += Italic;
    text += "i";
    text += Italic;
    text += " \xF1\xE1\xE6\r\n";
    ++links;
  }
  for (std::size_t k = 0; k < links; ++k)
    topic.crossRefs.push_back(static_cast<std::uint16_t>(random.Below(topics)));
  return topic;
}

std::size_t BuildWorst(HelpFileBuilder& file, std::size_t size) {
  Random random(0x574F5253);
  const std::size_t topics = std::clamp<std::size_t>(size, 1, MostOffsets);
  constexpr std::size_t HeavyBlocks = 4;
  constexpr std::size_t SmallBlocks = 8;
  constexpr std::size_t HeavyEvery = 32;

  file.Compression();
  std::vector<ContextEntry> context;
  for (std::size_t t = 0; t < topics; ++t) {
    const std::size_t block =
        t % HeavyEvery == 0 ? (t / HeavyEvery) % HeavyBlocks : HeavyBlocks + t % SmallBlocks;
    context.emplace_back(TopicAt(block));
  }
  file.Context(context);

  // One group: every entry has the same keyword, as long as the body leaves room for.
  const std::size_t entries = topics;
  const std::size_t room = BodyLimit - 2 - 3 * entries;
  const std::string keyword = std::string("Overflow").substr(0, std::min<std::size_t>(7, room));
  std::vector<IndexKeyword> index;
  for (std::size_t e = 0; e < entries; ++e)
    index.push_back({keyword, static_cast<std::uint16_t>(e)});
  file.Index(index);

  // The most tags: a name of three characters for the title and none for the rest, so that
  // 16383 fill the body exactly at the largest size.
  const std::size_t tagCount = std::min(MostTags, topics * 3 / 4);
  std::vector<TagSpec> tags;
  tags.push_back({0, "Max"});
  for (std::size_t t = 1; t < tagCount; ++t)
    tags.push_back({static_cast<std::uint16_t>(t), ""});
  file.Tags(tags);

  for (std::size_t b = 0; b < HeavyBlocks; ++b) {
    Topic topic = HeavyTopic(random, topics);
    file.AddTopic(topic.text, topic.crossRefs);
  }
  for (std::size_t b = 0; b < SmallBlocks; ++b) {
    Topic topic = LargeTopic(random, TopicName(random), topics);
    file.AddTopic(topic.text, topic.crossRefs);
  }
  return HeavyBlocks + SmallBlocks;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 4 ? argv[1] : "";
  if (kind != "large" && kind != "worst") {
    std::cerr << "usage: make_bench_helpfile large|worst SIZE OUTPUT.TPH\n";
    return 2;
  }
  const std::size_t size = std::stoul(argv[2]);
  HelpFileBuilder file;
  file.Stamp(helpforge::tph::ToBytes("HelpForge benchmark help file\r\n\x1A"));
  const std::size_t topics = kind == "large" ? BuildLarge(file, size) : BuildWorst(file, size);
  const helpforge::tph::Bytes bytes = file.Build();
  // A topic offset is a signed 24-bit number: a TextBlock further on cannot be reached.
  constexpr std::int32_t FarthestOffset = 0x7FFFFF;
  for (std::size_t t = 0; t < topics; ++t) {
    if (file.TopicOffset(TopicAt(t)) > FarthestOffset) {
      std::cerr << "make_bench_helpfile: size " << size << " puts a TextBlock past 8 MiB\n";
      return 1;
    }
  }

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "make_bench_helpfile: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
