// The terminal browser's model: the page shown with its selection and marks, the history with
// the scroll position and link of every place left, the prompt, the lists (index with its
// filter, contents, search hits, candidates) and the keys' help, all driven by events and drawn
// as a frame of cells. It knows no terminal: the program's side shows the frames and brings the
// events, and a test does the same with a table of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/cells.h"
#include "browse/terminal.h"
#include "document/document.h"
#include "lookup/lookup.h"

namespace helpforge {
class CodePage;
}
namespace helpforge::document {
class Facts;
}
namespace helpforge::writing {
class TopicNames;
class ContentsOrder;
}  // namespace helpforge::writing

namespace helpforge::browse {

// The exit codes of the ways out: `q`, Ctrl-C, and a signal n as 128 + n.
inline constexpr int QuitCode = 0;
inline constexpr int InterruptCode = 130;

// The topic the browser opens on where neither a keyword nor a number names one: the help's
// contents topic, as the site's start page leads with it; else the first of the contents'
// order.
std::uint16_t OpeningTopic(const document::HelpFile& file, const document::Facts& facts,
                           const writing::ContentsOrder& order);

// The smallest window the browser draws in; a smaller one is told so.
inline constexpr Size SmallestSize{20, 4};

class Browser {
 public:
  Browser(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
          Size size);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Opens on the topic that `request` (--show, --topic) names, else on `OpeningTopic`; where
  // the request names nothing, the lookup's message and no page.
  std::optional<std::string> Start(const std::optional<lookup::Request>& request);

  // The exit code where the event ends the browser.
  std::optional<int> Handle(const Event& event);

  Frame Draw() const;

  // What a test asks after a sequence of events.
  enum class View : std::uint8_t { Page, List, Keys };
  View Shown() const { return view_; }
  std::optional<std::uint16_t> Topic() const;
  std::size_t Top() const { return top_; }
  // The selected link's target topic, if a link is selected.
  std::optional<std::uint16_t> SelectedTarget() const;
  std::size_t MarkCount() const { return marks_.size(); }
  const std::string& Message() const { return message_; }

 private:
  struct Page {
    std::uint16_t topic = 0;
    std::string title;
    StyledText text;
    std::vector<std::uint16_t> targets;  // by link number - 1
  };
  struct Place {
    std::uint16_t topic = 0;
    std::size_t top = 0;
    std::uint32_t selected = NoLink;
    std::size_t left = 0;
  };
  // A list's rows stay text (UTF-8 with the lookup's styles) until drawn: an index or contents
  // of thousands of rows would take twelve times the memory as cells.
  struct Row {
    std::vector<std::string> lines;
    std::uint16_t topic = 0;
    std::size_t group = 0;  // the index's rows: the group, into `Index::groups`
  };
  struct List {
    enum class Kind : std::uint8_t { Index, Contents, Hits, Candidates } kind = Kind::Contents;
    std::string title;
    std::vector<Row> rows;
    std::vector<std::size_t> shown;  // the rows the filter leaves, into `rows`
    std::u32string filter;
    std::size_t selected = 0;  // into `shown`
    std::size_t top = 0;
    std::vector<std::u32string> marks;  // the hits': the words a search found, folded
  };
  struct Prompt {
    enum class Kind : std::uint8_t { Go, Search } kind = Kind::Go;
    std::u32string text;
  };
  struct Mark {
    std::size_t line = 0;
    std::size_t column = 0;
  };

  // Keys and clicks, by what is open.
  std::optional<int> PageKey(const Event& event);
  std::optional<int> PageCharacter(char32_t c);
  bool ScrollKey(Key key);  // false where `key` does not scroll
  void MoveKey(Key key);
  std::optional<int> ListKey(const Event& event);
  std::optional<int> ListCharacter(char32_t c);
  void ListClick(std::size_t row);
  void SelectionKey(Key key);
  void PromptKey(const Event& event);
  void Click(std::size_t column, std::size_t row);
  void Resize(Size size);

  // Moving.
  std::optional<lookup::Answer> Ask(const lookup::Request& request);
  bool Open(std::uint16_t topic, const std::vector<std::u32string>& marks = {});
  bool LayOut(std::uint16_t topic);
  void Visit(std::uint16_t topic, const std::vector<std::u32string>& marks = {});
  void Back();
  void Forward();
  void Travel(std::vector<Place>& from, std::vector<Place>& to, std::string_view none);
  void Restore(const Place& place);
  Place Here() const;
  void Follow(std::uint32_t link);
  void SelectLink(bool forward);
  void Scroll(std::ptrdiff_t lines);
  void ShowLine(std::size_t line);
  void NextMark(bool forward);
  void ApplyMarks();
  void Step(char32_t key);  // p, n, u

  // Finding (browser_lists.cpp).
  void Go(const std::string& typed);
  void Find(const lookup::Request& request);
  void Search(const std::string& words);
  void OpenIndex();
  void OpenContents();
  void Filter();
  void OpenRow(const Row& chosen);
  void ListFromAnswer(List::Kind kind, std::string title, const lookup::Answer& answer);
  void MoveSelection(std::ptrdiff_t rows);
  void KeepSelectionShown();
  const writing::ContentsOrder& Order();
  // `OpeningTopic`, worked out when first needed: it reads every heading, as the order does.
  std::uint16_t Opening();

  // Drawing (browser_draw.cpp).
  void DrawPage(Frame& frame) const;
  void DrawList(Frame& frame) const;
  void DrawKeys(Frame& frame) const;
  CellLine StatusLine() const;
  std::size_t BodyRows() const;

  const document::HelpFile& file_;
  document::TopicSource& topics_;
  const CodePage& codePage_;
  Size size_;
  View view_ = View::Page;
  std::optional<Page> page_;
  std::size_t top_ = 0;
  std::size_t left_ = 0;
  std::uint32_t selected_ = NoLink;
  std::vector<Place> back_;
  std::vector<Place> forward_;
  std::vector<std::u32string> markWords_;
  std::vector<Mark> marks_;
  std::size_t markAt_ = 0;
  std::optional<Prompt> prompt_;
  std::optional<List> list_;
  std::optional<List> index_;  // kept with its filter, built when first opened
  std::string message_;
  bool mouse_ = true;
  // Every heading, for the contents and previous, next and up: worked out when first needed.
  std::unique_ptr<document::Facts> facts_;
  std::unique_ptr<writing::TopicNames> names_;
  std::unique_ptr<writing::ContentsOrder> order_;
};

// Shows the browser's frames and hands it the terminal's events until one ends it; returns the
// exit code.
int Browse(Terminal& terminal, Browser& browser);

}  // namespace helpforge::browse
