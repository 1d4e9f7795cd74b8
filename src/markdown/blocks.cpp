#include "markdown/blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codepage/codepage.h"
#include "markdown/escape.h"
#include "markup/html_escape.h"
#include "writing/shared.h"

namespace helpforge::markdown {
namespace {

using writing::LinkKind;

// A line, or a code example between lines.
struct Item {
  const document::CodeExample* code = nullptr;
  Line line;
};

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

}  // namespace

void AppendHeading(std::string& out, std::string_view level, std::string_view utf8) {
  out += level;
  out += ' ';
  AppendRunning(out, TextLine(utf8), true);
  out += '\n';
}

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

}  // namespace helpforge::markdown
