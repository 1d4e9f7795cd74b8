#include "builder/shaped_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>

namespace helpforge::tph {
namespace {

constexpr std::array<std::string_view, 16> Vocabulary = {
    "the",  "quick", "brown", "fox", "jumps", "over",  "lazy", "dog",
    "text", "line",  "of",    "a",   "Write", "value", "file", "Integer"};

// One topic's text, shape by shape.
class Text {
 public:
  explicit Text(std::mt19937& random) : random_(random) {}

  ShapedText Take() { return {std::move(text_), links_}; }

  std::size_t Pick(std::size_t n) { return random_() % n; }

  std::string Link() {
    const std::string link = "\x02" + LinkWord(links_) + "\x02";
    ++links_;
    return link;
  }
  std::string Word() {
    // Now and then a link or italics, so that markers stand in every shape.
    switch (Pick(12)) {
      case 0:
        return Link();
      case 1:
        return "\x14" + std::string(Vocabulary[Pick(Vocabulary.size())]) + "\x14";
      default:
        return std::string(Vocabulary[Pick(Vocabulary.size())]);
    }
  }
  std::string Words(std::size_t count) {
    std::string words;
    for (std::size_t i = 0; i < count; ++i)
      words += (i == 0 ? "" : " ") + Word();
    return words;
  }

  // The parts in order: the elements of a braced list are evaluated from left to right, where
  // the operands of `+` are not, and the draws must come in the same order from every compiler.
  void Add(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts)
      text_ += part;
  }

  void Title() {
    switch (Pick(12)) {
      case 0:
        Add({"\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3 ", Words(2),
             " \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\n"});
        break;
      case 1:
        Add({"\xC9\xCD\xCD\xDD ", Words(1),
             " \xDE\xCD\xCD\xBB\r\n\xBA Intro  \xBA\r\n\xC8\xCD\xCD\xBC\r\n"});
        break;
      case 2:
        Add({"\xC9\xCD\xDD  TOP   OF \xDE\xCD\xBB\r\n\xC8\xCD\xCD\xCD\xBC\r\n"});
        break;
      case 3:
        Add({"\xDA\xC4\xC4\xBF\r\n\xB3 ", Words(1), "      \xBA 0   \xB3\r\n\xC0\xC4\xC4\xD9\r\n"});
        break;
      case 4:
        Add({"See ", Link(), " now\r\n"});
        break;
      case 5: {
        const std::string title = Words(2);
        const char sign = Pick(2) == 0 ? '=' : '\xC4';
        Add({title, "\r\n", std::string(1 + Pick(8), sign), "\r\n"});
      } break;
      case 6:
        Add({std::string(118 + Pick(6), 'a'), " ", Words(3), "\r\n"});
        break;
      case 7:
        Add({"\xDA\xC4\xC4\xBF\r\n\xC0\xC4\xC4\xD9\r\n"});  // a box that holds no title
        break;
      case 8:  // a picture of a list box, which is no title, over the title
        Add({"\xDA\xC4Name\xC4\xC4Size\xC4\xBF\r\n\xB3          \xB3\r\n\xC0",
             std::string(10, '\xC4'), "\xD9\r\n", Words(2), "\r\n"});
        break;
      case 9:  // a half-block rule above and below
        Add({"\xDC\xDC\xDC\xDC\r\n", Words(2), "\r\n\xDF\xDF\xDF\xDF\r\n"});
        break;
      case 10:  // no title: running text from the first line on
        Wrapped(40 + Pick(21), 12 + Pick(20));
        break;
      default:
        Add({Words(1 + Pick(5)), "\r\n"});
        break;
    }
  }

  // Running text wrapped at `width` columns, as a help window narrower than the screen wraps
  // it; the markers take no column.
  void Wrapped(std::size_t width, std::size_t words) {
    std::size_t column = 0;
    for (std::size_t i = 0; i < words; ++i) {
      const std::string word = Word();
      const auto visible = static_cast<std::size_t>(std::count_if(
          word.begin(), word.end(), [](char c) { return c != '\x02' && c != '\x14'; }));
      if (column != 0 && column + 1 + visible > width) {
        Add({"\r\n"});
        column = 0;
      }
      Add({column == 0 ? "" : " ", word});
      column += (column == 0 ? 0 : 1) + visible;
    }
    Add({"\r\n"});
  }

  // A whole Pascal program, under a title or opening the text with the comment that names it.
  void Program() {
    Add({Pick(2) == 0 ? "{DEMO.PAS}\r\n" : "Example\r\n\r\nprogram Demo;\r\n",
         "uses Crt;\r\nvar I: Integer;\r\nbegin\r\n  WriteLn(I);\r\nend.\r\n"});
  }

  void Block() {
    switch (Pick(21)) {
      case 0:
        Add({"\r\n"});
        break;
      case 1:
        Add({"\xDC\xDC\xDC\xDC\r\n", Words(2), "\r\n\xDF\xDF\xDF\xDF\r\n"});
        break;
      case 2:
        Add({Words(2), "\r\n", std::string(3, Pick(2) == 0 ? '\xCD' : '\xC4'), "\r\n"});
        break;
      case 3:
        Add({Pick(2) == 0 ? " See also:\r\n" : "Declaration:\r\n"});
        break;
      case 4:  // lines that each hold one link, with words around it or not
        for (std::size_t i = 0, n = 1 + Pick(4); i < n; ++i) {
          const std::size_t around = Pick(3);
          Add({around == 1 ? Words(2) + " " : "", Link(), around == 2 ? " " + Words(3) : "",
               "\r\n"});
        }
        break;
      case 5:  // bulleted items, nested, with continuation lines, some of one link each
        for (std::size_t i = 0, n = 1 + Pick(4); i < n; ++i) {
          const std::string indent(2 * Pick(2), ' ');
          Add({indent, Pick(3) == 0 ? "- " : "\xFE ", Words(1 + Pick(6)), "\r\n"});
          for (std::size_t k = 0, more = Pick(3); k < more; ++k)
            Add({indent, "    ", Pick(2) == 0 ? Link() : Words(1 + Pick(6)), "\r\n"});
        }
        break;
      case 6:
        Add({"\r\nprocedure Draw(X, Y: Integer;\r\n  Color: Byte);\r\n\r\n"});
        break;
      case 7:
        Add({"Name      Value\r\n", Link(), "     1\r\nSecond    ", Words(1), "\r\n"});
        break;
      case 8:
        Add({"\xB3 ", Link(), " \xB3 ", Words(2), "\r\n"});
        break;
      case 9:
        Add({"\r\n   helpforge GUIDE.TPH ", Words(1), "\r\n"});
        break;
      case 10:
        Add(
            {"\x05"
             "begin\r\n  WriteLn('x');\r\nend.\x05\r\n"});
        break;
      case 11:
        Add({Words(2), "\r", Words(2), "\r\n"});  // a lone CR ends a line
        break;
      case 13:  // a menu command's path inside a sentence
        Add({Words(2), " Tools\xB3Options ", Words(3), "\r\n"});
        break;
      case 14:  // blanks doubled between words and around an emphasised one
        Add({Words(2), "  \x14", Words(1), "\x14  ", Words(2), "\r\n"});
        break;
      case 15:  // a picture of a dialog
        Add({"\xC9\xCD Open \xCD\xBB\r\n\xBA [X] ", Words(1),
             " \xBA\r\n\xBA [ OK ] \xBA\r\n\xC8\xCD\xCD\xBC\r\n"});
        break;
      case 18:  // a grid: bars between its columns, a rule under its header, a cell that runs on
        Add({" Key   \xB3 What\r\n\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\xCD\r\n"});
        for (std::size_t i = 0, n = 1 + Pick(3); i < n; ++i) {
          Add({" ", Pick(2) == 0 ? Link() : "F1", "    \xB3 ", Words(1 + Pick(3)), "\r\n"});
          if (Pick(2) == 0) Add({"       \xB3 ", Words(1 + Pick(2)), "\r\n"});
        }
        break;
      case 19:  // columns aligned by blanks, a cell's overflow set in under its column
        for (std::size_t i = 0, n = 2 + Pick(3); i < n; ++i) {
          Add({"  Name", std::to_string(i), "      ", Pick(3) == 0 ? Link() : "Kind", "   ",
               Words(2 + Pick(3)), "\r\n"});
          if (Pick(3) == 0) Add({std::string(22, ' '), Words(1), "\r\n"});
        }
        break;
      case 20:  // items numbered in sequence, from some number, with continuation lines
        for (std::size_t i = 0, n = 2 + Pick(3), from = 1 + Pick(4); i < n; ++i) {
          Add({std::to_string(from + i), Pick(2) == 0 ? ". " : ") ", Words(1 + Pick(6)), "\r\n"});
          if (Pick(3) == 0) Add({"   ", Words(1 + Pick(4)), "\r\n"});
        }
        break;
      case 12:  // a section of running text wrapped narrower than the screen
        Add({"\xDC\xDC\xDC\xDC\r\n", Words(2), "\r\n\xDF\xDF\xDF\xDF\r\n"});
        Wrapped(40 + Pick(21), 12 + Pick(30));
        break;
      default:  // running text, its lines broken early and late, a word broken at its hyphen
        // (a blank after it or not), now and then a line of one link that reads as a label
        // or a declaration
        for (std::size_t i = 0, n = 1 + Pick(5); i < n; ++i) {
          switch (Pick(10)) {
            case 0:
              Add({"var ", Link(), ": Integer;\r\n"});
              break;
            case 1:
              Add({Words(1), " ", Link(), ":\r\n"});
              break;
            default:
              Add({Words(2 + Pick(12)), Pick(6) == 0 ? (Pick(2) == 0 ? " well-" : " well- ") : "",
                   "\r\n"});
              break;
          }
        }
        break;
    }
  }

 private:
  std::mt19937& random_;
  std::string text_;
  std::size_t links_ = 0;
};

}  // namespace

std::string LinkWord(std::size_t link) {
  return "zq" + std::to_string(link);
}

std::vector<ShapedText> RandomShapedTexts(std::uint32_t seed, std::size_t count) {
  std::mt19937 random(seed);
  std::vector<ShapedText> texts;
  for (std::size_t t = 0; t < count; ++t) {
    Text text(random);
    if (text.Pick(25) == 0) {
      text.Program();
      texts.push_back(text.Take());
      continue;
    }
    text.Title();
    for (std::size_t b = 0, n = 2 + text.Pick(8); b < n; ++b)
      text.Block();
    texts.push_back(text.Take());
  }
  return texts;
}

Bytes ShapedHelpFile(const std::vector<ShapedText>& texts) {
  HelpFileBuilder builder;
  builder.Compression();
  std::vector<ContextEntry> context;
  for (std::size_t t = 0; t <= texts.size(); ++t)
    context.emplace_back(TopicAt(t));
  builder.Context(std::move(context));
  const auto target = static_cast<std::uint16_t>(texts.size());
  for (const ShapedText& text : texts)
    builder.AddTopic(text.text, std::vector<std::uint16_t>(text.links, target));
  builder.AddTopic("Target\r\n");
  return builder.Build();
}

}  // namespace helpforge::tph
