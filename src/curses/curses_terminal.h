// The browser's terminal over ncurses (its wide-character library): frames drawn in colour, or
// in bold, underline and reverse where there are no colours or NO_COLOR asks for none, with
// ASCII stand-ins where the locale is not UTF-8; keys, the mouse and resizes as events; SIGINT,
// SIGTERM and SIGHUP as events, Ctrl-Z as a suspension. Linked by the executable alone.
#pragma once

#include <memory>
#include <string>

#include "browse/terminal.h"

namespace helpforge {

class CursesTerminalOpener final : public browse::TerminalOpener {
 public:
  std::string Refusal() override;
  std::unique_ptr<browse::Terminal> Open() override;
};

}  // namespace helpforge
