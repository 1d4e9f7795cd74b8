#include "driver/driver.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "codepage/codepage.h"
#include "driver/classic_console.h"
#include "driver/conversion.h"
#include "driver/directory.h"
#include "driver/formats.h"
#include "driver/option_mode.h"
#include "fileio/console.h"
#include "html/classic_text.h"
#include "support/runstop.h"
#include "text/terminal.h"

namespace helpforge {
namespace {

// The classic run: its console and pages, the directory named after the help file's title.
int Convert(Platform& platform, Console& console, const std::string& input, RunReport& report) {
  ClassicConsole presenter(console);
  Conversion conversion(platform, presenter);
  if (!conversion.Open(input)) return RejectedCode;
  report.outputDirectory = OutputDirectoryName(conversion.Title(), input) + "\\";
  report.pagesWritten =
      conversion.Write(ClassicFormat(), report.outputDirectory, CodePage::Cp437()).files;
  return 0;
}

// Ends a run-time stop: every byte handed to an output file reaches it, and the message goes
// to the console, or to standard error when the console is what failed. A failure while
// stopping does not change the code: the first one wins.
int EndByRunStop(Platform& platform, Console& console, const RunStop& stop) {
  platform.GetFiles().FlushAll();
  const std::string message = RunStopMessage(stop);
  if (!console.Failed()) {
    try {
      console.Write({message});
      console.Flush();
      return stop.Code();
    } catch (const RunStop&) {
    }
  }
  console.Discard();
  platform.GetStreams().WriteErrorChannel(message);
  return stop.Code();
}

int RunClassic(Platform& platform, std::span<const std::string> arguments, RunReport& report) {
  Console console(platform.GetStreams());
  try {
    // A standard output closed at the start would let the first file opened take its place.
    if (const std::uint16_t error = platform.GetStreams().ConsoleState(); error != 0) {
      const RunStop stop(error, "console");
      platform.GetStreams().WriteErrorChannel(RunStopMessage(stop));
      return stop.Code();
    }
    try {
      console.WriteLn({html::classic_text::Banner});
      if (arguments.empty()) {
        console.WriteLn({html::classic_text::Usage});
        console.Flush();
        return 0;
      }
      const int code = Convert(platform, console, arguments.front(), report);
      console.Flush();
      return code;
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("memory");
    }
  } catch (const RunStop& stop) {
    return EndByRunStop(platform, console, stop);
  }
}

}  // namespace

RunReport RunHelpForge(Platform& platform, std::span<const std::string> arguments,
                       browse::TerminalOpener* terminal) {
  RunReport report;
  if (IsOptionMode(arguments)) {
    report.exitCode = RunOptionMode(platform, arguments, report, terminal);
    return report;
  }
  // The classic run takes its one argument and ignores the rest; an option
  // there was surely meant for option mode.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].size() > 1 && arguments[i][0] == '-') {
      platform.GetStreams().WriteErrorChannel("helpforge: options go before the file name; " +
                                              text::Quoted(arguments[i]) +
                                              " and what follows the file name are ignored\n");
      break;
    }
  }
  report.exitCode = RunClassic(platform, arguments, report);
  return report;
}

}  // namespace helpforge
