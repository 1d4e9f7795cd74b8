#include "driver/option_mode.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "driver/browse_run.h"
#include "driver/conversion.h"
#include "driver/directory.h"
#include "driver/lookup_run.h"
#include "driver/messages.h"
#include "fileio/console.h"
#include "fileio/serialized_platform.h"
#include "output/staged.h"
#include "support/runstop.h"
#include "support/text.h"
#include "text/terminal.h"

namespace helpforge {
namespace {

// A help file named as the output is told as a usage error is.
static_assert(output::InputIsOutputCode == UsageErrorCode);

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

// The message and exit code of an output of `format` that was not begun; `input` names the
// help file that it would replace.
int Refused(Messages& messages, const output::OutputRefusal& refusal, const Format& format,
            std::string_view input) {
  if (refusal.reason == output::OutputRefusal::Reason::InputIsOutput) {
    messages.Error(text::Escaped(input) + ": the input would be overwritten by the output");
    return refusal.Code();
  }
  const std::string shown = text::Quoted(SystemPath(refusal.path));
  messages.Error(shown + " is not empty and holds no " + std::string(format.name) +
                 " output of HelpForge: it is left as it is; name a new or empty directory "
                 "with -o, or empty this one");
  return refusal.Code();
}

Conversion::Staged StagedAs(Messages& messages) {
  return {std::string(ProgramVersion), [&messages](const std::string& dir) {
            messages.Warning(text::Quoted(SystemPath(dir)) +
                             " is replaced file by file, not in one step: a run that "
                             "fails on the way leaves it part old, part new");
          }};
}

// The threads of a run beside the one that reads, as its format takes them: one or two that
// write its files behind it, and then one that writes the JSON's texts behind its one pass, or
// renders the site's pages behind their reading. A shelf and the lookup keep to one.
WritingThreads ThreadsOf(const Options& options) {
  if (!options.shelf.empty() || options.lookup || options.browse) return {};
  return options.format->ThreadsAt(std::min(options.jobs.value_or(DefaultJobs()), MostJobs));
}

WriterChoices ChoicesOf(const Options& options) {
  return {options.layout.value_or(site::Layout::Flow), options.language.value_or(""),
          options.title.value_or("")};
}

int Run(Platform& platform, const Options& options, const CodePage& codePage, Messages& messages,
        RunReport& report, WritingThreads threads, browse::TerminalOpener* opener) {
  if (options.browse) {
    if (const std::string refusal = BrowseRefusal(opener); !refusal.empty()) {
      messages.Error(refusal);
      return UsageErrorCode;
    }
  }
  OptionPresenter presenter(messages, options.input, !options.lookup && !options.browse);
  Conversion conversion(platform, presenter);
  conversion.StopAtReadFailure();
  conversion.UseThreads(threads);
  conversion.SetWriterChoices(ChoicesOf(options));
  if (!conversion.Open(options.input)) return RejectedCode;
  if (options.browse) return RunBrowse(messages, conversion, codePage, options.lookup, *opener);
  if (options.lookup) {
    return RunLookup(messages, conversion, codePage, *options.lookup,
                     std::min(options.jobs.value_or(DefaultJobs()), MostJobs));
  }
  const std::string target = Target(options, conversion);
  if (options.format->shape == Format::Shape::Directory) report.outputDirectory = target;
  const Conversion::Staged staged = StagedAs(messages);
  Conversion::Written written;
  try {
    written = conversion.Write(*options.format, target, codePage, &staged);
  } catch (const output::OutputRefusal& refusal) {
    return Refused(messages, refusal, *options.format, options.input);
  }
  report.pagesWritten = written.files;
  Summarize(messages, *options.format, target, written.files, written.topics);
  return 0;
}

// One help file of a shelf, open while the shelf is written.
struct Shelved {
  Shelved(Platform& platform, Messages& messages, const std::string& input)
      : presenter(messages, input, true), conversion(platform, presenter) {}

  OptionPresenter presenter;
  Conversion conversion;
  site::ShelfEntry entry;
};

// Several help files into one site: each is opened and checked first, a rejected one told and
// left out; the others' sites and the shelf's own files are written into one staged output,
// put in place in one step. A rejected file makes the exit code its own (1), the shelf of
// the others written all the same.
int RunShelf(Platform& platform, const Options& options, const CodePage& codePage,
             Messages& messages, RunReport& report) {
  std::vector<std::unique_ptr<Shelved>> shelf;
  std::vector<EntryStatus> inputs;
  int code = 0;
  for (const Options::Shelved& file : options.shelf) {
    auto one = std::make_unique<Shelved>(platform, messages, file.input);
    one->conversion.StopAtReadFailure();
    one->conversion.SetWriterChoices(ChoicesOf(options));
    if (!one->conversion.Open(file.input)) {
      code = RejectedCode;
      continue;
    }
    inputs.push_back(one->conversion.InputStatus());
    one->entry.directory = file.directory;
    shelf.push_back(std::move(one));
  }
  if (shelf.empty()) return code;
  const std::string target = *options.output + "\\";
  report.outputDirectory = target;
  const Conversion::Staged staged = StagedAs(messages);
  output::StagedOutput out(
      platform, {target, true, std::string(SiteFormat().name), staged.version, std::move(inputs),
                 staged.notAtomic, SiteFormat().writesEntry});
  try {
    out.Begin();
  } catch (const output::OutputRefusal& refusal) {
    return Refused(messages, refusal, SiteFormat(), SystemPath(refusal.path));
  }
  std::size_t files = 0;
  try {
    std::vector<site::ShelfEntry> entries;
    for (const std::unique_ptr<Shelved>& one : shelf) {
      files += one->conversion.WriteOnShelf(out, one->entry, codePage).files;
      entries.push_back(one->entry);
    }
    files += site::WriteShelf(out, entries, options.language.value_or(""));
    out.Commit();
  } catch (const RunStop& stop) {
    out.Abort();
    throw RunStop(stop.Code(), out.Shown(stop.Where()), stop.SystemError());
  }
  report.pagesWritten = files;
  Summarize(messages, SiteFormat(), target, files, 0);
  return code;
}

}  // namespace

int RunOptionMode(Platform& given, std::span<const std::string> arguments, RunReport& report,
                  browse::TerminalOpener* opener) {
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.options) {
    given.GetStreams().WriteErrorChannel("helpforge: " + line.error +
                                         "\nTry 'helpforge --help' for more.\n");
    return UsageErrorCode;
  }
  const Options& options = *line.options;
  // Threads share the platform from here on where a format's files or texts are written
  // behind the rendering.
  const WritingThreads threads = ThreadsOf(options);
  std::optional<SerializedPlatform> serialized;
  Platform& platform =
      threads.Several() && !given.ServeThreads() ? serialized.emplace(given) : given;
  // Warnings would write over the browser's screen: it shows its own notes.
  Messages messages(platform, options.quiet || options.browse);
  if (options.help || options.version) {
    Console out(platform.GetStreams());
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
      if (!options.shelf.empty()) return RunShelf(platform, options, *codePage, messages, report);
      return Run(platform, options, *codePage, messages, report, threads, opener);
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("memory");
    }
  } catch (const RunStop& stop) {
    platform.GetFiles().FlushAll();
    return EndByStop(platform, messages, stop);
  }
}

}  // namespace helpforge
