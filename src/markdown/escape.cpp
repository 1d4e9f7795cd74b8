#include "markdown/escape.h"

#include <algorithm>
#include <array>
#include <optional>

#include "document/facts.h"
#include "markdown/markdown.h"
#include "support/text.h"
#include "text/utf8.h"

namespace helpforge::markdown {
namespace {

using writing::LinkKind;

bool IsAsciiAlpha(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsAsciiPunctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Where GitHub Flavored Markdown reads more markup than CommonMark: tildes strike through where
// stars would emphasise (a fence of them is covered too), and bare web addresses become links,
// which no help file may make: an address is none once the ':' before its "//" or the '.' after
// its "www" is escaped. A bare mail address is made a link after escapes are read, so nothing
// written in the text keeps it from being one.
bool NeedsExtensionEscape(std::u32string_view text, std::size_t i, std::size_t first, bool edge) {
  const char32_t before = i > first ? text[i - 1] : 0;
  const char32_t after = i + 1 < text.size() ? text[i + 1] : 0;
  switch (text[i]) {
    case U'~':
      return !((before == 0 || IsCommonMarkSpace(before)) &&
               (after == 0 || IsCommonMarkSpace(after))) ||
             edge;
    case U':':
      return text.substr(i + 1, 2) == U"//";
    case U'.':
      return i >= first + 3 && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i - 3),
                                           text.begin() + static_cast<std::ptrdiff_t>(i),
                                           [](char32_t w) { return w == U'w' || w == U'W'; });
    default:
      return false;
  }
}

// Where CommonMark would read the character at `i` as markup. `first` is where the line's text
// begins (its blanks are left out), `edge` says another span's mark follows the character,
// `inLink` that it stands in a link's text.
bool NeedsEscape(std::u32string_view text, std::size_t i, std::size_t first, bool edge,
                 bool inLink) {
  const char32_t c = text[i];
  const char32_t before = i > first ? text[i - 1] : 0;
  const char32_t after = i + 1 < text.size() ? text[i + 1] : 0;
  if (i == first) {
    // What would start a block: a heading, a quote, a list item, a rule, a setext underline or
    // a fence.
    switch (c) {
      case U'#':
        if (after == 0 || IsCommonMarkSpace(after) || after == U'#') return true;
        break;
      case U'>':
        return true;
      case U'-':
      case U'+':
      case U'=':
      case U'*':
        if (after == 0 || IsCommonMarkSpace(after) || after == c) return true;
        break;
      default:
        break;
    }
  }
  switch (c) {
    case U'\\':
      return after == 0 || edge || IsAsciiPunctuation(after);
    case U'`':
    case U'[':
      return true;
    case U']':
      return inLink;
    case U'*':
      // Only a star with blanks on both sides can neither open nor close emphasis.
      return !((before == 0 || IsCommonMarkSpace(before)) &&
               (after == 0 || IsCommonMarkSpace(after))) ||
             edge;
    case U'_':
      // Between two letters or digits an underscore is a letter of the word.
      return !(before < 0x80 && after < 0x80 &&
               (IsAsciiAlpha(before) || (before >= U'0' && before <= U'9')) &&
               (IsAsciiAlpha(after) || (after >= U'0' && after <= U'9'))) ||
             edge;
    case U'<':
      return after == 0 || edge || IsAsciiAlpha(after) || after == U'/' || after == U'!' ||
             after == U'?';
    case U'&':
      return after == 0 || edge || IsAsciiAlpha(after) || after == U'#';
    case U'!':
      return edge;  // a link of ours may follow: "![" would make it an image
    default:
      return NeedsExtensionEscape(text, i, first, edge);
  }
}

// The ASCII characters that `NeedsEscape` may escape, and the ')' of a list number.
constexpr std::array<bool, 128> MakeMayBeMarkup() {
  std::array<bool, 128> table{};
  for (const char c : std::string_view("\\`[]*_<&!#>-+=~.):"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 128> MayBeMarkup = MakeMayBeMarkup();

// A line starting with one to nine digits and '.' or ')' before a blank starts an ordered list:
// the place of that '.' or ')', else npos.
std::size_t ListNumberEnd(std::u32string_view text, std::size_t first) {
  std::size_t i = first;
  while (i < text.size() && i - first < 10 && text[i] >= U'0' && text[i] <= U'9')
    ++i;
  if (i == first || i - first > 9 || i >= text.size()) return std::u32string_view::npos;
  if (text[i] != U'.' && text[i] != U')') return std::u32string_view::npos;
  if (i + 1 < text.size() && !IsCommonMarkSpace(text[i + 1])) return std::u32string_view::npos;
  return i;
}

bool IsWordCharacter(char32_t c) {
  return document::IsLetterOrDigit(c);
}

// A stretch [first, last) of a line's text.
struct Span {
  std::size_t first = 0;
  std::size_t last = 0;
};

// The stretch without the blanks at both its ends.
Span Trimmed(std::u32string_view text, Span span) {
  while (span.first < span.last && IsCommonMarkSpace(text[span.first]))
    ++span.first;
  while (span.last > span.first && IsCommonMarkSpace(text[span.last - 1]))
    --span.last;
  return span;
}

// A mark at the place it is written; `order` is its place among the line's marks and keeps
// marks at one place in the order the text gave them.
struct Placed {
  std::size_t at;
  std::size_t order;
  const Mark* mark;
};

// Whether the italics between marks `open` and `close`, over `span`, can be written as stars.
bool ItalicFits(std::u32string_view text, const std::vector<Mark>& marks, std::size_t open,
                std::size_t close, Span span) {
  bool fits = span.first < span.last && IsWordCharacter(text[span.first]) &&
              IsWordCharacter(text[span.last - 1]);
  for (std::size_t k = open + 1; fits && k < close; ++k) {
    const bool link = marks[k].kind == MarkKind::LinkOpen || marks[k].kind == MarkKind::LinkClose;
    if (link && marks[k].link != LinkKind::NoPage &&
        (marks[k].at <= span.first || marks[k].at >= span.last))
      fits = false;
  }
  return fits;
}

// The marks that are written, at their places within `text` and in writing order: links that
// go somewhere, and italics that fit.
std::vector<Placed> PlaceMarks(const Line& line, Span text) {
  std::vector<Placed> placed;
  const std::vector<Mark>& marks = line.marks;
  placed.reserve(marks.size());
  for (std::size_t m = 0; m < marks.size(); ++m) {
    const Mark& mark = marks[m];
    const std::size_t at = std::clamp(mark.at, text.first, text.last);
    if (mark.kind == MarkKind::ItalicClose) continue;  // placed with its opening
    if (mark.kind != MarkKind::ItalicOpen) {
      if (mark.link != LinkKind::NoPage) placed.push_back({at, m, &mark});
      continue;
    }
    std::size_t close = m + 1;
    while (close < marks.size() && marks[close].kind != MarkKind::ItalicClose)
      ++close;
    if (close == marks.size()) continue;
    const Span italic =
        Trimmed(line.text, {at, std::clamp(marks[close].at, text.first, text.last)});
    if (!ItalicFits(line.text, marks, m, close, italic)) continue;
    placed.push_back({italic.first, m, &mark});
    placed.push_back({italic.last, close, &marks[close]});
  }
  // `order` tells every two marks apart: a plain sort keeps the text's order, and needs no
  // buffer of its own.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  return placed;
}

// A link without text is no place to go: neither of its marks is written.
void DropEmptyLinks(std::vector<Placed>& placed) {
  for (std::size_t k = 0; k + 1 < placed.size();) {
    if (placed[k].mark->kind == MarkKind::LinkOpen &&
        placed[k + 1].mark->kind == MarkKind::LinkClose && placed[k].at == placed[k + 1].at) {
      placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(k),
                   placed.begin() + static_cast<std::ptrdiff_t>(k) + 2);
    } else {
      ++k;
    }
  }
}

// Writes the placed marks as the text passes their places; a link's target is written at its
// close, after its text.
class MarkWriter {
 public:
  MarkWriter(std::string& out, const std::vector<Placed>& placed) : out_(out), placed_(placed) {}

  bool At(std::size_t at) const { return next_ < placed_.size() && placed_[next_].at == at; }
  bool InLink() const { return link_.has_value(); }

  void Write(std::size_t at) {
    for (; At(at); ++next_) {
      const Mark& mark = *placed_[next_].mark;
      switch (mark.kind) {
        case MarkKind::LinkOpen:
          out_ += '[';
          link_ = mark;
          break;
        case MarkKind::LinkClose:
          if (link_) out_ += "](" + FileOf(link_->link, link_->target) + ")";
          link_.reset();
          break;
        case MarkKind::ItalicOpen:
        case MarkKind::ItalicClose:
          out_ += '*';
          break;
      }
    }
  }
  void WriteRest() {
    while (next_ < placed_.size())
      Write(placed_[next_].at);
  }

 private:
  std::string& out_;
  const std::vector<Placed>& placed_;
  std::size_t next_ = 0;
  std::optional<Mark> link_;
};

}  // namespace

bool Line::HasLink() const {
  return std::any_of(marks.begin(), marks.end(), [](const Mark& mark) {
    return mark.kind == MarkKind::LinkOpen && mark.link != LinkKind::NoPage;
  });
}

bool IsCommonMarkSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

std::string FileOf(LinkKind kind, std::uint16_t target) {
  return kind == LinkKind::Page ? TopicFileName(target, TopicExtension) : "index.md";
}

void AppendRunning(std::string& out, const Line& line, bool headingLine) {
  const std::u32string_view text = line.text;
  const Span span = Trimmed(text, {0, text.size()});
  std::vector<Placed> placed = PlaceMarks(line, span);
  DropEmptyLinks(placed);

  const std::size_t number = ListNumberEnd(text, span.first);
  MarkWriter marks(out, placed);
  for (std::size_t i = span.first; i < span.last; ++i) {
    if (marks.At(i)) marks.Write(i);
    const char32_t c = text[i];
    // Letters, digits, blanks and most signs mean nothing to CommonMark anywhere.
    if (c >= 0x80 || !MayBeMarkup[c]) {
      text::AppendUtf8(out, c);
      continue;
    }
    const bool edge = marks.At(i + 1);
    const bool headingEnd = headingLine && i + 1 == span.last && c == U'#';
    if (i == number || headingEnd ||
        NeedsEscape(text.substr(0, span.last), i, span.first, edge, marks.InLink()))
      out += '\\';
    out += static_cast<char>(c);
  }
  marks.Write(span.last);
  marks.WriteRest();
}

Line TextLine(std::string_view utf8) {
  Line line;
  line.text = text::DecodeUtf8(utf8);
  return line;
}

std::string EscapedLine(std::u32string_view text) {
  std::string out;
  Line line;
  line.text = text;
  AppendRunning(out, line, false);
  return out;
}

}  // namespace helpforge::markdown
