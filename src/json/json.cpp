// The JSON export's writer: each text as the facts pass reads it, with its pieces and its blocks,
// then the tables (tables.cpp) once every text is read.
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
#include "json/stream.h"
#include "json/tables.h"
#include "support/text.h"
#include "text/utf8.h"
#include "writing/names.h"
#include "writing/shared.h"
#include "writing/start_topics.h"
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

constexpr std::array<std::string_view, 10> BlockNames = {
    "title",       "section", "subsection", "paragraph", "list",
    "declaration", "layout",  "code",       "blank",     "table"};
constexpr std::array<std::string_view, 3> FrameNames = {"none", "kept", "dropped"};

bool IsHeading(document::BlockKind kind) {
  return kind == document::BlockKind::Title || kind == document::BlockKind::Section ||
         kind == document::BlockKind::Subsection;
}

// A topic's content as nested pieces: text runs joined, links and italics holding theirs.
class PieceWriter final : public writing::TopicVisitor {
 public:
  PieceWriter(Stream& out, const document::Topic& topic) : out_(out), topic_(topic) {}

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

  Stream& out_;
  const document::Topic& topic_;
  std::string text_;  // the bytes of the text run so far
};

// A range's pieces, walked by `walker` in text order.
void WriteRange(Stream& out, writing::RangeWalker& walker, PieceWriter& pieces,
                document::ByteRange range) {
  out.Raw(",\"pieces\":");
  out.Open("[");
  walker.Walk(range);
  pieces.Finish();
  out.Close("]");
}

// A list's items: each from after its bullet and the blanks behind it to the end of its last
// line, so that the bullet and the line ends between items stand in none of them.
void WriteItems(Stream& out, const CodePage& codePage, const document::Topic& topic,
                const document::Structure& structure, const document::Block& block,
                writing::RangeWalker& walker, PieceWriter& pieces) {
  out.Raw(",\"items\":");
  out.Open("[");
  for (std::size_t i = block.firstItem; i < block.firstItem + block.itemCount; ++i) {
    const document::ListItem& item = structure.items[i];
    const document::TextLine& first = structure.lines[item.firstLine];
    const document::TextLine& last = structure.lines[item.firstLine + item.lineCount - 1];
    std::uint32_t begin = item.bullet.Empty() ? first.bytes.begin : item.bullet.end;
    while (begin < last.bytes.end &&
           document::IsBlank(codePage.CodePoint(static_cast<std::uint8_t>(topic.text[begin]))))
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

// A table's rows of cells, each cell its parts' pieces: between two parts a blank where the screen
// broke the line, nothing after a word broken at its hyphen, a line end where the author did.
void WriteRows(Stream& out, const document::Structure& structure, const document::Block& block,
               writing::CellWalker& cells, PieceWriter& pieces) {
  out.Raw(",\"columns\":");
  out.Number(static_cast<std::uint32_t>(block.columns));
  out.Raw(",\"rows\":");
  out.Open("[");
  for (std::size_t r = block.firstRow; r < block.firstRow + block.rowCount; ++r) {
    const document::TableRow& row = structure.rows[r];
    out.Next();
    out.Raw(row.header ? "{\"header\":true,\"cells\":" : "{\"header\":false,\"cells\":");
    out.Open("[");
    for (std::size_t column = 0; column < block.columns; ++column) {
      out.Next();
      out.Raw("{\"pieces\":");
      out.Open("[");
      cells.WalkCell(structure, row, column, [&](const document::CellPart& part) {
        if (part.after == document::LineBreak::Joins) pieces.Text(" ");
        if (part.after == document::LineBreak::Stays) pieces.Text("\n");
      });
      pieces.Finish();
      out.Close("]");
      out.Raw("}");
    }
    out.Close("]");
    out.Raw("}");
  }
  out.Close("]");
}

// The text's blocks, each with its own bytes' pieces (a list with its items' instead), so that
// a reader renders headings, paragraphs and lists without reading the screen lines itself.
void WriteBlocks(Stream& out, const document::HelpFile& file, const document::Topic& topic,
                 const document::Structure& structure) {
  PieceWriter pieces(out, topic);
  writing::RangeWalker walker(file, topic, pieces);
  writing::CellWalker cells(file, topic, pieces, document::MostColumns(structure));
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
    if (block.kind == document::BlockKind::Code) {
      out.Raw(block.program ? ",\"marked\":false" : ",\"marked\":true");
    }
    if (block.kind == document::BlockKind::List) {
      if (block.ordered) {
        out.Raw(",\"ordered\":true,\"start\":");
        out.Number(block.start);
      } else {
        out.Raw(",\"ordered\":false");
      }
      WriteItems(out, *file.codePage, topic, structure, block, walker, pieces);
    } else if (block.kind == document::BlockKind::Table) {
      WriteRows(out, structure, block, cells, pieces);
    } else if (block.program) {
      // A program the text holds without markers, as one code example of its whole text.
      out.Raw(",\"pieces\":");
      out.Open("[");
      pieces.Code(document::ProgramCode(topic, block));
      out.Close("]");
    } else {
      WriteRange(out, walker, pieces, block.bytes);
    }
    out.Raw("}");
  }
  out.Close("]");
}

// One text, for all the topics that share its TextBlock (`sharing`, ascending).
void WriteText(Stream& out, const document::HelpFile& file, const document::TextSeen& text) {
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

// The texts come before the index: they are written as the facts that the index needs are
// computed, so that every text is read once.
class JsonWriter final : public writing::Writer {
 public:
  JsonWriter(const document::HelpFile& file, output::Sink& sink, const Options& options,
             ThreadStarter* textsBehind)
      : file_(file),
        out_(sink, *file.codePage),
        title_(options.title),
        language_(options.language) {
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

  void FinishAfterStop() override {
    if (behind_) behind_->Finish();
  }

  std::size_t Write(document::TopicSource& /*topics*/, const document::Facts* facts) override {
    if (behind_) behind_->Finish();
    out_.Close("]");
    WriteIndex(out_, file_, *facts);
    WriteTopics(out_, file_, *facts, cut_);
    out_.Next();
    out_.Key("title");
    out_.String(writing::TitleUtf8(file_, title_, *facts, writing::StartTopics(file_, *facts)));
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
  std::string title_;  // as the run gives it; empty for none
  std::string language_;
  std::vector<bool> cut_;  // by text
  std::optional<writing::TextsBehind> behind_;
};

}  // namespace

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options, ThreadStarter* textsBehind) {
  return std::make_unique<JsonWriter>(file, sink, options, textsBehind);
}

}  // namespace helpforge::json
