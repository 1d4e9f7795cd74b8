// One output's writing as a row of the format table builds it: the sink decorators the
// format's files go through, its writer over them, and the way that writer takes the topics.
// The conversion opens the output, hands it here and commits it; what a format needs of its
// own is set up by its row alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "document/document.h"
#include "document/facts.h"
#include "fileio/fileops.h"
#include "html/classic.h"
#include "output/outputs.h"
#include "output/sink.h"
#include "output/sink_files.h"
#include "output/write_behind.h"
#include "site/site.h"
#include "support/threads.h"
#include "writing/writer.h"

namespace helpforge {

// The threads a run gives its writing beside the one that reads, in option mode; none in the
// classic run, on a shelf and for the lookup.
struct WritingThreads {
  unsigned writers = 0;  // threads that write the files behind the rendering (1 or 2)
  // Threads for a writer's work on its texts or pages behind the reading: one writes the JSON's
  // texts, one renders the site's pages.
  unsigned behindReading = 0;
  bool Several() const { return writers > 0 || behindReading > 0; }
};

// What the command line chose that some writer takes; each row hands its writer the ones it
// uses, in that writer's own options.
struct WriterChoices {
  site::Layout layout = site::Layout::Flow;
  std::string language;  // a checked tag, or empty for the one the help file's text tells
  std::string title;     // --title (UTF-8), or empty for the help file's own
};

// Where one document's files go.
struct WritingDestination {
  output::Sink& sink;
  // The output the sink is, which may have a second way into it for a second writing thread;
  // null for a shelf's directory, which has no writing threads.
  output::Output* output = nullptr;
  std::string_view outputDir;  // the program's own path, its separator included
  // Option mode: files a writer opens by path are made in the sink, so that they reach the
  // staged output and its writing threads as every format's files do.
  bool pathsThroughSink = false;
  site::ShelfEntry* shelf = nullptr;  // where the site is one of a shelf's
};

// What the conversion gives a row to build its writing with.
struct WritingSetup {
  const document::HelpFile& file;
  const WritingDestination& destination;
  FileLayer& files;  // the classic run's own, which the classic pages open their files through
  html::ClassicWriteObserver* classicEvents;  // the classic console, or none
  const WriterChoices& choices;
  WritingThreads threads;
  ThreadStarter& threadStarter;

  // The starter of a writer's threads for its texts or pages, where the run gives it some.
  ThreadStarter* BehindReading() const {
    return threads.behindReading > 0 ? &threadStarter : nullptr;
  }
};

class FormatWriting {
 public:
  FormatWriting(writing::TopicOrder order, document::TopicReading reading)
      : order_(order), reading_(reading) {}
  FormatWriting(const FormatWriting&) = delete;
  FormatWriting& operator=(const FormatWriting&) = delete;
  ~FormatWriting() = default;

  // The sink for the writer: the destination's own, or where the run has writing threads, one
  // that hands the files over to them.
  output::Sink& BehindRendering(const WritingSetup& setup);

  // The files of a writer that opens them by path, and the directory its paths begin with.
  struct ByPath {
    FileLayer& files;
    std::string_view outputDir;
  };
  // Opened in `sink` where the destination says so, else straight through the file layer.
  ByPath OpenedByPath(const WritingSetup& setup, output::Sink& sink);

  void Use(std::unique_ptr<writing::Writer> writer) { writer_ = std::move(writer); }

  // While the files are written behind, the help file stays open until they are, so that the
  // writing threads' requests and the reading's keep their numbers of each kind from run to
  // run.
  bool WritesBehind() const { return behind_.has_value(); }

  // Hands the writer the topics in its order and works out the whole file's facts where it
  // takes them; returns the number of files written.
  std::size_t Write(const document::HelpFile& file, document::TopicSource& topics);

  // Ends the writer, then waits for the files handed to the writing threads; the first failure
  // among them is thrown.
  void Finish();

 private:
  writing::TopicOrder order_;
  document::TopicReading reading_;  // of the facts pass, where the writer watches it
  // Destroyed in reverse: the writer lets go of what it writes through before that goes.
  std::optional<output::WriteBehind> behind_;
  std::optional<output::SinkFiles> intoSink_;
  std::optional<FileLayer> sinkFiles_;
  std::unique_ptr<writing::Writer> writer_;
};

}  // namespace helpforge
