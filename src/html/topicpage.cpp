#include "html/topicpage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "highlight/renderer.h"
#include "support/pagetext.h"
#include "support/text.h"

namespace helpforge {
namespace {

constexpr std::uint8_t NulByte = 0;
constexpr std::uint8_t LinkMarker = 2;
constexpr std::uint8_t CodeMarker = 5;
constexpr std::uint8_t ItalicMarker = 20;

// Bytes of ordinary text that stand for themselves on a page, gathered in runs.
constexpr std::array<bool, 256> MakeRunBytes() {
  std::array<bool, 256> run{};
  for (std::size_t b = 1; b < run.size(); ++b)
    run[b] = IsVerbatimPageByte(static_cast<std::uint8_t>(b));
  return run;
}
constexpr std::array<bool, 256> RunBytes = MakeRunBytes();

// `HtmlChar` of every byte, padded to a fixed width: the text of a byte that a run does not take
// goes into the gathered text as one copy of fixed size.
struct PaddedText {
  std::array<char, 8> chars{};
  std::uint8_t length = 0;
};
struct PaddedHtmlChars {
  PaddedHtmlChars() {
    for (std::size_t b = 0; b < texts.size(); ++b) {
      const std::string_view text = HtmlChar(static_cast<std::uint8_t>(b));
      const std::size_t length = std::min(text.size(), texts[b].chars.size());
      std::copy_n(text.begin(), length, texts[b].chars.begin());
      texts[b].length = static_cast<std::uint8_t>(length);
    }
  }
  std::array<PaddedText, 256> texts;
};

const PaddedHtmlChars& PaddedTexts() {
  static const PaddedHtmlChars padded;
  return padded;
}

// The walk of one topic's text. Markers are not paired in advance: each flips its own flag, and
// a flag still set at the end of the text stays set (nothing closes it).
class TextWalk {
 public:
  TextWalk(TextDevice& out, const PageInputs& inputs)
      : out_(out), inputs_(inputs), padded_(PaddedTexts()) {}

  void Run() {
    const std::size_t length = inputs_.Text->TextLength;
    if (length == 0) return;
    const std::uint8_t* text = inputs_.Text->bytes.data();
    for (std::size_t position = 0;; ++position) {
      const std::uint8_t byte = text[position];
      switch (byte) {
        case NulByte:
          WritePlain();
          inputs_.Con->WriteLn({"\r\n", "found #0 at ", std::to_string(position)});
          break;
        case LinkMarker:
          WritePlain();
          FlipLink();
          break;
        case CodeMarker:
          WritePlain();
          position += FlipCode(text + position + 1);
          break;
        case ItalicMarker:
          WritePlain();
          italicOpen_ = !italicOpen_;
          Write(out_, {italicOpen_ ? "<i>" : "</i>"});
          break;
        default:
          if (RunBytes[byte]) {
            // A run of bytes that stand for themselves goes into the text at once.
            std::size_t end = position + 1;
            while (end < length && RunBytes[text[end]])
              ++end;
            AppendPlain(text + position, end - position);
            position = end - 1;
          } else {
            const PaddedText& mapped = padded_.texts[byte];
            Room(mapped.chars.size());
            std::memcpy(plain_.data() + plainLength_, mapped.chars.data(), mapped.chars.size());
            plainLength_ += mapped.length;
          }
          break;
      }
      // The renderer's count stops at the NUL at the latest, so a code block never takes the
      // position past the last byte.
      if (position + 1 >= length) break;
    }
    WritePlain();
  }

 private:
  // Ordinary text is gathered and written as one statement before the next control byte, so
  // the page costs a write per run of text rather than per byte.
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

  void AppendPlain(const std::uint8_t* bytes, std::size_t count) {
    Room(count);
    std::memcpy(plain_.data() + plainLength_, bytes, count);
    plainLength_ += count;
  }

  void FlipLink() {
    linkOpen_ = !linkOpen_;
    if (!linkOpen_) {
      Write(out_, {"</a>"});
      return;
    }
    // A topic with more link markers than targets: the entries past `CrossRefCount` belong to
    // no target of this topic, so the extra links lead to the index instead.
    const HelpTables& tables = *inputs_.Tables;
    if (linkIndex_ < tables.CrossRefCount && linkIndex_ < tables.CrossRefList.size()) {
      Write(out_, {"<a href=\"", HexWord(tables.CrossRefList[linkIndex_]), ".html\">"});
    } else {
      Write(out_, {"<a href=\"", "index.html", "\">"});
    }
    ++linkIndex_;
  }

  // Returns how far the position moves: onto the closing marker, or onto the last byte.
  std::size_t FlipCode(const std::uint8_t* code) {
    codeOpen_ = !codeOpen_;
    if (!codeOpen_) {
      Write(out_, {"</font></td></tr></table>"});
      return 0;
    }
    WriteLn(out_, {"\r\n",
                   "<table width=\"100%\" bgcolor=\"#00007f\" ><tr><td><font "
                   "color=\"#ffff00\"><pre>"});
    return RenderCodeBlock(out_, code, *inputs_.Tokenizer);
  }

  TextDevice& out_;
  const PageInputs& inputs_;
  const PaddedHtmlChars& padded_;
  std::string plain_;
  std::size_t plainLength_ = 0;
  std::size_t linkIndex_ = 0;
  bool linkOpen_ = false;
  bool codeOpen_ = false;
  bool italicOpen_ = false;
};

}  // namespace

void WriteTopicPage(TextDevice& out, const PageInputs& inputs) {
  WriteLn(out, {"<html>"});
  WriteLn(out,
          {"<head><title>", TitleText(inputs), " - ", HexWord(inputs.CurrentTopic), "</title>"});
  WriteGeneratorHead(out);
  WriteLn(out, {"</head>"});
  WriteBodyTag(out);
  WriteHeaderTable(out, inputs.CurrentTopic, inputs);
  WriteLn(out, {"<pre>"});
  TextWalk(out, inputs).Run();
  WriteLn(out, {"</pre></body>"});
  WriteLn(out, {"</html>"});
}

}  // namespace helpforge
