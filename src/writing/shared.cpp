#include "writing/shared.h"

#include <algorithm>
#include <array>
#include <memory>

#include "codepage/codepage.h"
#include "support/text.h"
#include "text/utf8.h"

namespace helpforge::writing {

using namespace document;

// Turns the file's toggles into balanced events. What the toggles ask for is kept apart from
// what has been opened, and the two are brought together only before text: a link or italic
// span that holds no text (the heading's line taken out, a marker pair around nothing) is
// never opened, and the nesting (a link outside, italics inside) is restored at every change.
class Balancer {
 public:
  Balancer(const HelpFile& file, TopicVisitor& visitor) : file_(file), visitor_(visitor) {}

  void LinkStart(std::uint32_t target) {
    wanted_ = ++links_;
    wantedTarget_ = target;
  }
  void LinkEnd() { wanted_ = 0; }
  void ItalicToggle() { italicWanted_ = !italicWanted_; }

  void Text(std::string_view bytes) {
    if (bytes.empty()) return;
    if (open_ != wanted_) {
      CloseItalic();
      if (open_ != 0) visitor_.LinkClose();
      open_ = wanted_;
      if (open_ != 0) {
        const LinkKind kind = LinkKindOf(file_, wantedTarget_);
        visitor_.LinkOpen(kind, kind == LinkKind::Page || kind == LinkKind::NoPage
                                    ? static_cast<std::uint16_t>(wantedTarget_)
                                    : 0);
      }
    }
    if (italicWanted_ != italicOpen_) {
      italicOpen_ = italicWanted_;
      if (italicOpen_) {
        visitor_.ItalicOpen();
      } else {
        visitor_.ItalicClose();
      }
    }
    visitor_.Text(bytes);
  }

  // Before a code example and at the end: whatever is open closes. What was asked for stays
  // asked for, so that text after the example is in the same span again.
  void CloseAll() {
    CloseItalic();
    if (open_ != 0) visitor_.LinkClose();
    open_ = 0;
  }

 private:
  void CloseItalic() {
    if (!italicOpen_) return;
    visitor_.ItalicClose();
    italicOpen_ = false;
  }

  const HelpFile& file_;
  TopicVisitor& visitor_;
  std::uint32_t links_ = 0;   // link spans asked for so far; each is told apart by its number
  std::uint32_t wanted_ = 0;  // the link span asked for, 0 for none
  std::uint32_t wantedTarget_ = 0;
  std::uint32_t open_ = 0;  // the link span opened, 0 for none
  bool italicWanted_ = false;
  bool italicOpen_ = false;
};

LinkKind LinkKindOf(const HelpFile& file, std::uint32_t target) {
  if (target == BeyondTargets) return LinkKind::Index;
  return file.HasText(target) ? LinkKind::Page : LinkKind::NoPage;
}

void WalkTopic(const HelpFile& file, const Topic& topic, const Heading& heading,
               TopicVisitor& visitor) {
  Balancer balancer(file, visitor);
  const std::uint32_t cutBegin = heading.bytes.begin;
  const std::uint32_t cutEnd = std::max(heading.bytes.begin, heading.bytes.end);
  for (const Piece& piece : topic.pieces) {
    switch (piece.kind) {
      case PieceKind::Text: {
        const std::uint32_t end = piece.begin + piece.length;
        if (end <= cutBegin || piece.begin >= cutEnd) {
          balancer.Text(topic.Bytes(piece));
          break;
        }
        const std::string_view text(topic.text);
        if (piece.begin < cutBegin) balancer.Text(text.substr(piece.begin, cutBegin - piece.begin));
        if (end > cutEnd) balancer.Text(text.substr(cutEnd, end - cutEnd));
        break;
      }
      case PieceKind::LinkStart:
        balancer.LinkStart(piece.value);
        break;
      case PieceKind::LinkEnd:
        balancer.LinkEnd();
        break;
      case PieceKind::Italic:
        balancer.ItalicToggle();
        break;
      case PieceKind::CodeStart:
        balancer.CloseAll();
        if (piece.value < topic.code.size()) visitor.Code(topic.code[piece.value]);
        break;
      case PieceKind::Nul:
      case PieceKind::EndMark:
      case PieceKind::CodeEnd:
        break;
    }
  }
  balancer.CloseAll();
}

RangeWalker::RangeWalker(const HelpFile& file, const Topic& topic, TopicVisitor& visitor)
    : topic_(topic), visitor_(visitor), balancer_(std::make_unique<Balancer>(file, visitor)) {}

RangeWalker::~RangeWalker() = default;

CellWalker::CellWalker(const HelpFile& file, const Topic& topic, TopicVisitor& visitor,
                       std::size_t columns) {
  walkers_.reserve(columns);
  for (std::size_t k = 0; k < columns; ++k)
    walkers_.push_back(std::make_unique<RangeWalker>(file, topic, visitor));
}

void RangeWalker::Walk(document::ByteRange range) {
  const std::string_view text(topic_.text);
  for (; next_ < topic_.pieces.size() && topic_.pieces[next_].begin < range.end; ++next_) {
    const Piece& piece = topic_.pieces[next_];
    switch (piece.kind) {
      case PieceKind::Text: {
        const std::uint32_t from = std::max(piece.begin, range.begin);
        const std::uint32_t to = std::min(piece.begin + piece.length, range.end);
        if (from < to) balancer_->Text(text.substr(from, to - from));
        // The rest of a text that runs past the range belongs to the next one.
        if (piece.begin + piece.length > range.end) {
          balancer_->CloseAll();
          return;
        }
        break;
      }
      case PieceKind::LinkStart:
        balancer_->LinkStart(piece.value);
        break;
      case PieceKind::LinkEnd:
        balancer_->LinkEnd();
        break;
      case PieceKind::Italic:
        balancer_->ItalicToggle();
        break;
      case PieceKind::CodeStart:
        balancer_->CloseAll();
        if (piece.begin >= range.begin && piece.value < topic_.code.size())
          visitor_.Code(topic_.code[piece.value]);
        break;
      case PieceKind::Nul:
      case PieceKind::EndMark:
      case PieceKind::CodeEnd:
        break;
    }
  }
  balancer_->CloseAll();
}

std::string TopicName(const HelpFile& file, const Heading& heading, std::uint16_t topic,
                      const NumberWords& words) {
  if (!heading.text.empty()) return heading.text;
  const std::string* tag = file.FindTagName(topic);
  if (tag != nullptr && !tag->empty()) return file.codePage->ToUtf8(*tag);
  return std::string(words.name) + " 0x" + HexWord(topic);
}

std::string SectionAnchor(const IndexSection& section) {
  return section.letter == 0 ? std::string("other") : std::string(1, section.letter);
}

std::vector<std::size_t> FirstSections(const Index& index) {
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  std::array<std::size_t, 256> firstOf{};
  firstOf.fill(None);
  std::vector<std::size_t> first(index.sections.size());
  for (std::size_t i = 0; i < index.sections.size(); ++i) {
    std::size_t& known = firstOf[static_cast<unsigned char>(index.sections[i].letter)];
    if (known == None) known = i;
    first[i] = known;
  }
  return first;
}

std::string TitleUtf8(const HelpFile& file) {
  const CodePage& codePage = *file.codePage;
  if (file.titleSource == TitleSource::FirstTag) return codePage.ToUtf8(file.title);
  std::string shown;
  const std::string_view title(file.title);
  for (std::size_t at = 0; at < title.size();) {
    const text::Utf8Unit unit = text::DecodeUtf8Unit(title, at);
    // The controls of one byte are replaced; a sequence is kept whatever it stands for.
    if (unit.valid && (unit.length > 1 || !text::IsControlCharacter(unit.codePoint))) {
      shown += title.substr(at, unit.length);
    } else {
      // A control character shows as its glyph, as in the help text; a stray byte as the
      // code page's character for it.
      shown += codePage.Utf8(static_cast<std::uint8_t>(title[at]));
    }
    at += unit.length;
  }
  return shown;
}

KeywordsByTopic::KeywordsByTopic(const Index& index, std::size_t topics) : start_(topics + 2, 0) {
  for (const document::IndexEntry& entry : index.entries)
    if (entry.topic < topics) ++start_[entry.topic + 2];
  for (std::size_t t = 2; t < start_.size(); ++t)
    start_[t] += start_[t - 1];
  entries_.resize(start_.back());
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const std::uint16_t topic = index.entries[e].topic;
    if (topic < topics) entries_[start_[topic + 1]++] = e;
  }
}

std::span<const std::size_t> KeywordsByTopic::Of(std::uint16_t topic) const {
  if (topic + 1u >= start_.size()) return {};
  return std::span<const std::size_t>(entries_).subspan(start_[topic],
                                                        start_[topic + 1] - start_[topic]);
}

}  // namespace helpforge::writing
