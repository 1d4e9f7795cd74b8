#include "driver/driver.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "codepage/codepage.h"
#include "driver/classic_console.h"
#include "driver/directory.h"
#include "driver/option_mode.h"
#include "fileio/console.h"
#include "fileio/fileops.h"
#include "fileio/textdevice.h"
#include "helpfile/format.h"
#include "helpfile/reader.h"
#include "html/classic.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge {
namespace {

constexpr std::string_view kBanner = "- Morvane's HelpForge -";
constexpr std::string_view kUsage = " usage:  HELPFORGE <filename.tph>";
constexpr int kRejected = 1;

// The classic run: the console and pages of HelpForge's classic format.
class ClassicConversion {
 public:
  ClassicConversion(Platform& platform, Console& console)
      : files_(platform),
        console_(console),
        progress_(console),
        reader_(files_, progress_),
        page_(files_) {}

  int Run(const std::string& inputName, RunReport& report) {
    reader_.Open(inputName);
    console_.Write({"Opening ", inputName, "... "});
    if (!reader_.SignatureMatches()) {
      console_.WriteLn({"signature not found !"});
      return kRejected;
    }
    console_.WriteLn({"ok"});
    const std::uint8_t version = reader_.ReadVersion();
    if (version != FormatVersion) {
      console_.WriteLn({"Wrong version number !"});
      return kRejected;
    }
    console_.WriteLn({"Format version ", std::to_string(version)});
    reader_.ReadTables();

    const std::string outputDir = OutputDirectoryName(reader_.Title(), inputName) + "\\";
    // An existing directory is fine; any other failure shows at the first open.
    const DirectoryAttempt attempt = CreateOutputDirectory(files_, outputDir);
    report.outputDirectory = outputDir;
    console_.WriteLn({"Creating directory ", outputDir});
    console_.WriteLn({"Context pages generation"});
    const document::HelpFile file = reader_.MakeDocument(CodePage::Cp437());
    const std::string firstFile =
        outputDir +
        (file.topics.empty() ? std::string("index.html") : HexWord(file.topics.front()) + ".html");
    try {
      report.pagesWritten = WriteClassicPages(file, reader_, outputDir, page_, progress_);
    } catch (const RunStop& stop) {
      attempt.Explain(stop, firstFile);
      throw;
    }
    return 0;
  }

 private:
  FileLayer files_;
  Console& console_;
  ClassicConsole progress_;
  HelpFileReader reader_;
  TextDevice page_;
};

// Ends a run-time stop: every byte handed to an output file reaches it, and the message goes
// to the console, or to standard error when the console is what failed. A failure while
// stopping does not change the code: the first one wins.
int Stop(Platform& platform, Console& console, const RunStop& stop) {
  platform.FlushAll();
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
  platform.WriteErrorChannel(message);
  return stop.Code();
}

int RunClassic(Platform& platform, std::span<const std::string> arguments, RunReport& report) {
  Console console(platform);
  try {
    // A standard output closed at the start would let the first file opened take its place.
    if (const std::uint16_t error = platform.ConsoleState(); error != 0) {
      const RunStop stop(error, "console");
      platform.WriteErrorChannel(RunStopMessage(stop));
      return stop.Code();
    }
    try {
      console.WriteLn({kBanner});
      if (arguments.empty()) {
        console.WriteLn({kUsage});
        console.Flush();
        return 0;
      }
      ClassicConversion conversion(platform, console);
      const int code = conversion.Run(arguments.front(), report);
      console.Flush();
      return code;
    } catch (const std::bad_alloc&) {
      StopRun(OutOfMemoryCode, "obtain memory");
    }
  } catch (const RunStop& stop) {
    return Stop(platform, console, stop);
  }
}

}  // namespace

RunReport RunHelpForge(Platform& platform, std::span<const std::string> arguments) {
  RunReport report;
  if (IsOptionMode(arguments)) {
    report.exitCode = RunOptionMode(platform, arguments, report);
    return report;
  }
  // The classic run takes its one argument and ignores the rest; an option
  // there was surely meant for option mode.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].size() > 1 && arguments[i][0] == '-') {
      platform.WriteErrorChannel("helpforge: options go before the file name; '" + arguments[i] +
                                 "' and what follows the file name are ignored\n");
      break;
    }
  }
  report.exitCode = RunClassic(platform, arguments, report);
  return report;
}

}  // namespace helpforge
