// The browser's model driven by sequences of keys and clicks: each row starts the browser, sends
// its events and checks where it is and what the frame shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "browse_fixture.h"
#include "codepage/codepage.h"
#include "helpfile/opened_document.h"

namespace helpforge::browse {
namespace {

using View = Browser::View;

std::vector<Event> Typed(std::u32string_view text) {
  std::vector<Event> events;
  for (const char32_t c : text)
    events.push_back(Event::Typed(c));
  return events;
}

Event Press(Key key) {
  return Event::Pressed(key);
}

// A sequence of events from a start, and what must hold after it; each check only where given.
struct Row {
  explicit Row(std::string rowName) : name(std::move(rowName)) {}
  Row& From(lookup::Request request) { return Set(start, std::move(request)); }
  Row& Send(std::initializer_list<std::vector<Event>> pieces) {
    for (const std::vector<Event>& piece : pieces)
      events.insert(events.end(), piece.begin(), piece.end());
    return *this;
  }
  Row& In(View shown) { return Set(view, shown); }
  Row& At(std::uint16_t number) { return Set(topic, number); }
  Row& Showing(std::string text) { return Set(shows, std::move(text)); }
  Row& Selecting(std::uint16_t target) { return Set(selected, target); }
  Row& Scrolled(std::size_t line) { return Set(top, line); }
  Row& Marking(std::size_t count) { return Set(marks, count); }
  Row& Ending(int code) { return Set(exit, code); }
  Row& Sized(Size window) { return Set(size, window); }

  template <typename Field, typename Value>
  Row& Set(Field& field, Value value) {
    field = std::move(value);
    return *this;
  }

  std::string name;
  std::optional<lookup::Request> start;
  std::vector<Event> events;
  View view = View::Page;
  std::optional<std::uint16_t> topic;
  std::string shows;                      // text of the frame, anywhere
  std::optional<std::uint16_t> selected;  // the selected link's target
  std::optional<std::size_t> top;         // the page's first line shown
  std::optional<std::size_t> marks;       // words marked
  std::optional<int> exit;                // the last event's exit code
  Size size{60, 12};
};

lookup::Request ShowWord(std::string word) {
  lookup::Request request;
  request.word = std::move(word);
  return request;
}

lookup::Request TopicNumber(std::uint32_t number) {
  lookup::Request request;
  request.kind = lookup::Request::Kind::Topic;
  request.topic = number;
  return request;
}

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(opened_.opened);
    opened_.reader.ReadBlocksWhole();
  }

  void Check(const Row& row) {
    SCOPED_TRACE(row.name);
    Browser browser(opened_.file, opened_.reader, CodePage::Cp437(), row.size);
    ASSERT_FALSE(browser.Start(row.start).has_value());
    std::optional<int> exit;
    for (const Event& event : row.events) {
      ASSERT_FALSE(exit.has_value()) << "an event after the browser ended";
      exit = browser.Handle(event);
    }
    const std::string frame = browser.Draw().Text();
    EXPECT_EQ(exit, row.exit);
    EXPECT_EQ(browser.Shown(), row.view) << frame;
    if (row.topic) {
      EXPECT_EQ(browser.Topic(), row.topic) << frame;
    }
    if (!row.shows.empty()) {
      EXPECT_NE(frame.find(row.shows), std::string::npos) << frame;
    }
    if (row.selected) {
      EXPECT_EQ(browser.SelectedTarget(), row.selected) << frame;
    }
    if (row.top) {
      EXPECT_EQ(browser.Top(), *row.top) << frame;
    }
    if (row.marks) {
      EXPECT_EQ(browser.MarkCount(), *row.marks) << frame;
    }
  }

  OpenedDocument opened_{browse_test::BrowseGuide()};
};

TEST_F(BrowserTest, MovesAlongLinksAndBack) {
  const std::vector<Row> rows = {
      Row("opens on the contents topic").At(0).Showing("Contents"),
      Row("--show opens a keyword's topic").From(ShowWord("read")).At(2).Showing("Read procedure"),
      Row("--topic opens a number").From(TopicNumber(6)).At(6),
      Row("Tab selects the first link").Send({{Press(Key::Tab)}}).At(0).Selecting(1),
      Row("Tab again the next, Shift-Tab back")
          .Send({{Press(Key::Tab), Press(Key::Tab), Press(Key::Tab), Press(Key::BackTab)}})
          .Selecting(2),
      Row("Tab wraps around").Send({{Press(Key::BackTab)}}).Selecting(3),
      Row("Enter follows")
          .Send({{Press(Key::Tab), Press(Key::Tab), Press(Key::Enter)}})
          .At(2)
          .Showing("Read procedure"),
      Row("Backspace returns to the link left")
          .Send({{Press(Key::Tab), Press(Key::Tab), Press(Key::Enter), Press(Key::Backspace)}})
          .At(0)
          .Selecting(2),
      Row("Alt-Right goes forward again")
          .Send({{Press(Key::Tab), Press(Key::Enter), Press(Key::Back), Press(Key::Forward)}})
          .At(1),
      Row("back returns to the scroll position left")
          .From(TopicNumber(1))
          .Send({{Press(Key::PageDown), Press(Key::PageDown), Press(Key::End), Press(Key::Tab),
                  Press(Key::Enter), Press(Key::Back)}})
          .At(1)
          .Selecting(4)
          .Scrolled(77),
      Row("a click on a link follows it").Send({{Event::ClickAt(5, 2)}}).At(1),
      Row("a click beside a link does nothing").Send({{Event::ClickAt(1, 2)}}).At(0),
      Row("nothing to go back to")
          .Send({{Press(Key::Backspace)}})
          .At(0)
          .Showing("nothing to go back to"),
  };
  for (const Row& row : rows)
    Check(row);
}

TEST_F(BrowserTest, ScrollsWithinThePage) {
  const std::vector<Row> rows = {
      Row("Down").From(TopicNumber(1)).Send({{Press(Key::Down), Press(Key::Down)}}).Scrolled(2),
      Row("Up stops at the top").From(TopicNumber(1)).Send({{Press(Key::Up)}}).Scrolled(0),
      Row("Page Down by a window less a line")
          .From(TopicNumber(1))
          .Send({{Press(Key::PageDown)}})
          .Scrolled(10),
      Row("End shows the last line at the bottom")
          .From(TopicNumber(1))
          .Send({{Press(Key::End)}})
          .Scrolled(77)
          .Showing("[2] 0x0004"),
      Row("Home").From(TopicNumber(1)).Send({{Press(Key::End), Press(Key::Home)}}).Scrolled(0),
      Row("the wheel")
          .From(TopicNumber(1))
          .Send({{Event::Of(Event::Kind::WheelDown), Event::Of(Event::Kind::WheelDown)}})
          .Scrolled(6),
      Row("a short page does not scroll").Send({{Press(Key::PageDown)}}).Scrolled(0),
      Row("Tab scrolls to a link below the window")
          .From(TopicNumber(1))
          .Send({{Press(Key::Tab), Press(Key::Tab)}})
          .Selecting(4)
          .Scrolled(73),
  };
  for (const Row& row : rows)
    Check(row);
}

TEST_F(BrowserTest, GoesAlongTheContentsOrder) {
  const std::vector<Row> rows = {
      Row("n the next topic").Send({Typed(U"n")}).At(1),
      Row("p the previous").From(TopicNumber(2)).Send({Typed(U"p")}).At(1),
      Row("p at the first topic").Send({Typed(U"p")}).At(0).Showing("the first topic"),
      Row("n at the last topic")
          .From(TopicNumber(6))
          .Send({Typed(U"n")})
          .At(6)
          .Showing("the last topic"),
      Row("u from a group's member to its head").From(TopicNumber(5)).Send({Typed(U"u")}).At(3),
      Row("u elsewhere opens the contents")
          .From(TopicNumber(2))
          .Send({Typed(U"u")})
          .In(View::List)
          .Showing("Contents"),
      Row("c lists the contents, a group's members set in")
          .Send({Typed(U"c")})
          .In(View::List)
          .Showing("    TToggle.Init"),
      Row("Enter opens the chosen row")
          .Send({Typed(U"c"), {Press(Key::Down)}, {Press(Key::Down), Press(Key::Enter)}})
          .At(2),
      Row("a click on a row of the contents opens it")
          .Send({Typed(U"c"), {Event::ClickAt(3, 3)}})
          .At(2),
      Row("Esc closes the list")
          .From(TopicNumber(2))
          .Send({Typed(U"c"), {Press(Key::Escape)}})
          .At(2),
  };
  for (const Row& row : rows)
    Check(row);
}

TEST_F(BrowserTest, FindsByPromptIndexAndSearch) {
  const std::vector<Row> rows = {
      Row("g with a number").Send({Typed(U"g0x2"), {Press(Key::Enter)}}).At(2),
      Row("g with a keyword").Send({Typed(U"gwrite"), {Press(Key::Enter)}}).At(1),
      Row("g with a keyword of two topics lists them")
          .Send({Typed(U"gdraw"), {Press(Key::Enter)}})
          .In(View::List)
          .Showing("TToggle.Init"),
      Row("g with a word of no keyword says so")
          .Send({Typed(U"gzzz"), {Press(Key::Enter)}})
          .At(0)
          .Showing("no keyword 'zzz'"),
      Row("Esc cancels a prompt, its keys typed into it and not obeyed")
          .Send({Typed(U"gq"), {Press(Key::Escape)}})
          .At(0),
      Row("Backspace in a prompt")
          .Send({Typed(U"g0x23"), {Press(Key::Backspace), Press(Key::Enter)}})
          .At(2),
      Row("i filters the index as typed").Send({Typed(U"itto")}).In(View::List).Showing("TToggle"),
      Row("the filter leaves out the rest").Send({Typed(U"iread"), {Press(Key::Enter)}}).At(2),
      Row("a filter of nothing").Send({Typed(U"ixyz")}).In(View::List).Showing("nothing matches"),
      Row("Backspace in the filter widens it again")
          .Send({Typed(U"ixyz"),
                 {Press(Key::Backspace), Press(Key::Backspace), Press(Key::Backspace)},
                 Typed(U"r")})
          .In(View::List)
          .Showing("  Read"),
      Row("q in the filter is typed").Send({Typed(U"iq")}).In(View::List),
      Row("an index keyword of two topics lists them")
          .Send({Typed(U"idraw"), {Press(Key::Enter)}})
          .In(View::List)
          .Showing("TToggle.Draw"),
      Row("search lists the hits")
          .Send({Typed(U"/window"), {Press(Key::Enter)}})
          .In(View::List)
          .Showing("Colours"),
      Row("search forgives a typo in a heading")
          .Send({Typed(U"/tToggel"), {Press(Key::Enter)}})
          .In(View::List)
          .Showing("TToggle.Done"),
      Row("a hit opens with its words marked")
          .Send({Typed(U"/window"), {Press(Key::Enter), Press(Key::Enter)}})
          .At(6)
          .Marking(2),
      Row("n goes to the next mark, not the next topic")
          .Send({Typed(U"/window"), {Press(Key::Enter), Press(Key::Enter)}, Typed(U"nN")})
          .At(6)
          .Marking(2),
      Row("Esc takes the marks away, and n is the next topic again")
          .Send({Typed(U"/window"),
                 {Press(Key::Enter), Press(Key::Enter), Press(Key::Escape)},
                 Typed(U"n")})
          .At(6)
          .Showing("the last topic")
          .Marking(0),
      Row("a search that finds nothing")
          .Send({Typed(U"/qqqq"), {Press(Key::Enter)}})
          .At(0)
          .Showing("no topic matches"),
  };
  for (const Row& row : rows)
    Check(row);
}

TEST_F(BrowserTest, EndsAndShowsItsState) {
  const std::vector<Row> rows = {
      Row("q quits").Send({Typed(U"q")}).Ending(QuitCode),
      Row("Ctrl-C").Send({{Event::Of(Event::Kind::Interrupt)}}).Ending(InterruptCode),
      Row("a signal").Send({{Event::EndedBy(15)}}).Ending(143),
      Row("q in a list quits").Send({Typed(U"cq")}).In(View::List).Ending(QuitCode),
      Row("? shows every key").Send({Typed(U"?")}).In(View::Keys).Showing("Keys of the browser"),
      Row("any key closes the keys").Send({Typed(U"?x")}).At(0),
      Row("the status line names the topic")
          .From(TopicNumber(2))
          .Showing("Read procedure  \u2502 Tab link"),
      Row("m gives the mouse to the terminal")
          .Send({Typed(U"m")})
          .Showing("the mouse is the terminal's"),
      Row("a window too small says so").Showing("Too small").Sized({10, 3}),
      Row("a smaller window keeps a list's selection shown")
          .Send({Typed(U"c"), {Press(Key::End), Event::Resized({60, 5})}})
          .In(View::List)
          .Showing("  Colours"),
      Row("a resize lays the page out again")
          .Send({{Event::Resized({30, 12})}})
          .Showing("See Write[1], Read[2] and\n"),
  };
  for (const Row& row : rows)
    Check(row);
}

}  // namespace
}  // namespace helpforge::browse
