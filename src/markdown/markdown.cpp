#include "markdown/markdown.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "codepage/codepage.h"
#include "markup/html_escape.h"
#include "support/text.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::markdown {
namespace {

using writing::LinkKind;

enum class MarkKind : std::uint8_t { LinkOpen, LinkClose, ItalicOpen, ItalicClose };

// A link or italic edge at a place of a line's text: before the character at `at`.
struct Mark {
  std::size_t at = 0;
  MarkKind kind = MarkKind::LinkOpen;
  LinkKind link = LinkKind::NoPage;
  std::uint16_t target = 0;
};

// One line of a topic's text, its characters decoded, with the spans that touch it. Spans are
// closed at each line end and opened again on the next line, so that every line stands alone
// whatever block it lands in.
struct Line {
  std::u32string text;
  std::vector<Mark> marks;

  bool HasLink() const {
    return std::any_of(marks.begin(), marks.end(), [](const Mark& mark) {
      return mark.kind == MarkKind::LinkOpen && mark.link != LinkKind::NoPage;
    });
  }
};

// A line, or a code example between lines.
struct Item {
  const document::CodeExample* code = nullptr;
  Line line;
};

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}
bool IsAsciiAlpha(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsAsciiPunctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Most help text is ASCII: it is copied as it is, and only the rest encoded.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    text::AppendUtf8(out, c);
  }
}

std::string FileOf(LinkKind kind, std::uint16_t target) {
  return kind == LinkKind::Page ? HexWord(target) + ".md" : "index.md";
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
        if (after == 0 || IsBlank(after) || after == U'#') return true;
        break;
      case U'>':
        return true;
      case U'-':
      case U'+':
      case U'=':
      case U'*':
        if (after == 0 || IsBlank(after) || after == c) return true;
        break;
      case U'~':
        if (after == U'~') return true;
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
      return !((before == 0 || IsBlank(before)) && (after == 0 || IsBlank(after))) || edge;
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
      return false;
  }
}

// The ASCII characters that `NeedsEscape` may escape, and the '.' and ')' of a list number.
constexpr std::array<bool, 128> MakeMayBeMarkup() {
  std::array<bool, 128> table{};
  for (const char c : std::string_view("\\`[]*_<&!#>-+=~.)"))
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
  if (i + 1 < text.size() && !IsBlank(text[i + 1])) return std::u32string_view::npos;
  return i;
}

bool IsWordCharacter(char32_t c) {
  return document::IsLetterOrDigit(c);
}

// Appends a line of running text as CommonMark: its blanks at both ends left out (CommonMark
// drops them), its links and italics as markup of ours, everything else as text. Italics are
// written only where a star cannot fail to open and close: at a letter or digit on both ends,
// and not at the very edge of a link inside them.
void AppendRunning(std::string& out, const Line& line, bool headingLine) {
  const std::u32string_view text = line.text;
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first]))
    ++first;
  while (last > first && IsBlank(text[last - 1]))
    --last;

  struct Placed {
    std::size_t at;
    std::size_t order;
    const Mark* mark;
  };
  std::vector<Placed> placed;
  const std::vector<Mark>& marks = line.marks;
  for (std::size_t m = 0; m < marks.size(); ++m) {
    const Mark& mark = marks[m];
    const std::size_t at = std::clamp(mark.at, first, last);
    if (mark.kind == MarkKind::ItalicClose) continue;  // placed with its opening
    if (mark.kind != MarkKind::ItalicOpen) {
      if (mark.link != LinkKind::NoPage) placed.push_back({at, m, &mark});
      continue;
    }
    std::size_t close = m + 1;
    while (close < marks.size() && marks[close].kind != MarkKind::ItalicClose)
      ++close;
    if (close == marks.size()) continue;
    std::size_t begin = at;
    std::size_t end = std::clamp(marks[close].at, first, last);
    while (begin < end && IsBlank(text[begin]))
      ++begin;
    while (end > begin && IsBlank(text[end - 1]))
      --end;
    bool fits = begin < end && IsWordCharacter(text[begin]) && IsWordCharacter(text[end - 1]);
    for (std::size_t k = m + 1; fits && k < close; ++k) {
      const bool link = marks[k].kind == MarkKind::LinkOpen || marks[k].kind == MarkKind::LinkClose;
      if (link && marks[k].link != LinkKind::NoPage && (marks[k].at <= begin || marks[k].at >= end))
        fits = false;
    }
    if (!fits) continue;
    placed.push_back({begin, m, &mark});
    placed.push_back({end, close, &marks[close]});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  // A link without text is no place to go: neither of its marks is written.
  for (std::size_t k = 0; k + 1 < placed.size();) {
    if (placed[k].mark->kind == MarkKind::LinkOpen &&
        placed[k + 1].mark->kind == MarkKind::LinkClose && placed[k].at == placed[k + 1].at) {
      placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(k),
                   placed.begin() + static_cast<std::ptrdiff_t>(k) + 2);
    } else {
      ++k;
    }
  }

  const std::size_t number = ListNumberEnd(text, first);
  std::size_t next = 0;
  std::optional<Mark> link;
  auto writeMarks = [&](std::size_t at) {
    for (; next < placed.size() && placed[next].at == at; ++next) {
      const Mark& mark = *placed[next].mark;
      switch (mark.kind) {
        case MarkKind::LinkOpen:
          out += '[';
          link = mark;
          break;
        case MarkKind::LinkClose:
          if (link) out += "](" + FileOf(link->link, link->target) + ")";
          link.reset();
          break;
        case MarkKind::ItalicOpen:
        case MarkKind::ItalicClose:
          out += '*';
          break;
      }
    }
  };
  for (std::size_t i = first; i < last; ++i) {
    if (next < placed.size() && placed[next].at == i) writeMarks(i);
    const char32_t c = text[i];
    // Letters, digits, blanks and most signs mean nothing to CommonMark anywhere.
    if (c >= 0x80 || !MayBeMarkup[c]) {
      Append(out, c);
      continue;
    }
    const bool edge = next < placed.size() && placed[next].at == i + 1;
    const bool headingEnd = headingLine && i + 1 == last && c == U'#';
    if (i == number || headingEnd ||
        NeedsEscape(text.substr(0, last), i, first, edge, link.has_value()))
      out += '\\';
    out += static_cast<char>(c);
  }
  writeMarks(last);
  while (next < placed.size())
    writeMarks(placed[next].at);
}

Line TextLine(std::string_view utf8) {
  Line line;
  line.text = text::DecodeUtf8(utf8);
  return line;
}

enum class LineClass : std::uint8_t { Blank, Running, Layout };

bool IsFrameDrawing(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;  // box drawing and block elements
}

// Layout is kept as it stands: lines that draw frames, line up columns with runs of blanks
// inside, or stand indented as a block of their own.
LineClass Classify(const Line& line) {
  const std::u32string& text = line.text;
  std::size_t first = 0;
  std::size_t column = 0;
  while (first < text.size() && IsBlank(text[first])) {
    column += text[first] == U'\t' ? 4 : 1;
    ++first;
  }
  if (first == text.size()) return LineClass::Blank;
  if (column >= 4) return LineClass::Layout;
  std::size_t last = text.size();
  while (IsBlank(text[last - 1]))
    --last;
  for (std::size_t i = first; i < last; ++i) {
    if (IsFrameDrawing(text[i]) || text[i] == U'\t') return LineClass::Layout;
    if (text[i] == U' ' && text[i + 1] == U' ') return LineClass::Layout;
  }
  return LineClass::Running;
}

// The longest run of `c` in `text`.
std::size_t LongestRun(std::u32string_view text, char32_t c) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char32_t ch : text) {
    run = ch == c ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// A fence that no line inside can close: longer than any run of backticks in it.
std::string Fence(std::size_t longestRun) {
  return std::string(std::max<std::size_t>(3, longestRun + 1), '`');
}

void AppendLayoutFenced(std::string& out, const std::vector<Item>& items, std::size_t begin,
                        std::size_t end) {
  std::size_t longest = 0;
  for (std::size_t i = begin; i < end; ++i)
    longest = std::max(longest, LongestRun(items[i].line.text, U'`'));
  const std::string fence = Fence(longest);
  out += fence + "text\n";
  for (std::size_t i = begin; i < end; ++i) {
    for (const char32_t c : items[i].line.text)
      Append(out, c);
    out += '\n';
  }
  out += fence + "\n";
}

// A fenced block cannot hold a link: layout with links is a <pre> block of ours, its text
// escaped as HTML.
void AppendLayoutPre(std::string& out, const std::vector<Item>& items, std::size_t begin,
                     std::size_t end) {
  out += "<pre>\n";
  std::string utf8;
  for (std::size_t i = begin; i < end; ++i) {
    const Line& line = items[i].line;
    std::size_t next = 0;
    std::optional<Mark> link;
    auto writeMarks = [&](std::size_t at) {
      for (; next < line.marks.size() && line.marks[next].at <= at; ++next) {
        const Mark& mark = line.marks[next];
        switch (mark.kind) {
          case MarkKind::LinkOpen:
            if (mark.link == LinkKind::NoPage) break;
            out += "<a href=\"" + FileOf(mark.link, mark.target) + "\">";
            link = mark;
            break;
          case MarkKind::LinkClose:
            if (link) out += "</a>";
            link.reset();
            break;
          case MarkKind::ItalicOpen:
            out += "<i>";
            break;
          case MarkKind::ItalicClose:
            out += "</i>";
            break;
        }
      }
    };
    // The text between two marks is escaped as one run.
    for (std::size_t k = 0; k < line.text.size();) {
      writeMarks(k);
      const std::size_t end = next < line.marks.size()
                                  ? std::min(line.marks[next].at, line.text.size())
                                  : line.text.size();
      utf8.clear();
      for (; k < end; ++k)
        Append(utf8, line.text[k]);
      markup::AppendHtmlText(out, utf8);
    }
    writeMarks(line.text.size());
    out += '\n';
  }
  out += "</pre>\n";
}

// A code example as a fenced Pascal block holding its exact text, with LF line ends.
void AppendCode(std::string& out, const CodePage& codePage, std::string_view exact) {
  std::u32string text;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(exact[i]);
    if (byte == '\r') {
      if (i + 1 >= exact.size() || exact[i + 1] != '\n') text.push_back(U'\n');
      continue;
    }
    text.push_back(codePage.CodePoint(byte));
  }
  const std::string fence = Fence(LongestRun(text, U'`'));
  out += fence + "pascal\n";
  for (const char32_t c : text)
    Append(out, c);
  if (!text.empty() && text.back() != U'\n') out += '\n';
  out += fence + "\n";
}

// Gathers a topic's balanced events into lines and code examples.
class Collector final : public writing::TopicVisitor {
 public:
  explicit Collector(const CodePage& codePage) : codePage_(codePage) {}

  void Text(std::string_view bytes) override {
    for (const char ch : bytes) {
      const auto byte = static_cast<std::uint8_t>(ch);
      if (byte == '\r') continue;
      if (byte == '\n') {
        EndLine(true);
        continue;
      }
      line_.text.push_back(codePage_.CodePoint(byte));
    }
  }
  void LinkOpen(LinkKind kind, std::uint16_t target) override {
    Open({0, MarkKind::LinkOpen, kind, target});
  }
  void LinkClose() override { Close(MarkKind::LinkClose); }
  void ItalicOpen() override { Open({0, MarkKind::ItalicOpen, LinkKind::NoPage, 0}); }
  void ItalicClose() override { Close(MarkKind::ItalicClose); }
  void Code(const document::CodeExample& example) override {
    if (!line_.text.empty() || !line_.marks.empty()) EndLine(false);
    items_.push_back({&example, {}});
  }

  std::vector<Item> Finish() {
    if (!line_.text.empty() || !line_.marks.empty()) EndLine(false);
    return std::move(items_);
  }

 private:
  void Open(Mark mark) {
    mark.at = line_.text.size();
    line_.marks.push_back(mark);
    open_.push_back(mark);
  }
  void Close(MarkKind kind) {
    line_.marks.push_back({line_.text.size(), kind, LinkKind::NoPage, 0});
    if (!open_.empty()) {
      if (kind == MarkKind::LinkClose) line_.marks.back().link = open_.back().link;
      open_.pop_back();
    }
  }
  void EndLine(bool reopen) {
    // Innermost first.
    for (std::size_t k = open_.size(); k-- > 0;) {
      const MarkKind kind =
          open_[k].kind == MarkKind::LinkOpen ? MarkKind::LinkClose : MarkKind::ItalicClose;
      line_.marks.push_back({line_.text.size(), kind, open_[k].link, 0});
    }
    // The line's text is copied at its final length; the buffer that grew with it stays for
    // the next line.
    items_.push_back({nullptr, Line{line_.text, std::move(line_.marks)}});
    line_.text.clear();
    line_.marks.clear();
    if (!reopen) {
      open_.clear();
      return;
    }
    for (Mark mark : open_) {
      mark.at = 0;
      line_.marks.push_back(mark);
    }
  }

  const CodePage& codePage_;
  Line line_;
  std::vector<Mark> open_;
  std::vector<Item> items_;
};

void AppendHeading(std::string& out, std::string_view level, std::string_view utf8) {
  out += level;
  out += ' ';
  AppendRunning(out, TextLine(utf8), true);
  out += '\n';
}

// The text of a topic's file after its heading line, the same for every topic of its block.
std::string TopicBody(const document::HelpFile& file, const document::Heading& heading,
                      const document::Topic& topic) {
  std::string out;
  Collector collector(*file.codePage);
  writing::WalkTopic(file, topic, heading, collector);
  const std::vector<Item> items = collector.Finish();
  std::vector<LineClass> kinds(items.size(), LineClass::Blank);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].code == nullptr) kinds[i] = Classify(items[i].line);
  }
  for (std::size_t i = 0; i < items.size();) {
    if (items[i].code != nullptr) {
      out += '\n';
      AppendCode(out, *file.codePage, topic.ExactText(*items[i].code));
      ++i;
      continue;
    }
    const LineClass kind = kinds[i];
    std::size_t end = i + 1;
    bool links = items[i].line.HasLink();
    while (end < items.size() && items[end].code == nullptr && kinds[end] == kind) {
      links = links || items[end].line.HasLink();
      ++end;
    }
    if (kind != LineClass::Blank) out += '\n';
    if (kind == LineClass::Running) {
      for (std::size_t k = i; k < end; ++k) {
        AppendRunning(out, items[k].line, false);
        out += '\n';
      }
    } else if (kind == LineClass::Layout) {
      if (links) {
        AppendLayoutPre(out, items, i, end);
      } else {
        AppendLayoutFenced(out, items, i, end);
      }
    }
    i = end;
  }
  return out;
}

void AppendLinkItem(std::string& out, std::string_view indent, std::string_view utf8, LinkKind kind,
                    std::uint16_t target) {
  Line line = TextLine(utf8);
  line.marks.push_back({0, MarkKind::LinkOpen, kind, target});
  line.marks.push_back({line.text.size(), MarkKind::LinkClose, kind, target});
  out += indent;
  out += "- ";
  AppendRunning(out, line, false);
  out += '\n';
}

void WriteIndex(const document::HelpFile& file, const document::Facts& facts, output::File& index) {
  index.Open("index.md");
  std::string& out = index.Buffer();
  const CodePage& codePage = *file.codePage;
  AppendHeading(out, "#", writing::TitleText(file));
  out += "\n[Contents](contents.md)\n";
  const document::Index& entries = file.index;
  for (const document::IndexSection& section : entries.sections) {
    out += '\n';
    AppendHeading(out, "##", section.letter != 0 ? std::string(1, section.letter) : "#");
    out += '\n';
    for (std::size_t g = section.firstGroup; g < section.firstGroup + section.groupCount; ++g) {
      const document::IndexGroup& group = entries.groups[g];
      const std::string keyword = codePage.ToUtf8(entries.entries[group.first].keyword);
      if (!group.IsGroup()) {
        const std::uint16_t topic = entries.entries[group.first].topic;
        AppendLinkItem(out, "", keyword, writing::LinkKindOf(file, topic), topic);
        index.Pass();
        continue;
      }
      out += "- ";
      AppendRunning(out, TextLine(keyword), false);
      out += '\n';
      const std::vector<std::string> names = writing::GroupNames(file, facts, group);
      for (std::size_t m = 0; m < group.count; ++m) {
        const std::uint16_t topic = entries.entries[group.first + m].topic;
        AppendLinkItem(out, "  ", names[m], writing::LinkKindOf(file, topic), topic);
      }
      index.Pass();
    }
  }
  index.Close();
}

void WriteContents(const document::HelpFile& file, const document::Facts& facts,
                   output::File& contents) {
  contents.Open("contents.md");
  std::string& out = contents.Buffer();
  AppendHeading(out, "#", writing::TitleText(file));
  out += "\n[Index](index.md)\n\n";
  for (const std::uint16_t topic : file.topics) {
    AppendLinkItem(
        out, "",
        writing::TopicName(file, facts.HeadingOf(topic), topic, writing::UnnamedTopic::Title),
        LinkKind::Page, topic);
    contents.Pass();
  }
  contents.Close();
}

// Each text's files are written as the facts pass reads it; code is shown as its exact text, so
// nothing here needs the highlighter's tokens.
class MarkdownWriter final : public writing::Writer {
 public:
  MarkdownWriter(const document::HelpFile& file, output::Sink& sink) : file_(file), out_(sink) {}

  void Text(const document::TextSeen& text) override {
    const std::string body = TopicBody(file_, text.heading, text.topic);
    for (const std::uint16_t number : text.topics) {
      out_.Open(HexWord(number) + ".md");
      AppendHeading(out_.Buffer(), "#",
                    writing::TopicName(file_, text.heading, number, writing::UnnamedTopic::Title));
      out_.Add(body);
      out_.Close();
    }
  }

  std::size_t Write(document::TopicSource& /*topics*/, const document::Facts* facts) override {
    WriteIndex(file_, *facts, out_);
    WriteContents(file_, *facts, out_);
    return out_.FilesWritten();
  }

 private:
  const document::HelpFile& file_;
  output::File out_;
};

}  // namespace

std::string EscapedLine(std::u32string_view text) {
  std::string out;
  Line line;
  line.text = text;
  AppendRunning(out, line, false);
  return out;
}

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink) {
  return std::make_unique<MarkdownWriter>(file, sink);
}

}  // namespace helpforge::markdown
