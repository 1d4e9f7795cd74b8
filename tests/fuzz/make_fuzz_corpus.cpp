// Writes the seed corpora of the three fuzz targets, every seed built with the test builder:
// help files with every block type, all text codes, links, italics, code blocks with asm,
// index groups and tags; decoder blocks with their length and nibble table in front; Pascal
// code for the highlighter.
// Usage: make_fuzz_corpus CORPUS_DIR   (writes CORPUS_DIR/<target>/<name>)
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "builder/helpfile_builder.h"
#include "builder/text_encoder.h"
#include "helpfile/format.h"

namespace {

namespace tph = helpforge::tph;
using tph::Bytes;
using tph::HelpFileBuilder;
using tph::TopicAt;

constexpr std::uint8_t kHeaderBlock = helpforge::HeaderBlock;
constexpr std::uint8_t kTextBlock = helpforge::TextBlock;
constexpr std::uint8_t kKeywordBlock = helpforge::KeywordBlock;

// Binary mode matters because the seeds hold CR LF and control bytes that a text stream may
// translate on some systems. A directory that already exists is left as it is, and a seed of the
// same name is overwritten, so names must differ within one target.
void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Serves both as a code example inside a help file and as a highlighter seed of its own, so a
// change here alters both. It must hold no byte 5, which would end the example early.
const std::string kCode =
    "program Demo;\r\nuses Crt;\r\nconst Max = $FF; Big = 1.5E+10;\r\n"
    "var S: string[20]; C: Char;\r\nbegin\r\n  S := 'It''s'#13#10; { brace }\r\n"
    "  (* paren star *) if Max <> 0 then WriteLn(S^, Big:8:2, 0.5);\r\n"
    "  asm\r\n    mov ax, @Data { in asm }\r\n    int 21h\r\n  end;\r\nend.\r\n";

// A help file with every table block and topics that use every control byte of the text.
Bytes FullFile() {
  HelpFileBuilder file;
  file.Block(kHeaderBlock, tph::ToBytes("header"));
  file.Compression();
  // One entry for each topic number, naming text blocks by the order in which they are added
  // below, so reordering the AddTopic calls changes what the entries point to. Topics 2 and 4
  // share the second block, which the conversion target analyses once; topics 1 and 5 hold -1 and
  // 0 instead of a block.
  file.Context({TopicAt(0), -1, TopicAt(1), TopicAt(2), TopicAt(1), 0});
  file.Index({{"Assign", 0},
              {"Begin", 2},
              {"begin", 3},
              {"Close", 2},
              {"Close", 3},
              {"Zero", 0},
              {"_under", 2}});
  file.Tags({{0, "Guide"}, {2, "Second"}, {3, "Third"}, {2, "Again"}});
  file.Block(9, tph::ToBytes("??"));
  file.AddTopic(
      "Contents\r\nSee \x02the second\x02 and \x02the third\x02.\r\n"
      "\x14italic\x14 <tag> & \xC4\xC4\xB3\xDA\xBF\xC0\xD9\xDB\r\n"
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"
      "zero byte\x00\r\n",
      {2, 3});
  // The link goes to 0xFFFF, far past the six topics of the context table.
  file.AddTopic("Code:\r\n\x05" + kCode + "\x05\r\nback to text \x02index\x02\r\n", {0xFFFF});
  // The literal is split after the marker because a hex escape takes every hex digit that follows,
  // and the "a" of "asm" is one. The text holds one closed example, then a marker that opens a
  // second and has no partner.
  file.AddTopic(
      "\x05"
      "asm db 1 end\x05 open \x05 never closed",
      {});
  return file.Build();
}

Bytes MinimalFile() {
  return HelpFileBuilder().Build();
}

// Each repeat adds its count plus one copies of the character its chain ends in. In the first
// topic three repeats of count 15 stand before code 1, giving 1 + 3 * 16 = 49 times 'x'; then 15,
// 1, 4 spell the literal 0x41, low nibble first, and 0 ends the line.
Bytes RepeatChains() {
  HelpFileBuilder file;
  file.Compression(tph::NibbleTable{0, 'x', 'y', 'z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  file.Context({TopicAt(0), TopicAt(1), TopicAt(0)});
  // A chain of repeats, a literal, a line end; then a chain that runs past its block.
  file.AddRawTopic(tph::PackNibbles({14, 15, 14, 15, 14, 15, 1, 15, 0x1, 0x4, 0, 2, 3, 0}));
  file.AddRawTopic(tph::PackNibbles({1, 14, 15, 14, 15, 14}), {0}, 2);
  file.Raw(Bytes(20, 0xEE));
  return file.Build();
}

Bytes RawIndexAndBadLengths() {
  HelpFileBuilder file;
  // The second entry keeps 3 characters of "Alpha" and adds "ine", which reads "Alpine".
  file.IndexRaw({{0, "Alpha", 1, {}}, {3, "ine", 1, {}}, {7, "", 2, 5}, {0, "x", 1, 31}});
  file.Tags({{1, "T\x81r <Guide>", 7}});
  file.Context({-1, TopicAt(0), TopicAt(0)});
  file.AddTopic("shared block", {1, 1, 1});
  // The last argument is the length the block declares, whatever its body holds: here 200 for two
  // bytes, and below 9 for none.
  file.Block(kTextBlock, Bytes{0x12, 0x34}, 200);
  file.Block(kKeywordBlock, Bytes{}, 9);
  return file.Build();
}

Bytes TruncatedFile() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0)});
  file.Index({{"Cut", 0}});
  file.AddTopic("This topic is cut short in the middle of its text block.");
  // The cut comes after Build, so the lengths and offsets in the file still describe the whole of
  // it.
  const Bytes whole = file.Build();
  return Bytes(whole.begin(), whole.end() - 12);
}

// The name goes into the first tag, which the classic conversion uses for its output directory.
Bytes UnsafeTitles(const std::string& name) {
  HelpFileBuilder file;
  file.Tags({{0, name}});
  file.Context({TopicAt(0)});
  file.AddTopic("page");
  return file.Build();
}

// A text over the buffer's limit and a code block of tokens longer than the token buffer, both
// from a few bytes of repeats.
Bytes LongTextAndTokens() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(0)});
  // A chain of 2100 repeats (0xFE each) of the table's first byte: 33601 copies.
  Bytes chain(2100, 0xFE);
  // The low nibble is read first, so 0xFE is repeat code 14 with count 15, and 2100 * 16 + 1 gives
  // the 33601. In this last byte code 1 ends the chain and the high nibble 0 adds a line end.
  chain.push_back(0x01);
  file.AddRawTopic(chain);
  file.AddTopic("\x05" + std::string(4200, 'q') + " {" + std::string(4100, 'c') + "} '" +
                std::string(300, 's') + "' " + std::string(300, '9') + "\x05");
  return file.Build();
}

// The decoder target's input: declared length, the nibble table, then the file's bytes.
Bytes DecoderSeed(const Bytes& body, const tph::NibbleTable& table, std::uint16_t length,
                  std::size_t trailing) {
  // This must match how the target reads its 16-byte header: a length of 5 becomes 05 00, and the
  // 14 table bytes follow.
  Bytes seed{static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
  seed.insert(seed.end(), table.begin(), table.end());
  seed.insert(seed.end(), body.begin(), body.end());
  // Both nibbles of 0xEE are repeat codes, so a chain that enters these bytes at a byte boundary
  // keeps going.
  seed.insert(seed.end(), trailing, 0xEE);
  return seed;
}

// The table that encodes the text must also go into the seed, or the codes decode to other
// characters. The encoded body must stay within 65535 bytes to fit the declared length.
Bytes DecoderText(const std::string& text, std::size_t trailing = 0) {
  const tph::NibbleTable table = tph::ChooseNibbleTable(text);
  const Bytes body = tph::EncodeTopicText(text, table);
  return DecoderSeed(body, table, static_cast<std::uint16_t>(body.size()), trailing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_corpus CORPUS_DIR\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];

  const std::filesystem::path conversion = root / "fuzz_conversion";
  Save(conversion, "minimal", MinimalFile());
  Save(conversion, "full", FullFile());
  Save(conversion, "repeat_chains", RepeatChains());
  Save(conversion, "raw_index", RawIndexAndBadLengths());
  Save(conversion, "truncated", TruncatedFile());
  // For this and the next three names, the target aborts if a written file lies anywhere but
  // directly inside the one output directory.
  Save(conversion, "title_dotdot", UnsafeTitles(".."));
  Save(conversion, "title_path", UnsafeTitles("../../x"));
  Save(conversion, "title_unc", UnsafeTitles("\\\\server\\x"));
  Save(conversion, "title_control",
       UnsafeTitles("a\x01\x1b\x7f"
                    "b"));
  Save(conversion, "wrong_version", HelpFileBuilder().Version(51).Build());
  Save(conversion, "long_text_and_tokens", LongTextAndTokens());

  const std::filesystem::path decoder = root / "fuzz_decoder";
  Save(decoder, "plain", DecoderText("Hello, world.\r\nSecond line\r\n"));
  Save(decoder, "markers", DecoderText("\x02link\x02 \x05code\x05 \x14it\x14\x00\r\n\r\n", 4));
  // A repeat gives at most 17 bytes with its own character, so 300 equal ones take several codes
  // or a chain.
  Save(decoder, "runs", DecoderText(std::string(300, '=') + "\r\n" + std::string(40, ' ') + "x"));
  Save(decoder, "literals", DecoderText("\x80\x81\x82\xC4\xB3\xFE\xFF{}[]", 2));
  // Code 1 is 'a' and code 13 is 'm'; slot 0 goes unused because code 0 is the line end.
  const tph::NibbleTable letters{0,   'a', 'b', 'c', 'd', 'e', 'f',
                                 'g', 'h', 'i', 'j', 'k', 'l', 'm'};
  // Four repeats of 16 copies and the character itself give 65 times 'a', then a line end, all
  // within the 5 declared bytes.
  Save(decoder, "chain_in_block",
       DecoderSeed(tph::PackNibbles({14, 15, 14, 15, 14, 15, 14, 15, 1, 0}), letters, 5, 0));
  // The two declared bytes hold 2, 14, 15, 14, so the second repeat takes its count from the byte
  // after the block.
  Save(decoder, "chain_past_block",
       DecoderSeed(tph::PackNibbles({2, 14, 15, 14, 15}), letters, 2, 24));
  // Each half gives 65 letters and a line end, 134 bytes of text in all.
  Save(decoder, "long_text",
       DecoderSeed(tph::PackNibbles({14, 15, 14, 15, 14, 15, 14, 15, 3, 0,
                                     14, 15, 14, 15, 14, 15, 14, 15, 4, 0}),
                   letters, 10, 0));
  // The block's only byte ends in code 15, so both nibbles of the literal come from the first
  // trailing byte: 'a', then 0xEE.
  Save(decoder, "literal_at_end", DecoderSeed(tph::PackNibbles({1, 15}), letters, 1, 3));

  const std::filesystem::path highlight = root / "fuzz_highlight";
  Save(highlight, "program", tph::ToBytes(kCode));
  // The target reads on after each marker, so this makes three blocks: 7 characters, 6, then 10
  // with no closing marker.
  Save(highlight, "two_blocks",
       tph::ToBytes("x := 1;\x05 text \x05"
                    "begin end;"));
  Save(highlight, "asm", tph::ToBytes("asm\r\n  mov @Result, ax\r\n  db 'a', $0F\r\nend;"));
  // Each kind of comment holds the closing sign of the other kind, and the last one is still open
  // when the text ends.
  Save(highlight, "comments", tph::ToBytes("{ open brace (* nested *) } (* star } *) { never"));
  Save(highlight, "strings", tph::ToBytes("'a''b' #13#$0A 'unclosed"));
  // No space follows 0.5, so its fraction runs to 301 digits. The target compares the joined
  // tokens with the text only when no digit run exceeds DigitRunLength.
  Save(highlight, "numbers",
       tph::ToBytes("$FFFF 123 1.5e-3 2.. 1E 0.5" + std::string(300, '9') + " $"));
  Save(highlight, "symbols", tph::ToBytes(":= <= >= <> .. (. .) ^ @ # $ & ! ~ \x80\xFF"));
  Save(highlight, "keywords",
       tph::ToBytes("ABSOLUTE and Assembler ARRAY constructor destructor downto exports "
                    "implementation inherited interrupt procedure resident virtual xor "
                    "averyveryverylongidentifier_beyond_fifteen"));
  return 0;
}
