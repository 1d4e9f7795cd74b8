#include "driver/option_mode.h"

#include <new>
#include <optional>
#include <string>

#include "codepage/codepage.h"
#include "driver/conversion.h"
#include "driver/directory.h"
#include "driver/lookup_run.h"
#include "driver/messages.h"
#include "fileio/console.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge {
namespace {

// Where the format's output goes: `-o`, else the classic directory name with the format's
// suffix in the current directory.
std::string Target(const Options& options, const Conversion& conversion) {
  const std::string path = options.output ? *options.output
                                          : OutputDirectoryName(conversion.Title(), options.input) +
                                                std::string(options.format->defaultSuffix);
  if (options.format->shape == Format::Shape::File) return path;
  return path + "\\";
}

// One summary line: what was written and where a reader begins.
void Summarize(Messages& messages, const Format& format, const std::string& target,
               std::size_t written, std::size_t topics) {
  messages.EndProgress();
  if (format.shape == Format::Shape::File) {
    const std::string what = "wrote " + std::to_string(topics) + " topics as JSON ";
    messages.Summary(what + (target == "-" ? std::string("to standard output")
                                           : "into '" + Shown(SystemPath(target)) + "'"));
    return;
  }
  std::string shownDir = Shown(SystemPath(target));
  shownDir.pop_back();  // the separator
  messages.Summary("wrote " + std::to_string(written) + " files into '" + shownDir + "/'; open '" +
                   shownDir + "/" + std::string(format.entryFile) + "'");
}

int Run(Platform& platform, const Options& options, const CodePage& codePage, Messages& messages,
        RunReport& report) {
  OptionPresenter presenter(messages, options.input, !options.lookup);
  Conversion conversion(platform, presenter);
  if (!conversion.Open(options.input)) return RejectedCode;
  if (options.lookup) return RunLookup(messages, conversion.Reader(), codePage, *options.lookup);
  const std::string target = Target(options, conversion);
  if (options.format->shape == Format::Shape::Directory) report.outputDirectory = target;
  const Conversion::Written written = conversion.Write(*options.format, target, codePage);
  report.pagesWritten = written.files;
  Summarize(messages, *options.format, target, written.files, written.topics);
  return 0;
}

}  // namespace

int RunOptionMode(Platform& platform, std::span<const std::string> arguments, RunReport& report) {
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.options) {
    platform.WriteErrorChannel("helpforge: " + line.error + "\nTry 'helpforge --help' for more.\n");
    return UsageErrorCode;
  }
  const Options& options = *line.options;
  Console out(platform);
  if (options.help || options.version) {
    try {
      out.Write({options.help ? UsageText() : "helpforge " + std::string(ProgramVersion) + "\n"});
      out.Flush();
    } catch (const RunStop& stop) {
      return stop.Code();
    }
    return 0;
  }
  Messages messages(platform, options.quiet);
  std::string error;
  const std::optional<CodePage> codePage = CodePage::Named(options.codePage, error);
  if (!codePage) {
    messages.Error(error);
    return UsageErrorCode;
  }
  try {
    try {
      return Run(platform, options, *codePage, messages, report);
    } catch (const std::bad_alloc&) {
      StopRun(OutOfMemoryCode, "obtain memory");
    }
  } catch (const RunStop& stop) {
    platform.FlushAll();
    messages.Error(StopMessage(messages, stop));
    return stop.Code();
  }
}

}  // namespace helpforge
