#include "json/json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "json/escape.h"
#include "support/text.h"
#include "text/utf8.h"
#include "writing/names.h"
#include "writing/shared.h"
#include "writing/texts_behind.h"

namespace helpforge::json {
namespace {

using writing::LinkKind;

constexpr std::array<std::string_view, 9> ClassNames = {
    "end", "other", "reserved", "identifier", "symbol", "number", "string", "comment", "asm"};

// What comes before a token's text in its array, after the first token with the comma: one
// append per token instead of one per piece of its record (code examples are a third of the
// document's bytes).
std::string_view TokenOpening(TokenClass tokenClass, bool first) {
  static const std::array<std::array<std::string, 2>, ClassNames.size()> openings = [] {
    std::array<std::array<std::string, 2>, ClassNames.size()> made;
    for (std::size_t n = 0; n < ClassNames.size(); ++n) {
      const std::string opening = "{\"class\":\"" + std::string(ClassNames[n]) + "\",\"text\":";
      made[n] = {opening, "," + opening};
    }
    return made;
  }();
  // A class beyond the table's is written as the first, the end.
  const std::size_t index = tokenClass < ClassNames.size() ? tokenClass : 0;
  return openings[index][first ? 0 : 1];
}

std::string_view KindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::Page:
      return "page";
    case LinkKind::Index:
      return "index";
    case LinkKind::NoPage:
      break;
  }
  return "none";
}

constexpr std::array<std::string_view, 9> BlockNames = {"title",     "section", "subsection",
                                                        "paragraph", "list",    "declaration",
                                                        "layout",    "code",    "blank"};
constexpr std::array<std::string_view, 3> FrameNames = {"none", "kept", "dropped"};

bool IsHeading(document::BlockKind kind) {
  return kind == document::BlockKind::Title || kind == document::BlockKind::Section ||
         kind == document::BlockKind::Subsection;
}

// The document's text, held until a few dozen KiB are together and then handed on: the sink
// sees large pieces, and nothing but the current piece is ever in memory.
class Writer {
 public:
  Writer(output::Sink& sink, const CodePage& codePage) : sink_(sink), file_(sink.Create("")) {
    for (std::size_t b = 0; b < 256; ++b) {
      const std::string_view utf8 = codePage.Utf8(static_cast<std::uint8_t>(b));
      std::string quoted;
      AppendQuoted(quoted, utf8);
      quoted_[b] = quoted.substr(1, quoted.size() - 2);
      itself_[b] = quoted_[b].size() == 1 && quoted_[b][0] == static_cast<char>(b);
    }
    // Every DOS code page keeps printable ASCII as it is; one that did not would be walked a
    // byte at a time.
    wordwise_ = true;
    for (std::size_t b = 0x20; b < 0x7F; ++b)
      wordwise_ = wordwise_ && (itself_[b] || b == '"' || b == '\\');
  }

  void Raw(std::string_view text) {
    out_ += text;
    if (out_.size() >= HoldLimit) Pass();
  }
  // A string value: UTF-8, escaped in place; bytes that are no UTF-8 (a file name from the
  // command line) become U+FFFD.
  void String(std::string_view utf8) {
    AppendQuoted(out_, utf8);
    if (out_.size() >= HoldLimit) Pass();
  }
  // A string that the code page made, so UTF-8 by construction: where nothing in it needs an
  // escape (most help text) it is copied as it is, without the escaper's look at each byte.
  void Text(std::string_view utf8) {
    if (text::NeedsJsonEscape(utf8)) {
      String(utf8);
      return;
    }
    out_ += '"';
    out_ += utf8;
    out_ += '"';
    if (out_.size() >= HoldLimit) Pass();
  }
  // One of the export's own names (a kind, a class): written as it stands, none needing an
  // escape.
  void Name(std::string_view name) {
    out_ += '"';
    out_ += name;
    out_ += '"';
    if (out_.size() >= HoldLimit) Pass();
  }
  // A string from help-file bytes, decoded through the code page and escaped in the same walk:
  // each byte's escaped character comes from a table made once, and runs of bytes that stand
  // for themselves (most help text) are copied whole.
  void Bytes(std::string_view bytes) {
    out_ += '"';
    std::size_t run = 0;
    const auto look = [&](std::size_t at) {
      const auto byte = static_cast<std::uint8_t>(bytes[at]);
      if (itself_[byte]) return;
      out_.append(bytes.data() + run, at - run);
      out_.append(quoted_[byte]);
      run = at + 1;
    };
    std::size_t at = 0;
    // A run of text goes a word at a time, and a word that holds a byte to escape goes to the
    // table whole; a token's few bytes go to it one by one.
    if (wordwise_ && bytes.size() >= 16) {
      for (; bytes.size() - at >= 8; at += 8) {
        if (PlainWord(bytes.data() + at)) continue;
        for (std::size_t end = at + 8, next = at; next < end; ++next)
          look(next);
      }
    }
    for (; at < bytes.size(); ++at)
      look(at);
    out_.append(bytes.data() + run, bytes.size() - run);
    out_ += '"';
    if (out_.size() >= HoldLimit) Pass();
  }
  // The topic's plain text (`document::PlainText`), escaped as it is decoded.
  void Plain(const document::Topic& topic) {
    out_ += '"';
    document::ForEachPlainRun(
        topic, 0, static_cast<std::uint32_t>(topic.text.size()),
        [&](std::string_view bytes) {
          std::size_t run = 0;
          for (std::size_t at = 0; at < bytes.size(); ++at) {
            const auto byte = static_cast<std::uint8_t>(bytes[at]);
            if (itself_[byte]) continue;
            out_.append(bytes, run, at - run);
            out_.append(quoted_[byte]);
            run = at + 1;
          }
          out_.append(bytes, run);
          if (out_.size() >= HoldLimit) Pass();
        },
        [&] { out_.append("\\n"); });
    out_ += '"';
  }
  void Number(std::uint32_t value) { Raw(std::to_string(value)); }
  void Key(std::string_view name) {
    Raw("\"");
    Raw(name);
    Raw("\":");
  }
  // Between the members of an array or an object: a comma before all but the first.
  void Open(std::string_view bracket) {
    Raw(bracket);
    first_.push_back(1);
  }
  void Next() {
    if (first_.back() == 0) Raw(",");
    first_.back() = 0;
  }
  void Close(std::string_view bracket) {
    first_.pop_back();
    Raw(bracket);
  }
  void Finish() {
    Raw("\n");
    Pass();
    sink_.Close(file_);
  }

 private:
  static constexpr std::size_t HoldLimit = 32768;
  // Whether the eight bytes at `at` are all printable ASCII but '"' and '\\', which stand for
  // themselves: most help text is, and a word is tested in a few instructions where the table
  // takes a look at each byte.
  static bool PlainWord(const char* at) {
    constexpr std::uint64_t Ones = 0x0101010101010101U;
    constexpr std::uint64_t Highs = 0x8080808080808080U;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const auto hasZero = [](std::uint64_t v) { return ((v - Ones) & ~v & Highs) != 0; };
    // No byte from 0x80 up, then none below 0x20 (exact once every byte is below 0x80), and no
    // DEL, '"' or '\\'.
    return (word & Highs) == 0 && ((word - Ones * 0x20) & ~word & Highs) == 0 &&
           !hasZero(word ^ (Ones * 0x7F)) && !hasZero(word ^ (Ones * '"')) &&
           !hasZero(word ^ (Ones * '\\'));
  }
  void Pass() {
    sink_.Append(file_, out_);
    out_.clear();
  }

  output::Sink& sink_;
  output::FileId file_;
  std::string out_;
  std::array<std::string, 256> quoted_;  // each byte's character, escaped, without quotes
  std::array<bool, 256> itself_{};       // the byte is its own escaped character
  bool wordwise_ = false;                // printable ASCII is (`PlainWord`)
  // By open bracket, whether nothing is in it yet; not a vector<bool>, whose bits cost more
  // than they save at every member.
  std::vector<char> first_;
};

// A topic's content as nested pieces: text runs joined, links and italics holding theirs.
class PieceWriter final : public writing::TopicVisitor {
 public:
  PieceWriter(Writer& out, const document::Topic& topic) : out_(out), topic_(topic) {}

  void Text(std::string_view bytes) override { text_.append(bytes); }
  void LinkOpen(LinkKind kind, std::uint16_t target) override {
    Begin("link");
    out_.Raw(",\"kind\":");
    out_.Name(KindName(kind));
    if (kind != LinkKind::Index) {
      out_.Raw(",\"target\":");
      out_.Number(target);
    }
    out_.Raw(",\"pieces\":");
    out_.Open("[");
  }
  void LinkClose() override { End(); }
  void ItalicOpen() override {
    Begin("italic");
    out_.Raw(",\"pieces\":");
    out_.Open("[");
  }
  void ItalicClose() override { End(); }
  void Code(const document::CodeExample& example) override {
    Begin("code");
    out_.Raw(",\"text\":");
    out_.Bytes(topic_.ExactText(example));
    out_.Raw(example.closed ? ",\"closed\":true" : ",\"closed\":false");
    out_.Raw(",\"tokens\":");
    out_.Open("[");
    bool first = true;
    for (const document::Token& token : example.tokens) {
      out_.Raw(TokenOpening(token.tokenClass, first));
      first = false;
      out_.Bytes(topic_.TokenTextOf(example, token));
      out_.Raw("}");
    }
    out_.Close("]}");
  }
  void Finish() { FlushText(); }

 private:
  void FlushText() {
    if (text_.empty()) return;
    out_.Next();
    out_.Raw("{\"type\":\"text\",\"text\":");
    out_.Bytes(text_);
    out_.Raw("}");
    text_.clear();
  }
  void Begin(std::string_view type) {
    FlushText();
    out_.Next();
    out_.Raw("{\"type\":\"");
    out_.Raw(type);
    out_.Raw("\"");
  }
  void End() {
    FlushText();
    out_.Close("]}");
  }

  Writer& out_;
  const document::Topic& topic_;
  std::string text_;  // the bytes of the text run so far
};

void WriteHeader(Writer& out, const document::HelpFile& file) {
  out.Open("{");
  out.Next();
  out.Key("version");
  out.Number(SchemaVersion);
  out.Next();
  out.Key("title");
  out.String(writing::TitleText(file));
  out.Next();
  out.Key("source");
  out.String(file.inputName);
  out.Next();
  out.Key("codePage");
  out.String(file.codePage->Name());
  out.Next();
  out.Key("contextCount");
  out.Number(file.ContextCount());
  out.Next();
  out.Key("tags");
  out.Open("[");
  for (const document::TagEntry& tag : file.tags) {
    out.Next();
    out.Raw("{\"topic\":");
    out.Number(tag.topic);
    out.Raw(",\"name\":");
    out.Bytes(tag.name);
    out.Raw("}");
  }
  out.Close("]");
}

void WriteIndex(Writer& out, const document::HelpFile& file, const document::Facts& facts) {
  const writing::TopicNames names(file, facts);
  const document::Index& index = file.index;
  out.Next();
  out.Key("index");
  out.Open("{");
  out.Next();
  out.Key("sections");
  out.Open("[");
  for (const document::IndexSection& section : index.sections) {
    out.Next();
    out.Raw("{\"letter\":");
    out.String(section.letter != 0 ? std::string(1, section.letter) : std::string());
    out.Raw(",\"anchor\":");
    out.String(writing::SectionAnchor(section));
    out.Raw(",\"firstGroup\":");
    out.Number(static_cast<std::uint32_t>(section.firstGroup));
    out.Raw(",\"groupCount\":");
    out.Number(static_cast<std::uint32_t>(section.groupCount));
    out.Raw("}");
  }
  out.Close("]");
  out.Next();
  out.Key("entries");
  out.Open("[");
  for (const document::IndexEntry& entry : index.entries) {
    out.Next();
    out.Raw("{\"keyword\":");
    out.Bytes(entry.keyword);
    out.Raw(",\"topic\":");
    out.Number(entry.topic);
    out.Raw("}");
  }
  out.Close("]");
  out.Next();
  out.Key("groups");
  out.Open("[");
  for (const document::IndexGroup& group : index.groups) {
    out.Next();
    out.Raw("{\"keyword\":");
    out.Bytes(index.entries[group.first].keyword);
    out.Raw(",\"firstEntry\":");
    out.Number(static_cast<std::uint32_t>(group.first));
    out.Raw(",\"targets\":");
    out.Open("[");
    const std::vector<std::string> members = writing::GroupNames(names, file, group);
    for (std::size_t m = 0; m < group.count; ++m) {
      const std::uint16_t topic = index.entries[group.first + m].topic;
      out.Next();
      out.Raw("{\"topic\":");
      out.Number(topic);
      out.Raw(file.HasText(topic) ? ",\"hasText\":true" : ",\"hasText\":false");
      out.Raw(",\"name\":");
      out.String(members[m]);
      out.Raw("}");
    }
    out.Close("]}");
  }
  out.Close("]");
  out.Close("}");
}

// A range's pieces, walked by `walker` in text order.
void WriteRange(Writer& out, writing::RangeWalker& walker, PieceWriter& pieces,
                document::ByteRange range) {
  out.Raw(",\"pieces\":");
  out.Open("[");
  walker.Walk(range);
  pieces.Finish();
  out.Close("]");
}

// A list's items: each from after its bullet and the blanks behind it to the end of its last
// line, so that the bullet and the line ends between items stand in none of them.
void WriteItems(Writer& out, const document::Topic& topic, const document::Structure& structure,
                const document::Block& block, writing::RangeWalker& walker, PieceWriter& pieces) {
  out.Raw(",\"items\":");
  out.Open("[");
  for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
    const document::ListItem& item = structure.items[i];
    const document::TextLine& first = structure.lines[item.firstLine];
    const document::TextLine& last = structure.lines[item.firstLine + item.lineCount - 1];
    std::uint32_t begin = item.bullet.Empty() ? first.bytes.begin : item.bullet.end;
    while (begin < last.bytes.end && (topic.text[begin] == ' ' || topic.text[begin] == '\t'))
      ++begin;
    out.Next();
    out.Raw("{\"depth\":");
    out.Number(static_cast<std::uint32_t>(item.depth));
    out.Raw(",\"bullet\":");
    out.Bytes(std::string_view(topic.text)
                  .substr(item.bullet.begin, item.bullet.end - item.bullet.begin));
    WriteRange(out, walker, pieces, {begin, last.bytes.end});
    out.Raw("}");
  }
  out.Close("]");
}

// The text's blocks, each with its own bytes' pieces (a list with its items' instead), so that
// a reader renders headings, paragraphs and lists without reading the screen lines itself.
void WriteBlocks(Writer& out, const document::HelpFile& file, const document::Topic& topic,
                 const document::Structure& structure) {
  PieceWriter pieces(out, topic);
  writing::RangeWalker walker(file, topic, pieces);
  out.Raw(",\"blocks\":");
  out.Open("[");
  for (const document::Block& block : structure.blocks) {
    out.Next();
    out.Raw("{\"kind\":");
    out.Name(BlockNames[static_cast<std::size_t>(block.kind)]);
    if (IsHeading(block.kind)) {
      out.Raw(",\"heading\":");
      out.Text(block.text);
      out.Raw(",\"id\":");
      out.Text(block.id);
    }
    if (block.kind == document::BlockKind::Title) {
      out.Raw(",\"frame\":");
      out.Name(FrameNames[static_cast<std::size_t>(block.frame)]);
    }
    if (block.kind == document::BlockKind::List) {
      WriteItems(out, topic, structure, block, walker, pieces);
    } else {
      WriteRange(out, walker, pieces, block.bytes);
    }
    out.Raw("}");
  }
  out.Close("]");
}

// One text, for all the topics that share its TextBlock (`sharing`, ascending).
void WriteText(Writer& out, const document::HelpFile& file, const document::TextSeen& text) {
  const document::Topic& topic = text.topic;
  const std::span<const std::uint16_t> sharing = text.topics;
  out.Next();
  out.Raw("{\"topics\":");
  out.Open("[");
  for (const std::uint16_t shared : sharing) {
    out.Next();
    out.Number(shared);
  }
  out.Close("]");
  out.Raw(",\"pieces\":");
  out.Open("[");
  PieceWriter pieces(out, topic);
  writing::WalkTopic(file, topic, document::Heading{}, pieces);
  pieces.Finish();
  out.Close("]");
  out.Raw(",\"plain\":");
  out.Plain(topic);
  WriteBlocks(out, file, topic, text.structure);
  out.Raw("}");
}

// Who links to each topic, as the texts whose links lead there: a text that many topics share
// is named once, so the list costs what the links cost, not topics times links. The texts are
// numbered as the facts number them: both count them in the order of the one reading.
void WriteTopics(Writer& out, const document::HelpFile& file, const document::Facts& facts,
                 const std::vector<bool>& cut) {
  const writing::KeywordsByTopic keywords(file.index, file.ContextCount());
  out.Next();
  out.Key("topics");
  out.Open("[");
  for (const std::uint16_t number : file.topics) {
    out.Next();
    out.Raw("{\"number\":");
    out.Number(number);
    out.Raw(",\"id\":\"");
    out.Raw(HexWord(number));
    out.Raw("\",\"keywords\":");
    out.Open("[");
    for (const std::size_t entry : keywords.Of(number)) {
      out.Next();
      out.Bytes(file.index.entries[entry].keyword);
    }
    out.Close("]");
    out.Raw(",\"heading\":");
    out.String(facts.HeadingOf(number).text);
    out.Raw(",\"name\":");
    const std::string* tag = file.FindTagName(number);
    if (tag != nullptr) {
      out.Bytes(*tag);
    } else {
      out.Raw("null");
    }
    const std::uint32_t text = facts.TextOf(number);
    out.Raw(",\"text\":");
    out.Number(text);
    out.Raw(cut[text] ? ",\"cut\":true" : ",\"cut\":false");
    out.Raw(",\"linkedFrom\":");
    out.Open("[");
    for (const std::uint32_t linking : facts.TextsLinkingTo(number)) {
      out.Next();
      out.Number(linking);
    }
    out.Close("]}");
  }
  out.Close("]");
}

// The texts come before the index: they are written as the facts that the index needs are
// computed, so that every text is read once.
using Stream = Writer;

class JsonWriter final : public writing::Writer {
 public:
  JsonWriter(const document::HelpFile& file, output::Sink& sink, std::string_view language,
             ThreadStarter* textsBehind)
      : file_(file), out_(sink, *file.codePage), language_(language) {
    WriteHeader(out_, file_);
    out_.Next();
    out_.Key("texts");
    out_.Open("[");
    // From here until `Write` only that thread writes to the stream.
    if (textsBehind != nullptr) {
      behind_.emplace(*textsBehind,
                      [this](const document::TextSeen& text) { WriteText(out_, file_, text); });
    }
  }

  void Text(const document::TextSeen& text) override {
    cut_.push_back(text.topic.cut);
    if (behind_) {
      behind_->Add(text);
    } else {
      WriteText(out_, file_, text);
    }
  }

  void Settle() override {
    if (behind_) behind_->Finish();
  }

  std::size_t Write(document::TopicSource& /*topics*/, const document::Facts* facts) override {
    if (behind_) behind_->Finish();
    out_.Close("]");
    WriteIndex(out_, file_, *facts);
    WriteTopics(out_, file_, *facts, cut_);
    out_.Next();
    out_.Key("language");
    out_.String(language_.empty() ? facts->Language() : language_);
    out_.Close("}");
    out_.Finish();
    return 1;
  }

 private:
  const document::HelpFile& file_;
  Stream out_;
  std::string language_;
  std::vector<bool> cut_;  // by text
  std::optional<writing::TextsBehind> behind_;
};

}  // namespace

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            std::string_view language, ThreadStarter* textsBehind) {
  return std::make_unique<JsonWriter>(file, sink, language, textsBehind);
}

}  // namespace helpforge::json
