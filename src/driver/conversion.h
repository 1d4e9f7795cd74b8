// The one conversion both modes run: open and check the help file, read its tables, then
// write it in a format of the format table into an output, or hand the reader to the lookup.
// What it meets is told to the presenter; a failure of the output is a `RunStop`.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "codepage/codepage.h"
#include "driver/formats.h"
#include "driver/presenter.h"
#include "fileio/fileops.h"
#include "helpfile/helpfile_reader.h"
#include "output/outputs.h"
#include "output/write_behind.h"
#include "support/threads.h"

namespace helpforge {

// The exit code of a file that is no help file, or cannot be read as one.
inline constexpr int RejectedCode = 1;

class Conversion {
 public:
  Conversion(Platform& platform, Presenter& presenter);

  // Opens the help file, checks it and reads its tables; false when it was rejected (and the
  // presenter told why).
  bool Open(const std::string& input);
  std::string Title() const { return reader_.Title(); }
  HelpFileReader& Reader() { return reader_; }

  // Option mode's outputs are staged and put in place in one step (output/staged.h); the
  // classic run writes into its directory as it goes.
  struct Staged {
    std::string version;  // for the output's marker
    std::function<void(const std::string& target)> notAtomic;
  };

  struct Written {
    std::size_t files = 0;
    std::size_t topics = 0;  // with text
  };
  // Writes the help file as `format` into `target`: a directory (the program's own path, its
  // separator included), a file, or "-" for standard output.
  Written Write(const Format& format, const std::string& target, const CodePage& codePage,
                const Staged* staged = nullptr);
  // Writes the help file's site into the directory `entry.directory` of a shelf's output,
  // which the caller owns, begins and commits; a stop goes to the caller. `entry` is told what
  // the shelf's start page lists.
  Written WriteOnShelf(output::Sink& shelf, site::ShelfEntry& entry, const CodePage& codePage);
  // What the open help file is, so that no output replaces it.
  EntryStatus InputStatus();

  // Option mode stops at a read or seek of the help file that failed as at a file it rejects
  // (exit code 1), telling the system's reason. Without it, in the classic run, a failed read
  // is a run-time stop "read FILE" with the read's own number, and a failed seek is read on.
  void StopAtReadFailure() { stopAtReadFailure_ = true; }
  // The formats whose row says so write their files on a thread of their own, behind the
  // rendering of the pages; the platform is then shared by two threads and must take their
  // requests one at a time (fileio/serialized_platform.h).
  // Files written behind the rendering of the pages by `writers` threads (1 or 2).
  void WriteBehindRendering(unsigned writers) { writers_ = writers; }
  // The writer's work for each text or page done on up to `threads` threads of its own, behind
  // the reading, where its row allows (the JSON's texts, the site's pages).
  void WriteBehindReading(unsigned threads) { threadsBehind_ = threads; }
  // How the site's pages set out their text; the other formats have no choice.
  void SetLayout(site::Layout layout) { layout_ = layout; }
  // The language the site and the JSON name, a tag checked already; by default the one the
  // help file's text tells.
  void SetLanguage(std::string tag) { language_ = std::move(tag); }
  // The topics as a lookup reads them, each read checked as the conversion's are.
  document::TopicSource& Topics() { return checked_; }

 private:
  // The reader's topics, each read checked where option mode stops at a failed read.
  class CheckedTopics final : public document::TopicSource {
   public:
    explicit CheckedTopics(Conversion& conversion) : conversion_(conversion) {}
    const document::Topic& ReadTopic(std::uint16_t number) override;
    const document::Topic& ReadTopicOutline(std::uint16_t number) override;
    void EndOfTopics() override;

   private:
    Conversion& conversion_;
  };

  void CheckReads() const;
  // Tells, once, that the system started fewer threads than asked; the run goes on with those
  // that started.
  void TellRefusedThreads();
  // Waits for the files handed to the writing thread; the first failure among them is thrown.
  void FinishWriting();
  // Tells a failed read of the help file where option mode stops at it; true when it did.
  bool ReadFailed();
  // `pathsIntoSink`: a writer that opens its files by path has them made in the sink.
  std::size_t WriteDocument(const Format& format, const document::HelpFile& file,
                            output::Sink& sink, const std::string& outputDir,
                            site::ShelfEntry* shelf, bool pathsIntoSink);
  std::unique_ptr<output::Output> MakeOutput(const Format& format, const std::string& target,
                                             const Staged* staged, std::string& outputDir);

  Platform& platform_;
  Presenter& presenter_;
  FileLayer files_;
  HelpFileReader reader_;
  CheckedTopics checked_;
  std::string input_;
  bool stopAtReadFailure_ = false;
  unsigned writers_ = 0;
  unsigned threadsBehind_ = 0;
  ThreadStarter threads_;  // those this conversion starts beside its own
  bool refusalTold_ = false;
  output::WriteBehind* behind_ = nullptr;  // while files are written behind the rendering
  // The help file stays open until the files are written, so that the writing thread's
  // requests and the rendering's keep their numbers of each kind from run to run.
  bool closeInputLater_ = false;
  site::Layout layout_ = site::Layout::Flow;
  std::string language_;
};

}  // namespace helpforge
