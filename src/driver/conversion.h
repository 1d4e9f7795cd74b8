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
  // The threads the run gives the writing, which the format's row uses as it takes them; the
  // platform is then shared by several threads and must take their requests one at a time
  // (fileio/serialized_platform.h).
  void UseThreads(WritingThreads threads) { threadsGiven_ = threads; }
  // What the command line chose for the writers, each row taking what its writer uses.
  void SetWriterChoices(WriterChoices choices) { choices_ = std::move(choices); }
  // The topics as a lookup reads them, each read checked as the conversion's are.
  document::TopicSource& Topics() { return checked_; }
  // The threads a lookup starts beside the run's own, told as a conversion's are.
  ThreadStarter& Threads() { return threadStarter_; }
  // Tells, once, that the system started fewer threads than asked; the run goes on with those
  // that started.
  void TellRefusedThreads();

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
  // Ends the writing, waiting for the files handed to the writing threads; the first failure
  // among them is thrown.
  void FinishWriting();
  // Tells a failed read of the help file where option mode stops at it; true when it did.
  bool ReadFailed();
  // Builds the format's writing into `destination` and hands it the topics; the writing is
  // finished before this returns or throws.
  std::size_t WriteDocument(const Format& format, const document::HelpFile& file,
                            const WritingDestination& destination);
  std::unique_ptr<output::Output> MakeOutput(const Format& format, const std::string& target,
                                             const Staged* staged, std::string& outputDir);

  Platform& platform_;
  Presenter& presenter_;
  FileLayer files_;
  HelpFileReader reader_;
  CheckedTopics checked_;
  std::string input_;
  bool stopAtReadFailure_ = false;
  WritingThreads threadsGiven_;
  ThreadStarter threadStarter_;  // of the threads this conversion starts beside its own
  bool refusalTold_ = false;
  std::unique_ptr<FormatWriting> writing_;  // while a format's writing is under way
  // The help file stays open until the files are written, so that the writing threads'
  // requests and the reading's keep their numbers of each kind from run to run.
  bool closeInputLater_ = false;
  WriterChoices choices_;
};

}  // namespace helpforge
