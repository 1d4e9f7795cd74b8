#include "curses/curses_terminal.h"

// ncurses declares the wide-character calls only when asked for them.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <dlfcn.h>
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
#include <string>
#include <string_view>

namespace helpforge {
namespace {

using browse::Event;
using browse::Key;

// The screen library, loaded when the browser first opens: only --browse uses it, and linked
// it would take every other run half a MiB of memory at its start. The header gives the types
// and constants; each function the browser calls comes from here, by its name.
struct Curses {
  void* library = nullptr;
  std::string failure;  // why it could not be loaded
  WINDOW** stdscr = nullptr;
  int* cols = nullptr;
  int* lines = nullptr;
  decltype(&::newterm) newterm = nullptr;
  decltype(&::set_term) set_term = nullptr;
  decltype(&::delscreen) delscreen = nullptr;
  decltype(&::endwin) endwin = nullptr;
  decltype(&::raw) raw = nullptr;
  decltype(&::noecho) noecho = nullptr;
  decltype(&::nonl) nonl = nullptr;
  decltype(&::keypad) keypad = nullptr;
  decltype(&::set_escdelay) set_escdelay = nullptr;
  decltype(&::wtimeout) wtimeout = nullptr;
  decltype(&::curs_set) curs_set = nullptr;
  decltype(&::mouseinterval) mouseinterval = nullptr;
  decltype(&::mousemask) mousemask = nullptr;
  decltype(&::getmouse) getmouse = nullptr;
  decltype(&::has_colors) has_colors = nullptr;
  decltype(&::start_color) start_color = nullptr;
  decltype(&::use_default_colors) use_default_colors = nullptr;
  decltype(&::init_pair) init_pair = nullptr;
  decltype(&::werase) werase = nullptr;
  decltype(&::wmove) wmove = nullptr;
  decltype(&::wrefresh) wrefresh = nullptr;
  decltype(&::wget_wch) wget_wch = nullptr;
  decltype(&::setcchar) setcchar = nullptr;
  decltype(&::wadd_wch) wadd_wch = nullptr;
  decltype(&::keyname) keyname = nullptr;
  decltype(&::def_prog_mode) def_prog_mode = nullptr;
  decltype(&::reset_prog_mode) reset_prog_mode = nullptr;
  decltype(&::clearok) clearok = nullptr;

  WINDOW* Screen() const { return *stdscr; }
};

template <class Pointer>
bool Find(void* library, const char* name, Pointer& pointer, std::string& failure) {
  void* found = dlsym(library, name);
  if (found == nullptr) {
    failure = std::string("the screen library has no ") + name;
    return false;
  }
  // A symbol's address as what the header declares it to be: what dlsym is for.
  pointer =
      reinterpret_cast<Pointer>(found);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
  return true;
}

const Curses& LoadCurses() {
  static const Curses curses = [] {
    Curses loaded;
    for (const char* name : {"libncursesw.so.6", "libncursesw.so"}) {
      loaded.library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (loaded.library != nullptr) break;
    }
    if (loaded.library == nullptr) {
      const char* error = dlerror();
      loaded.failure = std::string("--browse needs the screen library libncursesw.so.6: ") +
                       (error != nullptr ? error : "not found");
      return loaded;
    }
    void* l = loaded.library;
    std::string& f = loaded.failure;
    const bool all =
        Find(l, "stdscr", loaded.stdscr, f) && Find(l, "COLS", loaded.cols, f) &&
        Find(l, "LINES", loaded.lines, f) && Find(l, "newterm", loaded.newterm, f) &&
        Find(l, "set_term", loaded.set_term, f) && Find(l, "delscreen", loaded.delscreen, f) &&
        Find(l, "endwin", loaded.endwin, f) && Find(l, "raw", loaded.raw, f) &&
        Find(l, "noecho", loaded.noecho, f) && Find(l, "nonl", loaded.nonl, f) &&
        Find(l, "keypad", loaded.keypad, f) && Find(l, "set_escdelay", loaded.set_escdelay, f) &&
        Find(l, "wtimeout", loaded.wtimeout, f) && Find(l, "curs_set", loaded.curs_set, f) &&
        Find(l, "mouseinterval", loaded.mouseinterval, f) &&
        Find(l, "mousemask", loaded.mousemask, f) && Find(l, "getmouse", loaded.getmouse, f) &&
        Find(l, "has_colors", loaded.has_colors, f) &&
        Find(l, "start_color", loaded.start_color, f) &&
        Find(l, "use_default_colors", loaded.use_default_colors, f) &&
        Find(l, "init_pair", loaded.init_pair, f) && Find(l, "werase", loaded.werase, f) &&
        Find(l, "wmove", loaded.wmove, f) && Find(l, "wrefresh", loaded.wrefresh, f) &&
        Find(l, "wget_wch", loaded.wget_wch, f) && Find(l, "setcchar", loaded.setcchar, f) &&
        Find(l, "wadd_wch", loaded.wadd_wch, f) && Find(l, "keyname", loaded.keyname, f) &&
        Find(l, "def_prog_mode", loaded.def_prog_mode, f) &&
        Find(l, "reset_prog_mode", loaded.reset_prog_mode, f) &&
        Find(l, "clearok", loaded.clearok, f);
    if (!all) {
      dlclose(loaded.library);
      loaded.library = nullptr;
    }
    return loaded;
  }();
  return curses;
}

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
  CursesTerminal(const Curses& curses, SCREEN* screen, bool colour, bool utf8)
      : c_(curses), screen_(screen), colour_(colour), utf8_(utf8) {
    c_.raw();
    c_.noecho();
    c_.nonl();
    c_.keypad(c_.Screen(), TRUE);
    c_.set_escdelay(EscapeMilliseconds);
    c_.wtimeout(c_.Screen(), PollMilliseconds);
    c_.curs_set(0);
    c_.mouseinterval(0);
    if (colour_) {
      c_.start_color();
      c_.use_default_colors();
      c_.init_pair(LinkPair, COLOR_BLUE, -1);
      c_.init_pair(MarkPair, COLOR_BLACK, COLOR_YELLOW);
      c_.init_pair(ReservedPair, COLOR_MAGENTA, -1);
      c_.init_pair(NumberPair, COLOR_RED, -1);
      c_.init_pair(StringPair, COLOR_GREEN, -1);
      c_.init_pair(CommentPair, COLOR_BLUE, -1);
      c_.init_pair(AssemblerPair, COLOR_YELLOW, -1);
    }
    Watch(true);
  }

  ~CursesTerminal() override {
    c_.mousemask(0, nullptr);
    c_.curs_set(1);
    c_.endwin();
    c_.delscreen(screen_);
    Watch(false);
  }

  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  browse::Size CurrentSize() override {
    return {static_cast<std::size_t>(std::max(*c_.cols, 0)),
            static_cast<std::size_t>(std::max(*c_.lines, 0))};
  }

  void Show(const browse::Frame& frame) override {
    if (frame.mouse != mouse_) {
      mouse_ = frame.mouse;
      c_.mousemask(
          mouse_ ? BUTTON1_CLICKED | BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED : 0,
          nullptr);
    }
    c_.werase(c_.Screen());
    for (std::size_t r = 0; r < frame.rows.size(); ++r) {
      const browse::CellLine& row = frame.rows[r];
      for (std::size_t c = 0; c < row.size() && c < frame.size.columns; ++c)
        Put(static_cast<int>(r), static_cast<int>(c), row[c]);
    }
    if (frame.cursorShown) {
      c_.curs_set(1);
      c_.wmove(c_.Screen(), static_cast<int>(frame.cursorRow),
               static_cast<int>(frame.cursorColumn));
    } else {
      c_.curs_set(0);
    }
    c_.wrefresh(c_.Screen());
  }

  Event Next() override {
    for (;;) {
      if (const int signal = noted; signal != 0) {
        noted = 0;
        return signal == SIGINT ? Event::Of(Event::Kind::Interrupt) : Event::EndedBy(signal);
      }
      wint_t ch = 0;
      const int kind = c_.wget_wch(c_.Screen(), &ch);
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
    c_.setcchar(&out, shown, attributes, pair, nullptr);
    if (c_.wmove(c_.Screen(), row, column) != ERR) c_.wadd_wch(c_.Screen(), &out);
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
    if (const char* name = c_.keyname(code); name != nullptr) {
      const std::string_view key(name);
      if (key == "kLFT3") return Event::Pressed(Key::Back);
      if (key == "kRIT3") return Event::Pressed(Key::Forward);
    }
    return std::nullopt;
  }

  std::optional<Event> FromMouse() {
    MEVENT mouse{};
    if (c_.getmouse(&mouse) != OK) return std::nullopt;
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
    c_.wtimeout(c_.Screen(), 0);
    std::string sequence;
    wint_t ch = 0;
    while (sequence.size() < 16 && c_.wget_wch(c_.Screen(), &ch) == OK) {
      sequence += static_cast<char>(ch);
      if (sequence.size() > 1 && ch >= 0x40 && ch <= 0x7E) break;
      if (sequence.size() == 1 && ch != '[' && ch != 'O') break;
    }
    c_.wtimeout(c_.Screen(), PollMilliseconds);
    if (sequence.empty()) return Event::Pressed(Key::Escape);
    if (sequence == "[1;3D" || sequence == "b") return Event::Pressed(Key::Back);
    if (sequence == "[1;3C" || sequence == "f") return Event::Pressed(Key::Forward);
    return std::nullopt;
  }

  // Ctrl-Z: the terminal given back while the shell has the job stopped, and taken again when
  // it goes on.
  void Suspend() {
    c_.def_prog_mode();
    c_.endwin();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    c_.reset_prog_mode();
    c_.clearok(c_.Screen(), TRUE);
    c_.wrefresh(c_.Screen());
  }

  const Curses& c_;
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
  return LoadCurses().failure;
}

std::unique_ptr<browse::Terminal> CursesTerminalOpener::Open() {
  // The characters the terminal shows: only the type of characters, so that messages and
  // numbers stay as the rest of the program writes them.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const Curses& curses = LoadCurses();
  if (curses.library == nullptr) return nullptr;
  SCREEN* screen = curses.newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  curses.set_term(screen);
  const char* noColour = std::getenv("NO_COLOR");
  const bool colour = curses.has_colors() && (noColour == nullptr || *noColour == '\0');
  return std::make_unique<CursesTerminal>(curses, screen, colour, utf8);
}

}  // namespace helpforge
