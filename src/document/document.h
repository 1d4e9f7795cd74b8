// The document: what a help file says, as every writer sees it, with no HTML, console or file
// access in it. The reader (helpfile/helpfile_reader.h) fills it; each writer turns it into its
// format. Texts are the bytes the file stores (a code page, see codepage/codepage.h) and are
// decoded by the writer; topic content keeps the file's markers as toggles, unbalanced where the
// file is, so the classic writer can keep them as they stand while others balance them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/tokenizer.h"

namespace helpforge {
class CodePage;
}

namespace helpforge::document {

// One keyword of the index or one tag: a topic number and the stored text (at most 34 bytes).
struct IndexEntry {
  std::uint16_t topic = 0;
  std::string keyword;
};
// A method's keyword, as a library's help stores it: two Pascal identifiers joined by one comma
// and no blank, the method's name first (`Paint,TPanel`). The two names, method then object;
// both empty where `keyword` is none (`Paint, TPanel`, `a,b,c`, `1x,TPanel`, `Paint,`).
struct MethodNames {
  std::string_view method;
  std::string_view object;
  bool Empty() const { return method.empty(); }
};
MethodNames MethodKeyword(std::string_view keyword);

// A keyword as a person reads it: a method's as `Object.Method` (`TPanel.Paint`), any other as
// it stands. Identifiers are ASCII, so this holds for the stored bytes of any code page.
std::string ShownKeyword(std::string_view keyword);

struct TagEntry {
  std::uint16_t topic = 0;
  std::string name;
};

// A run of consecutive index entries with the same keyword (compared byte for byte): the
// keyword is shown once. A run of one entry is a plain keyword; two or more make a group whose
// members lead to their own topics.
struct IndexGroup {
  std::size_t first = 0;  // into `Index::entries`
  std::size_t count = 0;
  bool IsGroup() const { return count > 1; }
};

// The index is kept in the file's order, not sorted: a section starts wherever the first
// letter (a to z upper-cased) changes, so a letter that comes back starts a second section.
struct IndexSection {
  char letter = 0;  // 'A' to 'Z'; 0 for the entries before the first letter
  std::size_t firstGroup = 0;
  std::size_t groupCount = 0;
};

struct Index {
  std::vector<IndexEntry> entries;  // in file order
  std::vector<IndexGroup> groups;
  std::vector<IndexSection> sections;
};

// The first letter that starts a section: only a to z are upper-cased, so an accented letter
// or a digit starts none.
char SectionLetter(std::string_view keyword);
// Groups and sections of `entries`, in one pass.
void BuildIndex(Index& index);

enum class DiagnosticKind : std::uint8_t {
  UnknownBlock,  // value: the block type
  TextCut,       // value: the number of bytes kept
  NulByte,       // value: the byte's position in the decoded text
};
struct Diagnostic {
  DiagnosticKind kind = DiagnosticKind::UnknownBlock;
  std::uint16_t topic = 0;  // the topic being read; 0 for the tables
  std::uint32_t value = 0;
};

enum class TitleSource : std::uint8_t {
  FirstTag,  // the name of tag entry 0, in the file's code page
  FileName,  // the input's base name without its last extension, UTF-8 from the command line
};

// The number of no text: a topic without one, or a text nothing numbered.
inline constexpr std::uint32_t NoText = 0xFFFFFFFF;

// The help file as a whole, known once its tables are read.
struct HelpFile {
  std::string inputName;  // as given on the command line
  std::string title;
  TitleSource titleSource = TitleSource::FileName;
  const CodePage* codePage = nullptr;
  // The TextBlock offset of every topic by number; one that is not positive has no text.
  std::vector<std::int32_t> offsets;
  std::vector<std::uint16_t> topics;  // the numbers of the topics with text, ascending
  // The identity of each topic's text, by topic number: topics whose offsets name one TextBlock
  // share one text, numbered from 0 in the order of their first topic; `NoText` for a topic
  // without text. Given once with the document, it is the one key of everything worked out
  // from a text and kept (the reader's topics, the structures, the facts).
  std::vector<std::uint32_t> texts;
  std::uint32_t textCount = 0;
  Index index;
  std::vector<TagEntry> tags;  // in file order
  std::vector<Diagnostic> diagnostics;

  std::uint16_t ContextCount() const { return static_cast<std::uint16_t>(offsets.size()); }
  std::uint16_t IndexCount() const { return static_cast<std::uint16_t>(index.entries.size()); }
  std::uint16_t TagCount() const { return static_cast<std::uint16_t>(tags.size()); }
  bool HasText(std::uint32_t topic) const { return topic < offsets.size() && offsets[topic] > 0; }
  std::uint32_t TextNumberOf(std::uint32_t topic) const {
    return topic < texts.size() ? texts[topic] : NoText;
  }
  // `topics` and `texts` from `offsets`.
  void NumberTexts();

  // The name of a topic: the first tag from entry 1 on that carries its number (entry 0 gave
  // the title already), else the title. Constant time: `BuildTagNames` makes the lookup once.
  const std::string& TagName(std::uint16_t topic) const;
  // The tag's name only, or nullptr where no tag from entry 1 on names the topic.
  const std::string* FindTagName(std::uint16_t topic) const;
  void BuildTagNames();

 private:
  std::vector<std::uint16_t> firstTag_;  // by topic number: tag entry index, 0 for none
};

// A link that the topic's targets do not cover (more link markers than targets).
inline constexpr std::uint32_t BeyondTargets = 0x10000;

// Byte 1, the end-of-text mark: it stays in `Topic::text` where the file has it, as its piece.
inline constexpr std::uint8_t EndMarkByte = 1;

enum class PieceKind : std::uint8_t {
  Text,       // bytes as stored: `begin`, `length` into `Topic::text`
  LinkStart,  // `value`: the target topic, or `BeyondTargets`
  LinkEnd,
  Italic,     // a toggle: opens italics where they are closed, closes them where open
  Nul,        // a byte 0: `begin` is its position in the text
  EndMark,    // byte 1, the end-of-text mark
  CodeStart,  // `value`: the code example in `Topic::code`
  CodeEnd,    // a code marker while a code example is open: it closes it
};

struct Piece {
  PieceKind kind = PieceKind::Text;
  std::uint32_t begin = 0;
  std::uint32_t length = 0;
  std::uint32_t value = 0;
};

struct Token {
  TokenClass tokenClass = ClassOther;
  std::uint32_t begin = 0;  // into `CodeExample::tokenText`
  std::uint32_t length = 0;
};

// A Pascal code example. Its exact text runs from the opening marker to the closing one (or to
// the end of the text): what a reader would copy. Its tokens are those the highlighter reads
// from the same place; they differ from the exact text only where a code marker stands inside
// a string, comment or asm text, where the tokens run on past it to a later marker or the end.
struct CodeExample {
  std::uint32_t begin = 0;  // the exact text, in `Topic::text`
  std::uint32_t length = 0;
  bool closed = false;  // a closing marker follows the exact text
  std::string tokenText;
  std::vector<Token> tokens;
};

// Appends the highlighter's tokens of the NUL-terminated `code` to `example`, up to the first
// token for which `ends(tokenClass, text)` holds (a closing marker) or the end.
template <class Ends>
void AppendTokens(const std::uint8_t* code, CodeExample& example, Ends ends) {
  PascalTokenizer tokenizer(code);
  for (TokenClass tokenClass = tokenizer.NextToken();
       tokenClass != ClassEnd && !ends(tokenClass, tokenizer.Text());
       tokenClass = tokenizer.NextToken()) {
    const std::string_view token = tokenizer.Text();
    example.tokens.push_back({tokenClass, static_cast<std::uint32_t>(example.tokenText.size()),
                              static_cast<std::uint32_t>(token.size())});
    example.tokenText.append(token);
  }
}

// One topic's content, in the order of the file.
struct Topic {
  std::uint16_t number = 0;
  std::int32_t offset = 0;  // of its TextBlock; topics that share a block share everything
  std::uint32_t textNumber = NoText;   // `HelpFile::TextNumberOf` its number
  bool cut = false;                    // its decoded text was longer than the reader keeps
  std::string text;                    // the decoded bytes, markers in place
  std::vector<std::uint16_t> targets;  // its cross references, in link order
  std::vector<Piece> pieces;
  std::vector<CodeExample> code;
  std::vector<Diagnostic> diagnostics;

  std::string_view Bytes(const Piece& piece) const {
    return std::string_view(text).substr(piece.begin, piece.length);
  }
  std::string_view ExactText(const CodeExample& example) const {
    return std::string_view(text).substr(example.begin, example.length);
  }
  std::string_view TokenTextOf(const CodeExample& example, const Token& token) const {
    return std::string_view(example.tokenText).substr(token.begin, token.length);
  }
};

// The bytes a topic holds beyond its record: its text, pieces, targets and code examples, as a
// copy of it costs while it waits for another thread.
std::size_t HeldBytes(const Topic& topic);

// Where writers get topics: streaming, one at a time, so that memory stays bounded whatever
// the file holds. The topic stays valid until the next call.
class TopicSource {
 public:
  virtual ~TopicSource() = default;
  // Only for a topic with text (`HelpFile::HasText`).
  virtual const Topic& ReadTopic(std::uint16_t number) = 0;
  // The same topic without its code examples' tokens (their exact text is there), for a pass
  // that looks only at headings and links: the highlighter's work is left out.
  virtual const Topic& ReadTopicOutline(std::uint16_t number) { return ReadTopic(number); }
  // No more topics will be asked for: the source may give back what it holds for them.
  virtual void EndOfTopics() = 0;
};

}  // namespace helpforge::document
