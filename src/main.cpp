#include <string>
#include <vector>

#include "curses/curses_terminal.h"
#include "driver/driver.h"
#include "fileio/posix_platform.h"

int main(int argc, char** argv) {
  helpforge::IgnoreWriteSignals();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  helpforge::PosixPlatform platform;
  helpforge::CursesTerminalOpener terminal;
  return helpforge::RunHelpForge(platform, arguments, &terminal).exitCode;
}
