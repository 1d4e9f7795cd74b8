#include "curses/curses_terminal.h"

// ncurses declares the wide-character calls only when asked for them.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace helpforge {
namespace {

using browse::Event;
using browse::Key;

// The signal that asks the browser to end, noted by the handler and read by the event loop.
volatile std::sig_atomic_t noted = 0;

extern "C" {
static void NoteEndingSignal(int signal) {
  noted = signal;
}
}

// How long a read waits before it looks at the noted signal again, in milliseconds; a signal
// cuts the wait short in any case.
constexpr int PollMilliseconds = 200;
// An ESC with nothing after it within this time is the Escape key.
constexpr int EscapeMilliseconds = 25;

constexpr int Ctrl(char c) {
  return c & 0x1F;
}

// The colour pairs, by style.
enum Pair : short {
  LinkPair = 1,
  MarkPair,
  ReservedPair,
  NumberPair,
  StringPair,
  CommentPair,
  AssemblerPair
};

// The colours of code's tokens, as the site colours them (reserved words bold, comments in
// italics); the rest of the code in the text's own colour.
short TokenPair(std::uint16_t style, attr_t& attributes) {
  if ((style & browse::Reserved) != 0) {
    attributes |= A_BOLD;
    return ReservedPair;
  }
  if ((style & browse::Comment) != 0) {
    attributes |= A_ITALIC;
    return CommentPair;
  }
  if ((style & browse::Number) != 0) return NumberPair;
  if ((style & browse::String) != 0) return StringPair;
  if ((style & browse::Assembler) != 0) return AssemblerPair;
  return 0;
}

class CursesTerminal final : public browse::Terminal {
 public:
  CursesTerminal(SCREEN* screen, bool colour, bool utf8)
      : screen_(screen), colour_(colour), utf8_(utf8) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(EscapeMilliseconds);
    timeout(PollMilliseconds);
    curs_set(0);
    mouseinterval(0);
    if (colour_) {
      start_color();
      use_default_colors();
      init_pair(LinkPair, COLOR_BLUE, -1);
      init_pair(MarkPair, COLOR_BLACK, COLOR_YELLOW);
      init_pair(ReservedPair, COLOR_MAGENTA, -1);
      init_pair(NumberPair, COLOR_RED, -1);
      init_pair(StringPair, COLOR_GREEN, -1);
      init_pair(CommentPair, COLOR_BLUE, -1);
      init_pair(AssemblerPair, COLOR_YELLOW, -1);
    }
    Watch(true);
  }

  ~CursesTerminal() override {
    mousemask(0, nullptr);
    curs_set(1);
    endwin();
    delscreen(screen_);
    Watch(false);
  }

  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  browse::Size CurrentSize() override {
    return {static_cast<std::size_t>(std::max(COLS, 0)),
            static_cast<std::size_t>(std::max(LINES, 0))};
  }

  void Show(const browse::Frame& frame) override {
    if (frame.mouse != mouse_) {
      mouse_ = frame.mouse;
      mousemask(mouse_ ? BUTTON1_CLICKED | BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED : 0,
                nullptr);
    }
    erase();
    for (std::size_t r = 0; r < frame.rows.size(); ++r) {
      const browse::CellLine& row = frame.rows[r];
      for (std::size_t c = 0; c < row.size() && c < frame.size.columns; ++c)
        Put(static_cast<int>(r), static_cast<int>(c), row[c]);
    }
    if (frame.cursorShown) {
      curs_set(1);
      move(static_cast<int>(frame.cursorRow), static_cast<int>(frame.cursorColumn));
    } else {
      curs_set(0);
    }
    refresh();
  }

  Event Next() override {
    for (;;) {
      if (const int signal = noted; signal != 0) {
        noted = 0;
        return signal == SIGINT ? Event::Of(Event::Kind::Interrupt) : Event::EndedBy(signal);
      }
      wint_t ch = 0;
      const int kind = get_wch(&ch);
      if (kind == ERR) {
        // A terminal that went away answers every read at once: ended as its SIGHUP would.
        if (HungUp()) return Event::EndedBy(SIGHUP);
        continue;
      }
      if (kind == KEY_CODE_YES) {
        if (const std::optional<Event> event = FromKeyCode(static_cast<int>(ch))) return *event;
        continue;
      }
      if (const std::optional<Event> event = FromCharacter(static_cast<char32_t>(ch)))
        return *event;
    }
  }

 private:
  // SIGINT from outside (Ctrl-C itself comes as a key in raw mode), SIGTERM and SIGHUP end the
  // browser through its loop, which gives the terminal back. No SA_RESTART: a read waiting for
  // a key returns at once.
  static void Watch(bool watch) {
    struct sigaction action {};
    action.sa_handler = watch ? NoteEndingSignal : SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
      sigaction(signal, &action, nullptr);
  }

  static bool HungUp() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  void Put(int row, int column, const browse::Cell& cell) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    const std::uint16_t style = cell.style;
    if ((style & browse::Heading) != 0) attributes |= A_BOLD;
    if ((style & browse::Italic) != 0) attributes |= A_ITALIC;
    if ((style & browse::Link) != 0) {
      attributes |= colour_ ? A_BOLD : A_UNDERLINE;
      pair = LinkPair;
    } else if (const short token = TokenPair(style, attributes); token != 0) {
      pair = token;
    }
    if ((style & browse::Marked) != 0) {
      if (colour_) {
        pair = MarkPair;
      } else {
        attributes |= A_STANDOUT | A_BOLD;
      }
    }
    if ((style & (browse::Selected | browse::Status)) != 0) attributes |= A_REVERSE;
    if (!colour_) pair = 0;
    wchar_t shown[2] = {
        static_cast<wchar_t>(utf8_ ? cell.character : browse::AsciiStandIn(cell.character)), 0};
    if (shown[0] < 0x20 || shown[0] == 0x7F) shown[0] = L'?';
    cchar_t out;
    setcchar(&out, shown, attributes, pair, nullptr);
    mvadd_wch(row, column, &out);
  }

  std::optional<Event> FromKeyCode(int code) {
    switch (code) {
      case KEY_UP:
        return Event::Pressed(Key::Up);
      case KEY_DOWN:
        return Event::Pressed(Key::Down);
      case KEY_LEFT:
        return Event::Pressed(Key::Left);
      case KEY_RIGHT:
        return Event::Pressed(Key::Right);
      case KEY_PPAGE:
        return Event::Pressed(Key::PageUp);
      case KEY_NPAGE:
        return Event::Pressed(Key::PageDown);
      case KEY_HOME:
        return Event::Pressed(Key::Home);
      case KEY_END:
        return Event::Pressed(Key::End);
      case KEY_BTAB:
        return Event::Pressed(Key::BackTab);
      case KEY_BACKSPACE:
        return Event::Pressed(Key::Backspace);
      case KEY_ENTER:
        return Event::Pressed(Key::Enter);
      case KEY_RESIZE:
        return Event::Resized(CurrentSize());
      case KEY_MOUSE:
        return FromMouse();
      default:
        break;
    }
    // Alt-Left and Alt-Right where the terminal's description names them.
    if (const char* name = keyname(code); name != nullptr) {
      const std::string_view key(name);
      if (key == "kLFT3") return Event::Pressed(Key::Back);
      if (key == "kRIT3") return Event::Pressed(Key::Forward);
    }
    return std::nullopt;
  }

  std::optional<Event> FromMouse() {
    MEVENT mouse{};
    if (getmouse(&mouse) != OK) return std::nullopt;
    const auto column = static_cast<std::size_t>(std::max(mouse.x, 0));
    const auto row = static_cast<std::size_t>(std::max(mouse.y, 0));
    if ((mouse.bstate & BUTTON4_PRESSED) != 0) return Event::Of(Event::Kind::WheelUp);
    if ((mouse.bstate & BUTTON5_PRESSED) != 0) return Event::Of(Event::Kind::WheelDown);
    if ((mouse.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED)) != 0)
      return Event::ClickAt(column, row);
    return std::nullopt;
  }

  std::optional<Event> FromCharacter(char32_t c) {
    switch (c) {
      case Ctrl('C'):
        return Event::Of(Event::Kind::Interrupt);
      case Ctrl('Z'):
        Suspend();
        return Event::Resized(CurrentSize());
      case U'\r':
      case U'\n':
        return Event::Pressed(Key::Enter);
      case U'\t':
        return Event::Pressed(Key::Tab);
      case 0x7F:
      case Ctrl('H'):
        return Event::Pressed(Key::Backspace);
      case 0x1B:
        return AfterEscape();
      default:
        break;
    }
    if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return std::nullopt;
    return Event::Typed(c);
  }

  // An ESC alone is the Escape key; one that starts a sequence the terminal's description does
  // not know is read whole, so that its bytes are not taken as keys: Alt-Left and Alt-Right as
  // xterm sends them (ESC [ 1 ; 3 D, ESC [ 1 ; 3 C), the rest left out.
  std::optional<Event> AfterEscape() {
    timeout(0);
    std::string sequence;
    wint_t ch = 0;
    while (sequence.size() < 16 && get_wch(&ch) == OK) {
      sequence += static_cast<char>(ch);
      if (sequence.size() > 1 && ch >= 0x40 && ch <= 0x7E) break;
      if (sequence.size() == 1 && ch != '[' && ch != 'O') break;
    }
    timeout(PollMilliseconds);
    if (sequence.empty()) return Event::Pressed(Key::Escape);
    if (sequence == "[1;3D" || sequence == "b") return Event::Pressed(Key::Back);
    if (sequence == "[1;3C" || sequence == "f") return Event::Pressed(Key::Forward);
    return std::nullopt;
  }

  // Ctrl-Z: the terminal given back while the shell has the job stopped, and taken again when
  // it goes on.
  static void Suspend() {
    def_prog_mode();
    endwin();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    reset_prog_mode();
    clearok(stdscr, TRUE);
    refresh();
  }

  SCREEN* screen_;
  bool colour_;
  bool utf8_;
  bool mouse_ = false;
};

}  // namespace

std::string CursesTerminalOpener::Refusal() {
  if (isatty(STDIN_FILENO) == 0)
    return "--browse reads keys from a terminal: standard input is none";
  if (isatty(STDOUT_FILENO) == 0) return "--browse draws on a terminal: standard output is none";
  return "";
}

std::unique_ptr<browse::Terminal> CursesTerminalOpener::Open() {
  // The characters the terminal shows: only the type of characters, so that messages and
  // numbers stay as the rest of the program writes them.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  const char* noColour = std::getenv("NO_COLOR");
  const bool colour = has_colors() && (noColour == nullptr || *noColour == '\0');
  return std::make_unique<CursesTerminal>(screen, colour, utf8);
}

}  // namespace helpforge
