#include "output/staged.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "fileio/error_numbers.h"
#include "output/staged_places.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge::output {

using namespace staged;

// `out/site//` becomes `out\site`. A lone `/` keeps its one separator and so remains the root.
std::string NormalPath(std::string_view path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '/', '\\');
  while (normal.size() > 1 && normal.back() == '\\')
    normal.pop_back();
  return normal;
}

StagedOutput::StagedOutput(Platform& platform, Staging staging)
    : platform_(platform),
      entries_(platform.GetEntries()),
      process_(platform.GetProcess()),
      files_(platform.GetFiles()),
      staging_(std::move(staging)),
      secondFiles_(platform.GetFiles()) {}

StagedOutput::~StagedOutput() {
  Abort();
}

void StagedOutput::Fail(std::string_view operation, const std::string& path,
                        const Outcome& outcome) const {
  throw RunStop(outcome.error, std::string(operation) + " " + path, outcome.systemError);
}

void StagedOutput::CheckInterrupt() const {
  if (const int signal = process_.Interruption(); signal != 0)
    throw RunStop(128 + signal, std::string(InterruptedWhere));
}

void StagedOutput::Begin() {
  if (staging_.directory) {
    BeginDirectory();
  } else {
    BeginFile();
  }
  process_.WatchInterrupts(true);
}

void StagedOutput::CreateParents(const std::string& directory) {
  if (directory.empty() || directory == "\\") return;
  EntryStatus status;
  if (entries_.Inspect(directory, true, status).error == 0 &&
      status.kind == EntryStatus::Kind::Directory) {
    return;
  }
  CreateParents(ParentOf(directory));
  const Outcome made = platform_.GetFiles().CreateDirectory(directory);
  if (made.error != 0 && made.systemError != EEXIST)
    Fail("create directory", directory + "\\", made);
}

void StagedOutput::MakeStaging(const std::string& directory, const std::string& prefix) {
  const std::string own = prefix + std::to_string(process_.ProcessId()) + "-";
  Outcome made;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string path = Join(directory, own + std::to_string(attempt));
    made = platform_.GetFiles().CreateDirectory(path);
    if (made.error == 0) {
      stagingPath_ = path;
      stagingPrefix_ = path + "\\";
      staged_ = true;
      return;
    }
    if (made.systemError != EEXIST) break;
  }
  // Named as the user knows it: the staging place is ours.
  Fail("create directory", target_ + "\\", made);
}

bool StagedOutput::IsInput(const EntryStatus& entry) const {
  return std::any_of(staging_.inputs.begin(), staging_.inputs.end(),
                     [&entry](const EntryStatus& input) { return entry.SameFileAs(input); });
}

void StagedOutput::BeginDirectory() {
  target_ = NormalPath(staging_.target);
  EntryStatus status;
  // The help file is never an output: told before anything else of the target.
  if (entries_.Inspect(target_, true, status).error == 0 && IsInput(status))
    throw OutputRefusal{OutputRefusal::Reason::InputIsOutput, target_};
  if (const Outcome looked = entries_.Inspect(target_, false, status); looked.error != 0)
    Fail("create directory", target_ + "\\", looked);
  // A link to a directory is followed once, here: the directory it names is the target.
  if (status.kind == EntryStatus::Kind::Link) {
    std::string resolved;
    if (const Outcome found = entries_.Resolve(target_, resolved); found.error != 0)
      Fail("create directory", target_ + "\\", found);
    target_ = NormalPath(resolved);
    entries_.Inspect(target_, false, status);
  }
  const std::string parent = ParentOf(target_);
  const std::string base(BaseName(target_));
  if (status.kind == EntryStatus::Kind::Missing) CreateParents(parent);
  if (status.kind == EntryStatus::Kind::Missing || status.kind == EntryStatus::Kind::Directory) {
    LockTarget(status.kind == EntryStatus::Kind::Directory);
    // What the run before this one left.
    entries_.Inspect(target_, false, status);
  }
  if (status.kind == EntryStatus::Kind::File || status.kind == EntryStatus::Kind::Other ||
      status.kind == EntryStatus::Kind::Link) {
    Fail("create directory", target_ + "\\", SystemOutcome(ENOTDIR));
  }
  const std::string prefix = "." + base + ".helpforge-";
  exists_ = status.kind != EntryStatus::Kind::Missing;
  RemoveStale(parent, prefix, exists_);
  bool warn = false;
  if (exists_) {
    old_ = status;
    warn = TakeStockOfTarget(status, parent);
  }
  if (!fileByFile_) {
    try {
      MakeStaging(parent, prefix);
    } catch (const RunStop& stop) {
      // A directory that cannot be written to beside an existing target: replaced in place.
      const int reason = stop.SystemError();
      if (!exists_ || (reason != EACCES && reason != EPERM && reason != EROFS)) throw;
      fileByFile_ = true;
      warn = true;
    }
  }
  if (fileByFile_) MakeStaging(target_, std::string(InnerStaging));
  if (warn && staging_.notAtomic) staging_.notAtomic(target_);
  out_ =
      std::make_unique<FileLayerOutput>(files_, stagingPrefix_, FileLayerOutput::Shape::Directory,
                                        FileLayerOutput::Opening::Fresh, target_ + "\\");
}

void StagedOutput::BeginFile() {
  target_ = NormalPath(staging_.target);
  EntryStatus status;
  if (const Outcome looked = entries_.Inspect(target_, true, status); looked.error != 0)
    Fail("open", target_, looked);
  if (IsInput(status)) throw OutputRefusal{OutputRefusal::Reason::InputIsOutput, target_};
  if (status.kind == EntryStatus::Kind::Directory) Fail("open", target_, SystemOutcome(EISDIR));
  if (status.kind == EntryStatus::Kind::Other) {
    // A device or a pipe (/dev/null, a FIFO) takes the bytes as they come.
    direct_ = true;
    out_ = std::make_unique<FileLayerOutput>(files_, target_, FileLayerOutput::Shape::SingleFile);
    return;
  }
  // A link in the file's place is replaced itself, never written through: whoever planted it
  // cannot make the run overwrite the file it names. Only a device or a pipe is written through
  // one (`/dev/stdout`), above.
  EntryStatus link;
  entries_.Inspect(target_, false, link);
  exists_ = status.kind == EntryStatus::Kind::File && link.kind != EntryStatus::Kind::Link;
  old_ = status;
  const std::string parent = ParentOf(target_);
  const std::string prefix = "." + std::string(BaseName(target_)) + ".helpforge-";
  CreateParents(parent);
  RemoveStale(parent, prefix, false);
  const std::string own = prefix + std::to_string(process_.ProcessId()) + "-";
  for (int attempt = 1; attempt <= 100; ++attempt) {
    stagingPath_ = Join(parent, own + std::to_string(attempt));
    EntryStatus taken;
    if (entries_.Inspect(stagingPath_, false, taken).error == 0 &&
        taken.kind == EntryStatus::Kind::Missing) {
      break;
    }
  }
  out_ = std::make_unique<FileLayerOutput>(files_, stagingPath_, FileLayerOutput::Shape::SingleFile,
                                           FileLayerOutput::Opening::Fresh, target_);
}

std::string StagedOutput::Shown(std::string_view where) const {
  std::string shown(where);
  // Nothing is staged before `Begin` or for a device, so there is nothing to translate.
  if (stagingPath_.empty()) return shown;
  const std::string staged = staging_.directory ? stagingPrefix_ : stagingPath_;
  const std::string final = staging_.directory ? target_ + "\\" : target_;
  // Turns `.site.helpforge-4711-1\index.md` into `site\index.md`, at each place it occurs. The
  // search goes on behind the inserted text, so it ends even if the target's path contains the
  // staging path.
  for (std::size_t at = shown.find(staged); at != std::string::npos;
       at = shown.find(staged, at + final.size())) {
    shown.replace(at, staged.size(), final);
  }
  return shown;
}

FileId StagedOutput::Create(std::string_view name) {
  CheckInterrupt();
  const FileId id = out_->Create(name);
  // Set only once the file was created: if `Create` throws, `Abort` must not remove what another
  // run may have there. For a directory `MakeStaging` has already set it.
  if (!staging_.directory && !direct_) staged_ = true;
  return id;
}

void StagedOutput::Append(FileId file, std::string_view bytes) {
  CheckInterrupt();
  out_->Append(file, bytes);
}

void StagedOutput::Close(FileId file) {
  out_->Close(file);
}

void StagedOutput::CreateDirectory(std::string_view name) {
  CheckInterrupt();
  out_->CreateDirectory(name);
  // Only directories at the top are noted, as the marker lists entries of the target itself and
  // `IsPlainName` turns down any name with a separator.
  if (name.find('\\') == std::string_view::npos) directories_.emplace(name);
}

void StagedOutput::Commit() {
  CheckInterrupt();
  if (staging_.directory) {
    CommitDirectory();
  } else if (!direct_) {
    if (exists_) entries_.SetModeAndGroup(stagingPath_, old_.mode, old_.group);
    const Outcome moved = entries_.Rename(stagingPath_, target_);
    if (moved.error != 0) Fail("replace", target_, moved);
    staged_ = false;
  }
  committed_ = true;
  Unlock();
  process_.WatchInterrupts(false);
}

// The files a second thread writes: checked for an interrupt as the first way's are.
class StagedOutput::Second final : public Sink {
 public:
  Second(const StagedOutput& owner, FileLayerOutput& out) : owner_(owner), out_(out) {}
  FileId Create(std::string_view name) override {
    owner_.CheckInterrupt();
    return out_.Create(name);
  }
  void Append(FileId file, std::string_view bytes) override {
    owner_.CheckInterrupt();
    out_.Append(file, bytes);
  }
  void Close(FileId file) override { out_.Close(file); }
  void CreateDirectory(std::string_view name) override { out_.CreateDirectory(name); }

 private:
  const StagedOutput& owner_;
  FileLayerOutput& out_;
};

// Made on the first call and then handed out again; null for a single file and before `Begin`. It
// writes into the same staging directory but numbers its files on its own, so a `FileId` from one
// way means nothing to the other.
Sink* StagedOutput::SecondWriter() {
  if (!staging_.directory || !out_) return nullptr;
  if (!second_) {
    secondOut_ = std::make_unique<FileLayerOutput>(secondFiles_, stagingPrefix_,
                                                   FileLayerOutput::Shape::Directory,
                                                   FileLayerOutput::Opening::Fresh, target_ + "\\");
    second_ = std::make_unique<Second>(*this, *secondOut_);
  }
  return second_.get();
}

void StagedOutput::Abort() noexcept {
  if (out_) out_->Abort();
  if (secondOut_) secondOut_->Abort();
  if (!moved_.empty()) PutOwnEntriesBack();
  if (staged_ && !committed_) entries_.Remove(stagingPath_);
  staged_ = false;
  Unlock();
  process_.WatchInterrupts(false);
}

}  // namespace helpforge::output
