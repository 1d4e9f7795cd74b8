// What the browser needs of a terminal, and nothing of how one is driven: a frame of cells to
// show and the next key, click or change of size. The program's side implements it over a
// terminal library; the tests drive the browser with events of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/cells.h"

namespace helpforge::browse {

struct Size {
  std::size_t columns = 80;
  std::size_t rows = 24;

  bool operator==(const Size&) const = default;
};

enum class Key : std::uint8_t {
  Character,  // a printable character, `Event::character`
  Enter,
  Escape,
  Tab,
  BackTab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Back,     // Alt-Left
  Forward,  // Alt-Right
};

struct Event {
  enum class Kind : std::uint8_t {
    Key,
    Click,  // at `column`, `row`
    WheelUp,
    WheelDown,
    Resize,     // to `size`
    Interrupt,  // Ctrl-C
    Signal,     // a request to end, signal number `signal` (SIGTERM, SIGHUP)
  };
  Kind kind = Kind::Key;
  Key key = Key::Character;
  char32_t character = 0;
  std::size_t column = 0;
  std::size_t row = 0;
  Size size;
  int signal = 0;

  static Event Of(Kind kind) { return {kind, Key::Character, 0, 0, 0, {}, 0}; }
  static Event EndedBy(int signal) { return {Kind::Signal, Key::Character, 0, 0, 0, {}, signal}; }
  static Event Typed(char32_t c) { return {Kind::Key, Key::Character, c, 0, 0, {}, 0}; }
  static Event Pressed(Key key) { return {Kind::Key, key, 0, 0, 0, {}, 0}; }
  static Event ClickAt(std::size_t column, std::size_t row) {
    return {Kind::Click, Key::Character, 0, column, row, {}, 0};
  }
  static Event Resized(Size size) { return {Kind::Resize, Key::Character, 0, 0, 0, size, 0}; }
};

// What is on the screen: `rows` lines of cells, each at most `columns` wide, and whether the
// mouse is the browser's (clicks and the wheel) or the terminal's (its own selection).
struct Frame {
  Size size;
  std::vector<CellLine> rows;
  bool mouse = true;
  // Where the cursor stands while a prompt or filter is open, else none.
  bool cursorShown = false;
  std::size_t cursorColumn = 0;
  std::size_t cursorRow = 0;

  // The frame's text, a line for each row with its trailing blanks left out (for tests).
  std::string Text() const;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual Size CurrentSize() = 0;
  virtual void Show(const Frame& frame) = 0;
  // Waits for the next event.
  virtual Event Next() = 0;
};

class TerminalOpener {
 public:
  virtual ~TerminalOpener() = default;
  // Why the browser cannot run here (standard input or output is no terminal), or empty.
  virtual std::string Refusal() = 0;
  // The terminal, taken over until the object is destroyed, which gives it back as it was.
  virtual std::unique_ptr<Terminal> Open() = 0;
};

}  // namespace helpforge::browse
