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
#include "output/staged.h"
#include "support/runstop.h"
#include "support/text.h"
#include "text/terminal.h"

namespace helpforge {
namespace {

// The exit code of an output that would replace what is no output of this format, as the
// conventions of command-line tools number it (EX_CANTCREAT).
constexpr int CannotCreateCode = 73;

// Where the format's output goes: `-o`, else a name in the current directory. The classic
// pages keep their directory named after the title; the other formats take their names from
// the help file's name, which the user chose, never from what the file says.
std::string Target(const Options& options, const Conversion& conversion) {
  const bool classic = options.format == &ClassicFormat();
  std::string path = options.output
                         ? *options.output
                         : OutputDirectoryName(classic ? conversion.Title() : "", options.input) +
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
                                           : "into " + text::Quoted(SystemPath(target))));
    return;
  }
  std::string directory = SystemPath(target);
  directory.pop_back();  // the separator
  messages.Summary("wrote " + std::to_string(written) + " files into " +
                   text::Quoted(directory + "/") + "; open " +
                   text::Quoted(directory + "/" + std::string(format.entryFile)));
}

int Run(Platform& platform, const Options& options, const CodePage& codePage, Messages& messages,
        RunReport& report) {
  OptionPresenter presenter(messages, options.input, !options.lookup);
  Conversion conversion(platform, presenter);
  conversion.StopAtReadFailure();
  conversion.SetLayout(options.layout.value_or(site::Layout::Flow));
  if (options.language) conversion.SetLanguage(*options.language);
  if (!conversion.Open(options.input)) return RejectedCode;
  if (options.lookup) return RunLookup(messages, conversion, codePage, *options.lookup);
  const std::string target = Target(options, conversion);
  if (options.format->shape == Format::Shape::Directory) report.outputDirectory = target;
  const Conversion::Staged staged{
      std::string(ProgramVersion), [&messages](const std::string& dir) {
        messages.Warning(text::Quoted(SystemPath(dir)) +
                         " is replaced file by file, not in one step: a run that "
                         "fails on the way leaves it part old, part new");
      }};
  Conversion::Written written;
  try {
    written = conversion.Write(*options.format, target, codePage, &staged);
  } catch (const output::OutputRefusal& refusal) {
    if (refusal.reason == output::OutputRefusal::Reason::InputIsOutput) {
      messages.Error(text::Escaped(options.input) +
                     ": the input would be overwritten by the output");
      return UsageErrorCode;
    }
    const std::string shown = text::Quoted(SystemPath(refusal.path));
    messages.Error(shown + " is not empty and holds no " + std::string(options.format->name) +
                   " output of HelpForge: it is left as it is; name a new or empty directory "
                   "with -o, or empty this one");
    return CannotCreateCode;
  }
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
  Messages messages(platform, options.quiet);
  if (options.help || options.version) {
    Console out(platform);
    try {
      out.Write({options.help ? UsageText() : "helpforge " + std::string(ProgramVersion) + "\n"});
      out.Flush();
    } catch (const RunStop& stop) {
      return EndByStop(platform, messages, stop);
    }
    return 0;
  }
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
    return EndByStop(platform, messages, stop);
  }
}

}  // namespace helpforge
