#include "driver/conversion.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "driver/directory.h"
#include "helpfile/format.h"
#include "output/outputs.h"
#include "output/staged.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge {

Conversion::Conversion(Platform& platform, Presenter& presenter)
    : platform_(platform),
      presenter_(presenter),
      files_(platform.GetFiles()),
      reader_(files_, presenter),
      checked_(*this) {}

const document::Topic& Conversion::CheckedTopics::ReadTopic(std::uint16_t number) {
  const document::Topic& topic = conversion_.reader_.ReadTopic(number);
  conversion_.CheckReads();
  return topic;
}

const document::Topic& Conversion::CheckedTopics::ReadTopicOutline(std::uint16_t number) {
  const document::Topic& topic = conversion_.reader_.ReadTopicOutline(number);
  conversion_.CheckReads();
  return topic;
}

void Conversion::CheckedTopics::EndOfTopics() {
  if (conversion_.writing_ != nullptr && conversion_.writing_->WritesBehind()) {
    conversion_.closeInputLater_ = true;
    return;
  }
  conversion_.reader_.EndOfTopics();
}

void Conversion::FinishWriting() {
  if (writing_ == nullptr) return;
  const std::unique_ptr<FormatWriting> writing = std::move(writing_);
  const bool closeInput = std::exchange(closeInputLater_, false);
  try {
    writing->Finish();
  } catch (...) {
    if (closeInput) reader_.EndOfTopics();
    throw;
  }
  if (closeInput) reader_.EndOfTopics();
}

void Conversion::TellRefusedThreads() {
  const ThreadStarter& started = threadStarter_;
  if (started.Refused() == 0 || std::exchange(refusalTold_, true)) return;
  presenter_.FewerThreads(1 + started.Started(), 1 + started.Started() + started.Refused(),
                          started.Reason());
}

void Conversion::CheckReads() const {
  const ReadCursor::Failure& failure = reader_.FirstFailure();
  if (stopAtReadFailure_ && failure.error != 0)
    throw RunStop(RejectedCode, "read " + input_, failure.systemError);
}

bool Conversion::ReadFailed() {
  const ReadCursor::Failure& failure = reader_.FirstFailure();
  if (!stopAtReadFailure_ || failure.error == 0) return false;
  presenter_.CannotRead(input_, failure.systemError);
  return true;
}

bool Conversion::Open(const std::string& input) {
  input_ = input;
  reader_.Open(input);
  // The classic run stops at a failed read of its help file as at a failed write, with the
  // read's own number. A file that could not be opened fails every read; that is told as a
  // missing signature.
  if (!stopAtReadFailure_ && files_.FileError() == 0) reader_.StopAtFailedRead("read " + input);
  presenter_.Opening(input);
  if (files_.FileError() != 0 && presenter_.CannotOpen(input, files_.SystemError())) return false;
  if (!reader_.SignatureMatches()) {
    // A read that failed at the start is told as what it is, not as a file of another kind.
    if (!ReadFailed()) presenter_.NoSignature(input);
    return false;
  }
  presenter_.SignatureFound();
  const std::uint8_t version = reader_.ReadVersion();
  if (ReadFailed()) return false;
  if (version != FormatVersion) {
    presenter_.WrongVersion(input, version);
    return false;
  }
  presenter_.VersionAccepted(version);
  presenter_.ReadingTables();
  reader_.ReadTables();
  return !ReadFailed();
}

std::unique_ptr<output::Output> Conversion::MakeOutput(const Format& format,
                                                       const std::string& target,
                                                       const Staged* staged,
                                                       std::string& outputDir) {
  const bool directory = format.shape == Format::Shape::Directory;
  if (staged == nullptr) {
    // The classic run: straight into its directory, whose failed creation tells at the first
    // file (`DirectoryAttempt`).
    return std::make_unique<output::FileLayerOutput>(
        files_, target,
        directory ? output::FileLayerOutput::Shape::Directory
                  : output::FileLayerOutput::Shape::SingleFile);
  }
  const EntryStatus input = InputStatus();
  if (!directory && target == "-") {
    // Standard output: closed at the start, or the help file itself (`>> GUIDE.TPH`).
    if (const std::uint16_t closed = platform_.GetStreams().ConsoleState(); closed != 0)
      throw RunStop(closed, "console", EBADF);
    EntryStatus out;
    platform_.GetEntries().InspectOpen(NoHandle, out);
    if (out.SameFileAs(input))
      throw output::OutputRefusal{output::OutputRefusal::Reason::InputIsOutput, target};
    return std::make_unique<output::ConsoleOutput>(platform_.GetStreams());
  }
  output::Staging staging{target,  directory,         std::string(format.name), staged->version,
                          {input}, staged->notAtomic, format.writesEntry};
  auto out = std::make_unique<output::StagedOutput>(platform_, std::move(staging));
  out->Begin();
  outputDir = out->StagingPrefix();
  return out;
}

Conversion::Written Conversion::Write(const Format& format, const std::string& target,
                                      const CodePage& codePage, const Staged* staged) {
  DirectoryAttempt attempt;
  const bool directory = format.shape == Format::Shape::Directory;
  if (directory && staged == nullptr) {
    // An existing directory is fine; any other failure shows at the first open.
    attempt = CreateOutputDirectory(files_, target);
  }
  std::string outputDir = target;
  const std::unique_ptr<output::Output> out = MakeOutput(format, target, staged, outputDir);
  if (directory) presenter_.WritingInto(target);
  const document::HelpFile file = reader_.MakeDocument(codePage);
  try {
    const std::size_t written = WriteDocument(format, file,
                                              {.sink = *out,
                                               .output = out.get(),
                                               .outputDir = outputDir,
                                               .pathsThroughSink = staged != nullptr});
    out->Commit();
    return {written, file.topics.size()};
  } catch (const RunStop& stop) {
    out->Abort();
    if (staged != nullptr) throw RunStop(stop.Code(), out->Shown(stop.Where()), stop.SystemError());
    const std::string firstFile =
        target + (file.topics.empty() ? std::string(format.entryFile)
                                      : TopicFileName(file.topics.front(), format.topicExtension));
    attempt.Explain(stop, firstFile);
    throw;
  }
}

std::size_t Conversion::WriteDocument(const Format& format, const document::HelpFile& file,
                                      const WritingDestination& destination) {
  // Where a failed read rejects the file, no output depends on the order of the reads: each
  // TextBlock is read with one request. The classic run keeps its request for each byte.
  if (stopAtReadFailure_) reader_.ReadBlocksWhole();
  document::TopicSource& topics = presenter_.Watch(checked_, file.topics.size());
  std::size_t written = 0;
  try {
    writing_ = format.build({.file = file,
                             .destination = destination,
                             .files = files_,
                             .classicEvents = presenter_.ClassicEvents(),
                             .choices = choices_,
                             .threads = threadsGiven_,
                             .threadStarter = threadStarter_});
    // Every thread of the run has been asked for by now: the writing threads before the
    // writer, the writer's own as it was made.
    TellRefusedThreads();
    written = writing_->Write(file, topics);
  } catch (...) {
    // What was handed over before this failure comes first in topic order: a failure there is
    // the one a single-threaded run would have met.
    FinishWriting();
    throw;
  }
  FinishWriting();
  return written;
}

Conversion::Written Conversion::WriteOnShelf(output::Sink& shelf, site::ShelfEntry& entry,
                                             const CodePage& codePage) {
  const document::HelpFile file = reader_.MakeDocument(codePage);
  shelf.CreateDirectory(entry.directory);
  output::SubdirectorySink sink(shelf, entry.directory);
  const std::size_t written =
      WriteDocument(SiteFormat(), file,
                    {.sink = sink, .outputDir = "", .pathsThroughSink = true, .shelf = &entry});
  return {written, file.topics.size()};
}

EntryStatus Conversion::InputStatus() {
  EntryStatus input;
  platform_.GetEntries().InspectOpen(reader_.InputHandle(), input);
  return input;
}

}  // namespace helpforge
