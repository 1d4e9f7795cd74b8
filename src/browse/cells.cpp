#include "browse/cells.h"

#include <array>
#include <charconv>
#include <utility>

#include "highlight/tokenizer.h"
#include "lookup/answers.h"
#include "lookup/lookup.h"
#include "text/utf8.h"

namespace helpforge::browse {
namespace {

struct StyleSequence {
  lookup::Sgr sgr;
  std::uint16_t style;
};
constexpr std::array<StyleSequence, 4> Sequences = {{
    {lookup::HeadingStyle, Heading},
    {lookup::LinkStyle, Link},
    {lookup::ItalicStyle, Italic},
    {lookup::CodeStyle, Code},
}};

// Reads the lookup's text one sequence or character at a time.
class StyledReader {
 public:
  StyledText Read(std::string_view text) {
    out_.lines.emplace_back();
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] == '\x1b') {
        const std::size_t end = std::min(text.find('m', at), text.size() - 1);
        Sequence(text.substr(at, end + 1 - at));
        at = end + 1;
        continue;
      }
      if (text[at] == '\n') {
        LineEnd();
        ++at;
        continue;
      }
      const text::Utf8Unit unit = text::DecodeUtf8Unit(text, at);
      Character(unit.codePoint);
      at += unit.length;
    }
    if (out_.lines.back().empty()) out_.lines.pop_back();
    return std::move(out_);
  }

 private:
  void Sequence(std::string_view sequence) {
    if (sequence.starts_with(lookup::LinkTargetStart)) {
      sequence.remove_prefix(lookup::LinkTargetStart.size());
      std::size_t target = 0;
      std::from_chars(sequence.data(), sequence.data() + sequence.size(), target);
      // A new link begins; a link colour opened again on the next line continues the last.
      out_.links.push_back({target, out_.lines.size() - 1, out_.lines.back().size()});
      link_ = static_cast<std::uint32_t>(out_.links.size() - 1);
      return;
    }
    for (const StyleSequence& known : Sequences) {
      if (sequence == known.sgr.on) {
        style_ |= known.style;
        // Opened again at the start of a line, a link's colour goes on with the link it closed
        // at the end of the line before.
        if (known.style == Link)
          link_ = out_.lines.back().empty() && lineEndedLink_ ? closedLink_ : NoLink;
        return;
      }
      if (sequence == known.sgr.off) {
        style_ &= static_cast<std::uint16_t>(~known.style);
        if (known.style == Link) closedLink_ = std::exchange(link_, NoLink);
        return;
      }
    }
  }

  void LineEnd() {
    lineEndedLink_ = (style_ & Link) == 0 && closedLink_ != NoLink && link_ == NoLink &&
                     !out_.lines.back().empty() && out_.lines.back().back().link == closedLink_;
    out_.lines.emplace_back();
  }

  void Character(char32_t c) {
    lineEndedLink_ = false;
    std::uint32_t link = NoLink;
    if ((style_ & Link) != 0) {
      if (link_ == NoLink) {
        out_.links.push_back({0, out_.lines.size() - 1, out_.lines.back().size()});
        link_ = static_cast<std::uint32_t>(out_.links.size() - 1);
      }
      link = link_;
    }
    out_.lines.back().push_back({c, style_, link});
  }

  StyledText out_;
  std::uint16_t style_ = Plain;
  std::uint32_t link_ = NoLink;
  std::uint32_t closedLink_ = NoLink;
  bool lineEndedLink_ = false;  // the line before ended inside a link, which closed there
};

// The cell style of a token class; the rest of the code keeps the text's own colour.
std::uint16_t TokenStyle(TokenClass tokenClass) {
  switch (tokenClass) {
    case ClassReserved:
      return Reserved;
    case ClassNumber:
      return Number;
    case ClassString:
      return String;
    case ClassComment:
      return Comment;
    case ClassAsm:
      return Assembler;
    default:
      return Plain;
  }
}

struct CodePlace {
  std::size_t line;
  std::size_t column;
};

// One run of code: its characters as the tokenizer reads them (what is not ASCII as a letter
// of no token's meaning), a line end between its lines, and where each came from.
void HighlightRun(StyledText& text, const std::vector<CodePlace>& places) {
  std::string bytes;
  std::vector<std::size_t> cellOf;  // by byte, into `places`; none for a line end
  constexpr std::size_t LineEnd = static_cast<std::size_t>(-1);
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (k > 0 && places[k].line != places[k - 1].line) {
      bytes += '\n';
      cellOf.push_back(LineEnd);
    }
    const char32_t c = text.lines[places[k].line][places[k].column].character;
    bytes += c < 0x80 && c != 0 ? static_cast<char>(c) : '\x80';
    cellOf.push_back(k);
  }
  PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(bytes.c_str()));
  std::size_t at = 0;
  for (TokenClass c = tokenizer.NextToken(); c != ClassEnd; c = tokenizer.NextToken()) {
    const std::string_view token = tokenizer.Text();
    // The tokens give the text back but for the longest digit runs: from there, plain.
    if (bytes.compare(at, token.size(), token) != 0) return;
    for (std::size_t b = at; b < at + token.size(); ++b) {
      if (cellOf[b] != LineEnd)
        text.lines[places[cellOf[b]].line][places[cellOf[b]].column].style |= TokenStyle(c);
    }
    at += token.size();
  }
}

}  // namespace

void HighlightCode(StyledText& text) {
  std::vector<CodePlace> run;
  for (std::size_t l = 0; l <= text.lines.size(); ++l) {
    bool code = false;
    if (l < text.lines.size()) {
      for (std::size_t c = 0; c < text.lines[l].size(); ++c) {
        if ((text.lines[l][c].style & Code) == 0) continue;
        run.push_back({l, c});
        code = true;
      }
    }
    if (!code && !run.empty()) {
      HighlightRun(text, run);
      run.clear();
    }
  }
}

StyledText ReadStyled(std::string_view text) {
  return StyledReader().Read(text);
}

std::u32string CharactersOf(const CellLine& line) {
  std::u32string out;
  out.reserve(line.size());
  for (const Cell& cell : line)
    out += cell.character;
  return out;
}

std::string Utf8Of(std::u32string_view characters) {
  std::string out;
  for (const char32_t c : characters)
    text::AppendUtf8(out, c);
  return out;
}

CellLine PlainCells(std::string_view text, std::uint16_t style) {
  CellLine line;
  for (const char32_t c : text::DecodeUtf8(text))
    line.push_back({c, style, NoLink});
  return line;
}

char32_t AsciiStandIn(char32_t c) {
  if (c < 0x80) return c;
  if (c == U'\u2022') return U'*';
  if (c >= 0x2500 && c <= 0x257F) {
    // Lines, then every corner, tee and crossing as '+'.
    if (c == 0x2500 || c == 0x2501 || c == 0x2550 || c == 0x2504 || c == 0x2508) return U'-';
    if (c == 0x2502 || c == 0x2503 || c == 0x2551 || c == 0x2506 || c == 0x250A) return U'|';
    return U'+';
  }
  if (c >= 0x2580 && c <= 0x259F) return U'#';  // blocks and shades
  if (c == U'\u2026') return U'.';
  return U'?';
}

}  // namespace helpforge::browse
