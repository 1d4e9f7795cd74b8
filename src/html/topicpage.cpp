#include "html/topicpage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "html/classic_text.h"
#include "html/coderenderer.h"
#include "html/pagetext.h"
#include "support/text.h"

namespace helpforge::html {
namespace {

namespace ct = classic_text;
using document::Piece;
using document::PieceKind;

// Bytes of ordinary text that stand for themselves on a page, gathered in runs.
constexpr std::array<bool, 256> MakeRunBytes() {
  std::array<bool, 256> run{};
  for (std::size_t b = 1; b < run.size(); ++b)
    run[b] = IsVerbatimPageByte(static_cast<std::uint8_t>(b));
  return run;
}
constexpr std::array<bool, 256> RunBytes = MakeRunBytes();

// The walk of one topic's pieces. The markers are toggles as the file stores them: a link,
// italics or a code table still open at the end of the text stays open (nothing closes it).
class TextWalk {
 public:
  TextWalk(TextDevice& out, const document::Topic& topic, const PageCharacters& characters,
           ClassicWriteObserver& observer)
      : out_(out), topic_(topic), characters_(characters), observer_(observer) {}

  void Run() {
    for (const Piece& piece : topic_.pieces) {
      switch (piece.kind) {
        case PieceKind::Text:
          AppendText(topic_.Bytes(piece));
          break;
        case PieceKind::EndMark:
          AppendMapped(document::EndMarkByte);
          break;
        case PieceKind::Nul:
          WritePlain();
          observer_.NulByte(piece.begin);
          break;
        case PieceKind::LinkStart:
          WritePlain();
          // A topic with more link markers than targets: the extra links lead to the index.
          if (piece.value == document::BeyondTargets) {
            Write(out_, {ct::LinkOpen, ct::IndexFileName, ct::LinkTargetClose});
          } else {
            Write(out_, {ct::LinkOpen, HexWord(static_cast<std::uint16_t>(piece.value)),
                         ct::PageLinkTargetClose});
          }
          break;
        case PieceKind::LinkEnd:
          WritePlain();
          Write(out_, {ct::LinkClose});
          break;
        case PieceKind::Italic:
          WritePlain();
          italicOpen_ = !italicOpen_;
          Write(out_, {italicOpen_ ? ct::ItalicOpen : ct::ItalicClose});
          break;
        case PieceKind::CodeStart:
          WritePlain();
          WriteLn(out_, {ct::LineBreak, ct::CodeTableOpen});
          RenderCodeBlock(out_, topic_.code[piece.value], characters_);
          break;
        case PieceKind::CodeEnd:
          WritePlain();
          Write(out_, {ct::CodeTableClose});
          break;
      }
    }
    WritePlain();
  }

 private:
  // Ordinary text is gathered and written as one statement before the next marker, so the
  // page costs a write per run of text rather than per byte.
  void WritePlain() {
    if (plainLength_ == 0) return;
    Write(out_, {std::string_view(plain_.data(), plainLength_)});
    plainLength_ = 0;
  }

  // The gathered text is the first `plainLength_` bytes of `plain_`, which only grows, so that
  // a byte's text can be copied in without a test of its own length.
  void Room(std::size_t bytes) {
    if (plain_.size() - plainLength_ < bytes) {
      plain_.resize(std::max({plain_.size() * 2, plainLength_ + bytes, std::size_t{256}}));
    }
  }

  void AppendMapped(std::uint8_t byte) {
    const PaddedText& mapped = characters_.TopicText(byte);
    Room(mapped.chars.size());
    std::memcpy(plain_.data() + plainLength_, mapped.chars.data(), mapped.chars.size());
    plainLength_ += mapped.length;
  }

  void AppendText(std::string_view bytes) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t position = 0; position < bytes.size();) {
      if (!RunBytes[text[position]]) {
        AppendMapped(text[position++]);
        continue;
      }
      // A run of bytes that stand for themselves goes into the text at once.
      std::size_t end = position + 1;
      while (end < bytes.size() && RunBytes[text[end]])
        ++end;
      Room(end - position);
      std::memcpy(plain_.data() + plainLength_, text + position, end - position);
      plainLength_ += end - position;
      position = end;
    }
  }

  TextDevice& out_;
  const document::Topic& topic_;
  const PageCharacters& characters_;
  ClassicWriteObserver& observer_;
  std::string plain_;
  std::size_t plainLength_ = 0;
  bool italicOpen_ = false;
};

}  // namespace

void WriteTopicPage(TextDevice& out, const document::HelpFile& file,
                    const PageCharacters& characters, const document::Topic& topic,
                    ClassicWriteObserver& observer) {
  WriteLn(out, {ct::HtmlOpen});
  WriteLn(out, {ct::TitleOpen, TitlePageText(file, characters), ct::TitleSeparator,
                HexWord(topic.number), ct::TitleClose});
  WriteGeneratorHead(out);
  WriteLn(out, {ct::HeadClose});
  WriteBodyTag(out);
  WriteHeaderTable(out, topic.number, file, characters);
  WriteLn(out, {ct::PreOpen});
  TextWalk(out, topic, characters, observer).Run();
  WriteLn(out, {ct::PreAndBodyClose});
  WriteLn(out, {ct::HtmlClose});
}

}  // namespace helpforge::html
