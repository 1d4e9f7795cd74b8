#include "driver/option_mode.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "driver/directory.h"
#include "fileio/fileops.h"
#include "fileio/textdevice.h"
#include "helpfile/format.h"
#include "helpfile/reader.h"
#include "html/classic.h"
#include "json/json.h"
#include "lookup/lookup.h"
#include "markdown/markdown.h"
#include "site/site.h"
#include "support/runstop.h"
#include "support/text.h"
#include "text/terminal.h"

namespace helpforge {
namespace {

constexpr int kRejected = 1;

// A name as it may be shown on a terminal: the bytes below the space and DEL as '?', so no file
// name can send an escape sequence.
std::string Shown(std::string_view name) {
  return text::TerminalText(name, text::Keep::NonControlBytes);
}

// Standard error, where option mode says everything but the output itself.
class Messages {
 public:
  Messages(Platform& platform, bool quiet) : platform_(platform), quiet_(quiet) {}

  void Error(std::string_view text) { Line(text); }
  void Warning(std::string_view text) {
    if (!quiet_) Line(text);
  }
  void Summary(std::string_view text) {
    if (!quiet_) Line(text);
  }
  // One line, rewritten in place: only where someone watches a terminal.
  void Progress(std::string_view text) {
    if (quiet_ || !platform_.IsTerminal(Platform::Channel::Error)) return;
    platform_.WriteErrorChannel("\r" + std::string(text) + "\x1b[K");
    progressShown_ = true;
  }
  void EndProgress() {
    if (!progressShown_) return;
    platform_.WriteErrorChannel("\r\x1b[K");
    progressShown_ = false;
  }
  Platform& GetPlatform() { return platform_; }

 private:
  void Line(std::string_view text) {
    EndProgress();
    platform_.WriteErrorChannel("helpforge: " + std::string(text) + "\n");
  }

  Platform& platform_;
  bool quiet_;
  bool progressShown_ = false;
};

// What the reader tells, as warnings: the tables' unknown blocks here, the topics' findings
// where each text is first read (`ReportingTopics`).
class Warnings final : public ReadObserver {
 public:
  Warnings(Messages& messages, std::string_view inputName)
      : messages_(messages), input_(Shown(inputName)) {}

  void UnknownBlock(std::uint8_t type) override {
    messages_.Warning(input_ + ": unknown block type " + std::to_string(type) + ", passed over");
  }

  void Topic(const document::Topic& topic) {
    for (const document::Diagnostic& diagnostic : topic.diagnostics) {
      const std::string where = input_ + ": topic 0x" + HexWord(topic.number) + ": ";
      switch (diagnostic.kind) {
        case document::DiagnosticKind::TextCut:
          messages_.Warning(where + "text cut to " + std::to_string(diagnostic.value) + " bytes");
          break;
        case document::DiagnosticKind::NulByte:
          messages_.Warning(where + "byte 0 at " + std::to_string(diagnostic.value) + ", left out");
          break;
        case document::DiagnosticKind::UnknownBlock:
          break;
      }
    }
  }

 private:
  Messages& messages_;
  std::string input_;
};

// The reader, as the writers see it, telling what each text holds the first time it is read:
// topics that share a block, and writers that read a topic twice, give one warning.
class ReportingTopics final : public document::TopicSource {
 public:
  ReportingTopics(document::TopicSource& topics, Warnings& warnings, Messages& messages,
                  std::size_t total)
      : topics_(topics), warnings_(warnings), messages_(messages), total_(total) {}

  const document::Topic& ReadTopic(std::uint16_t number) override {
    return Told(topics_.ReadTopic(number), read_, "reading topic ");
  }
  // The pass over headings and links before the pages: told apart, so that a writer reading
  // every topic twice never shows more topics read than there are.
  const document::Topic& ReadTopicOutline(std::uint16_t number) override {
    return Told(topics_.ReadTopicOutline(number), outlined_, "looking through topic ");
  }
  void EndOfTopics() override { topics_.EndOfTopics(); }

 private:
  document::TopicSource& topics_;
  Warnings& warnings_;
  Messages& messages_;
  std::size_t total_;
  std::size_t read_ = 0;
  std::size_t outlined_ = 0;
  std::unordered_set<std::int32_t> reported_;

  const document::Topic& Told(const document::Topic& topic, std::size_t& count,
                              std::string_view doing) {
    if (reported_.insert(topic.offset).second) warnings_.Topic(topic);
    // A line every 64 topics: enough to see it move, too few to cost anything.
    if (++count % 64 == 0) {
      messages_.Progress(std::string(doing) + std::to_string(count) + " of " +
                         std::to_string(total_));
    }
    return topic;
  }
};

std::string_view DirectorySuffix(OutputFormat format) {
  switch (format) {
    case OutputFormat::Site:
      return "-site";
    case OutputFormat::Markdown:
      return "-md";
    case OutputFormat::Classic:
    case OutputFormat::Json:
      break;
  }
  return "";
}

// The file of the output that a reader opens first, and the extension of the topics' files.
std::string_view EntryFile(OutputFormat format) {
  return format == OutputFormat::Markdown ? "index.md" : "index.html";
}
std::string_view TopicExtension(OutputFormat format) {
  return format == OutputFormat::Markdown ? ".md" : ".html";
}

// The verb of a failed operation, from the stop's place ("write GUIDE\0001.html").
std::string StopMessage(Messages& messages, const RunStop& stop) {
  const std::string& where = stop.Where();
  if (stop.Code() == OutOfMemoryCode) return "out of memory (" + where + ")";
  // "create directory PATH\" names a directory; the other stops an operation and a file.
  constexpr std::string_view Directory = "create directory ";
  const bool directory = where.starts_with(Directory);
  const std::size_t space = directory ? Directory.size() - 1 : where.find(' ');
  std::string path = space == std::string::npos ? "" : SystemPath(where.substr(space + 1));
  if (directory && path.ends_with('/')) path.pop_back();
  const std::string verb = "cannot " + where.substr(0, space);
  std::string reason = stop.SystemError() != 0
                           ? messages.GetPlatform().DescribeSystemError(stop.SystemError())
                           : "error " + std::to_string(stop.Code());
  if (path.empty()) return verb + ": " + reason;
  return verb + " '" + Shown(path) + "': " + reason;
}

class OptionRun {
 public:
  OptionRun(Platform& platform, const Options& options, const CodePage& codePage,
            Messages& messages)
      : options_(options),
        codePage_(codePage),
        messages_(messages),
        files_(platform),
        warnings_(messages, options.input),
        reader_(files_, warnings_) {}

  int Run(RunReport& report) {
    const std::string shownInput = Shown(options_.input);
    reader_.Open(options_.input);
    if (files_.FileError() != 0) {
      messages_.Error("cannot open '" + shownInput +
                      "': " + messages_.GetPlatform().DescribeSystemError(files_.SystemError()));
      return kRejected;
    }
    if (!reader_.SignatureMatches()) {
      messages_.Error("'" + shownInput + "' is not a help file (no signature)");
      return kRejected;
    }
    if (const std::uint8_t version = reader_.ReadVersion(); version != FormatVersion) {
      messages_.Error("'" + shownInput + "': format version " + std::to_string(version) +
                      ", expected " + std::to_string(FormatVersion));
      return kRejected;
    }
    // The lookup answers at once: a progress line would only flash on its page.
    if (!options_.lookup) messages_.Progress("reading the tables");
    reader_.ReadTables();
    if (options_.lookup) return Lookup(*options_.lookup);
    if (options_.format == OutputFormat::Json) return RunJson(report);

    const std::string directory = options_.output
                                      ? *options_.output
                                      : OutputDirectoryName(reader_.Title(), options_.input) +
                                            std::string(DirectorySuffix(options_.format));
    const std::string outputDir = directory + "\\";
    report.outputDirectory = outputDir;
    const DirectoryAttempt attempt = CreateOutputDirectory(files_, outputDir);
    const document::HelpFile file = reader_.MakeDocument(codePage_);
    if (options_.format != OutputFormat::Classic) reader_.ReadBlocksWhole();
    ReportingTopics topics(reader_, warnings_, messages_, file.topics.size());
    const std::string firstFile =
        outputDir + (file.topics.empty() ? std::string(EntryFile(options_.format))
                                         : HexWord(file.topics.front()) +
                                               std::string(TopicExtension(options_.format)));
    try {
      report.pagesWritten = Write(file, topics, outputDir);
    } catch (const RunStop& stop) {
      attempt.Explain(stop, firstFile);
      throw;
    }
    messages_.EndProgress();
    const std::string shownDir = Shown(SystemPath(directory));
    messages_.Summary("wrote " + std::to_string(report.pagesWritten) + " files into '" + shownDir +
                      "/'; open '" + shownDir + "/" + std::string(EntryFile(options_.format)) +
                      "'");
    return 0;
  }

 private:
  // The JSON document is one file, not a directory: `-o FILE`, `-o -` for standard output, else
  // the classic name with ".json" in the current directory.
  int RunJson(RunReport& report) {
    const bool toConsole = options_.output && *options_.output == "-";
    const std::string path = options_.output
                                 ? *options_.output
                                 : OutputDirectoryName(reader_.Title(), options_.input) + ".json";
    const document::HelpFile file = reader_.MakeDocument(codePage_);
    ReportingTopics topics(reader_, warnings_, messages_, file.topics.size());
    if (toConsole) {
      Console console(messages_.GetPlatform());
      json::WriteJson(file, topics, console);
    } else {
      json::WriteJson(file, topics, files_, path);
    }
    report.pagesWritten = 1;
    messages_.EndProgress();
    const std::string what = "wrote " + std::to_string(file.topics.size()) + " topics as JSON ";
    messages_.Summary(what + (toConsole ? std::string("to standard output")
                                        : "into '" + Shown(SystemPath(path)) + "'"));
    return 0;
  }

  // Reads the topics it shows and nothing more; standard output on a terminal goes through
  // the user's pager, as git and man do.
  int Lookup(const lookup::Request& request) {
    Platform& platform = messages_.GetPlatform();
    const document::HelpFile file = reader_.MakeDocument(codePage_);
    reader_.ReadBlocksWhole();
    const bool terminal = platform.IsTerminal(Platform::Channel::Output);
    const std::optional<std::string> noColour = platform.Environment("NO_COLOR");
    const bool colour = terminal && (!noColour || noColour->empty());
    const lookup::Answer answer = lookup::Look(file, reader_, codePage_, request, colour);
    reader_.EndOfTopics();
    if (!answer.found) {
      messages_.Error(answer.error);
      return lookup::NotFoundCode;
    }
    const bool paging = terminal && StartPager(platform);
    Console out(platform);
    try {
      out.Write({answer.text});
      out.Flush();
    } catch (const RunStop&) {
      if (paging) platform.EndPager();
      throw;
    }
    if (paging) platform.EndPager();
    return 0;
  }

  // $PAGER as the shell runs it, else less; LESS=FRX unless LESS is set: quit when the page
  // fits on the screen, keep the colours, leave the page on the screen after.
  static bool StartPager(Platform& platform) {
    PagerCommand pager;
    if (const std::optional<std::string> chosen = platform.Environment("PAGER")) {
      if (chosen->empty() || *chosen == "cat") return false;
      pager.command = *chosen;
      pager.throughShell = true;
    } else {
      pager.command = "less";
    }
    if (!platform.Environment("LESS")) pager.less = "FRX";
    return platform.StartPager(pager);
  }

  std::size_t Write(const document::HelpFile& file, document::TopicSource& topics,
                    const std::string& outputDir) {
    switch (options_.format) {
      case OutputFormat::Classic: {
        TextDevice page(files_);
        return WriteClassicPages(file, topics, outputDir, page, nullptr);
      }
      case OutputFormat::Site: {
        const document::Facts facts = document::Facts::Compute(file, topics);
        return site::WriteSite(file, topics, facts, files_, outputDir);
      }
      case OutputFormat::Markdown:
        return markdown::WriteMarkdown(file, topics, files_, outputDir);
      case OutputFormat::Json:
        break;
    }
    return 0;
  }

  const Options& options_;
  const CodePage& codePage_;
  Messages& messages_;
  FileLayer files_;
  Warnings warnings_;
  HelpFileReader reader_;
};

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
      OptionRun run(platform, options, *codePage, messages);
      return run.Run(report);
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
