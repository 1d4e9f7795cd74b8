/*
 * Writes an output to a staging place and puts it at its target only on `Commit`, so a stopped run
 * leaves the target as it was until then; devices and pipes are written directly. `Begin` must
 * come first: it checks the target, picks the staging place and makes `out_`, through which the
 * sink calls write. `Commit` swaps or renames the staged tree into place, or moves its entries one
 * by one when `fileByFile_` is set. `staged_` says that something of this run lies at
 * `stagingPath_`, which `Abort`, also run by the destructor, then removes.
 */
#include "output/staged.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

#include "fileio/error_numbers.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge::output {
namespace {

// Compared as a whole line: with any other first line the marker is not recognised, and a
// directory holding anything else counts as foreign.
constexpr std::string_view MarkerHead = "helpforge-output 1";
// A marker longer than this is no marker of ours.
constexpr std::size_t MarkerLimit = std::size_t{16} * 1024 * 1024;
// The staging directory inside a target that is replaced file by file.
constexpr std::string_view InnerStaging = ".helpforge-";

// An empty directory means the current one, so the name stays relative; a root keeps its single
// separator.
std::string Join(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path(directory);
  if (path.back() != '\\') path += '\\';
  return path + std::string(name);
}

// `a\b\c` gives `a\b`, `\c` gives the root, and a bare `c` gives the empty string, which stands
// for the current directory.
std::string ParentOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) return "";
  if (cut == 0) return "\\";
  return std::string(path.substr(0, cut));
}

// The directory as the system is asked about it: the current one has no name of its own.
std::string Named(const std::string& directory) {
  return directory.empty() ? std::string(".") : directory;
}

// A name a marker may list: one entry of the directory itself, nothing that leads elsewhere.
bool IsPlainName(std::string_view name) {
  // Names from a marker are later joined to the target and may be removed there, so one that could
  // lead out of it is dropped on reading.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && name != MarkerName;
}

// What a file system answers where it cannot swap two directories in one step.
bool CannotExchange(int systemError) {
  // For an existing target these lead `CommitDirectory` to move the entries one by one; any other
  // error ends the commit.
  return systemError == EXDEV || systemError == EINVAL || systemError == ENOSYS ||
         systemError == EBUSY || systemError == ENOTSUP || systemError == EPERM;
}

// For a refusal decided here, without a failed platform call: it gets the same shape as one from
// the system.
Outcome SystemOutcome(int systemError) {
  return Outcome{0, DosError(systemError), static_cast<std::uint16_t>(systemError)};
}

}  // namespace

// `out/site//` becomes `out\site`. A lone `/` keeps its one separator and so remains the root.
std::string NormalPath(std::string_view path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '/', '\\');
  while (normal.size() > 1 && normal.back() == '\\')
    normal.pop_back();
  return normal;
}

// Touches no files; that starts with `Begin`. The second file layer keeps its own error state,
// apart from the first one's, for the thread that uses `SecondWriter`.
StagedOutput::StagedOutput(Platform& platform, Staging staging)
    : platform_(platform), files_(platform), staging_(std::move(staging)), secondFiles_(platform) {}

StagedOutput::~StagedOutput() {
  Abort();
}

void StagedOutput::Fail(std::string_view operation, const std::string& path,
                        const Outcome& outcome) const {
  throw RunStop(outcome.error, std::string(operation) + " " + path, outcome.systemError);
}

void StagedOutput::CheckInterrupt() const {
  // The stop carries 128 plus the signal number, the shell's convention: SIGINT, 2, gives 130.
  if (const int signal = platform_.Interruption(); signal != 0)
    throw RunStop(128 + signal, std::string(InterruptedWhere));
}

void StagedOutput::Begin() {
  if (staging_.directory) {
    BeginDirectory();
  } else {
    BeginFile();
  }
  // Watching starts once the staging is set up; `Commit` and `Abort` both end it.
  platform_.WatchInterrupts(true);
}

// Climbs until it meets an existing directory, the root or the empty path, then creates the
// missing levels on the way back down. Links are followed, so a link to a directory counts as one.
void StagedOutput::CreateParents(const std::string& directory) {
  if (directory.empty() || directory == "\\") return;
  EntryStatus status;
  if (platform_.Inspect(directory, true, status).error == 0 &&
      status.kind == EntryStatus::Kind::Directory) {
    return;
  }
  CreateParents(ParentOf(directory));
  const Outcome made = platform_.CreateDirectory(directory);
  // The directory may have appeared since the look above, made by another process; that is as good
  // as having made it.
  if (made.error != 0 && made.systemError != EEXIST)
    Fail("create directory", directory + "\\", made);
}

// Staging places of runs that are gone (killed, or the machine stopped) are taken away; those
// of a run still at work are left to it.
void StagedOutput::RemoveStale(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> names;
  // Tidying is done as far as it goes: neither a failed listing here nor a failed removal below
  // stops the run.
  if (platform_.List(Named(directory), names).error != 0) return;
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    std::uint32_t process = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
    // Only prefix, process number and "-" make a staging name: `.site.helpforge-4711-1` yields
    // process 4711. `end` may be read even after a last digit, because the view lies in a
    // `std::string` with its closing zero.
    if (error != std::errc() || end == rest.data() || *end != '-') continue;
    if (process == platform_.ProcessId() || platform_.ProcessRuns(process)) continue;
    platform_.Remove(Join(directory, name));
  }
}

// Creating the directory is also the test whether the name is free, so two runs cannot both take
// it. A taken name moves on to the next of 100 numbers; any other error ends the search at once.
void StagedOutput::MakeStaging(const std::string& directory, const std::string& prefix) {
  const std::string own = prefix + std::to_string(platform_.ProcessId()) + "-";
  Outcome made;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string path = Join(directory, own + std::to_string(attempt));
    made = platform_.CreateDirectory(path);
    if (made.error == 0) {
      // Set only after the directory was made, so that `Abort` cannot remove one that belongs to
      // someone else.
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

// Reads the list an earlier run left: a head line, then "format", "version", "file" and "dir"
// lines. `found` stays false when the marker is absent or its head differs. Lines it does not
// know, the version among them, are passed over.
void StagedOutput::ReadMarker(std::vector<std::string>& files, bool& found, bool& sameFormat) {
  const std::string path = Join(target_, MarkerName);
  std::string text;
  const Outcome read = platform_.ReadSmallFile(path, MarkerLimit, text);
  if (read.systemError == ENOENT) return;
  // Not "read": that is how a failure of the help file is told.
  if (read.error != 0) Fail("open", path, read);
  std::string_view rest(text);
  bool first = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a line end is still read: then the whole rest is taken.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (first) {
      if (line != MarkerHead) return;
      found = true;
      first = false;
    } else if (line.starts_with("format ")) {
      sameFormat = line.substr(7) == staging_.format;
    } else if (line.starts_with("file ") && IsPlainName(line.substr(5))) {
      files.emplace_back(line.substr(5));
    } else if (line.starts_with("dir ") && IsPlainName(line.substr(4))) {
      // A directory goes into both lists: `files` says that it was ours, `oldDirectories_` that it
      // was a directory.
      files.emplace_back(line.substr(4));
      oldDirectories_.emplace(line.substr(4));
    }
  }
}

bool StagedOutput::IsInput(const EntryStatus& entry) const {
  return std::any_of(staging_.inputs.begin(), staging_.inputs.end(),
                     [&entry](const EntryStatus& input) { return entry.SameFileAs(input); });
}

// Throws if one of the names is an input of this run, compared by `SameFileAs` and not by path, so
// an input reached under another name is noticed too. A name that cannot be inspected is passed
// over.
void StagedOutput::CheckNotInput(const std::string& directory,
                                 const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EntryStatus entry;
    const std::string path = Join(directory, name);
    if (platform_.Inspect(path, false, entry).error != 0) continue;
    if (IsInput(entry)) throw OutputRefusal{OutputRefusal::Reason::InputIsOutput, path};
    // A directory of the earlier output goes whole, with whatever was put into it.
    if (entry.kind == EntryStatus::Kind::Directory && directory == target_ &&
        oldDirectories_.contains(name)) {
      std::vector<std::string> inside;
      if (platform_.List(path, inside).error == 0) CheckNotInput(path, inside);
    }
  }
}

// Settles three things in turn: which directory is really meant, whether this run may replace it,
// and whether it can be swapped whole or must be filled entry by entry. The checks come before
// anything is created in or beside an existing target.
void StagedOutput::BeginDirectory() {
  target_ = NormalPath(staging_.target);
  EntryStatus status;
  if (const Outcome looked = platform_.Inspect(target_, false, status); looked.error != 0)
    Fail("create directory", target_ + "\\", looked);
  // A link to a directory is followed once, here: the directory it names is the target.
  if (status.kind == EntryStatus::Kind::Link) {
    std::string resolved;
    if (const Outcome found = platform_.Resolve(target_, resolved); found.error != 0)
      Fail("create directory", target_ + "\\", found);
    target_ = NormalPath(resolved);
    platform_.Inspect(target_, false, status);
  }
  if (status.kind == EntryStatus::Kind::File || status.kind == EntryStatus::Kind::Other ||
      status.kind == EntryStatus::Kind::Link) {
    Fail("create directory", target_ + "\\", SystemOutcome(ENOTDIR));
  }
  const std::string parent = ParentOf(target_);
  const std::string base(BaseName(target_));
  bool warn = false;
  if (status.kind == EntryStatus::Kind::Missing) {
    // `exists_` stays false here, which later makes `CommitDirectory` rename into place instead of
    // swapping.
    CreateParents(parent);
  } else {
    exists_ = true;
    old_ = status;
    std::vector<std::string> names;
    if (const Outcome listed = platform_.List(target_, names); listed.error != 0)
      Fail("create directory", target_ + "\\", listed);
    // Staging places inside the target are no content of the user's; counted, they would make the
    // directory look foreign or force the slower way.
    std::erase_if(names, [](const std::string& name) { return name.starts_with(InnerStaging); });
    bool found = false;
    bool sameFormat = false;
    if (std::find(names.begin(), names.end(), MarkerName) != names.end())
      ReadMarker(oldFiles_, found, sameFormat);
    std::erase(names, std::string(MarkerName));
    // An empty directory, or one with nothing but a marker, is accepted. Anything else needs a
    // marker of the same format.
    const bool foreign = !names.empty() && !(found && sameFormat);
    const std::set<std::string> listed(oldFiles_.begin(), oldFiles_.end());
    std::vector<std::string> replaced;
    // With a marker listing `index.md`, a directory of `index.md` and `CNAME` gives `replaced` =
    // `index.md`, and `CNAME` sets `fileByFile_`: a swap would take it away with the old tree.
    for (const std::string& name : names) {
      if (listed.contains(name)) {
        replaced.push_back(name);
      } else {
        fileByFile_ = true;  // a file of the user's own (a .git, a CNAME) stays
      }
    }
    // The help file is never replaced, also where the directory would be refused anyway.
    CheckNotInput(target_, foreign || !fileByFile_ ? names : replaced);
    if (foreign) throw OutputRefusal{OutputRefusal::Reason::ForeignDirectory, target_};
    // The current directory and a mount point cannot be swapped for another.
    EntryStatus here;
    EntryStatus above;
    platform_.Inspect(".", true, here);
    platform_.Inspect(Named(parent), true, above);
    if (here.SameFileAs(status) ||
        (above.kind != EntryStatus::Kind::Missing && above.device != status.device)) {
      fileByFile_ = true;
      warn = true;
    }
  }
  if (!fileByFile_) {
    // Beside the target, so that a rename or swap stays within one directory: target `site` is
    // staged as `.site.helpforge-<process>-1`.
    const std::string prefix = "." + base + ".helpforge-";
    RemoveStale(parent, prefix);
    try {
      MakeStaging(parent, prefix);
    } catch (const RunStop& stop) {
      // A directory that cannot be written to beside an existing target: replaced in place.
      const int reason = stop.SystemError();
      // Only a lack of write permission or a read-only place, and only with a target already
      // there, leads to the other way; a missing target could not be filled in place.
      if (!exists_ || (reason != EACCES && reason != EPERM && reason != EROFS)) throw;
      fileByFile_ = true;
      warn = true;
    }
  }
  if (fileByFile_) {
    RemoveStale(target_, std::string(InnerStaging));
    // Inside the target the staging lies where its entries will go, so the renames need no access
    // to the parent.
    MakeStaging(target_, std::string(InnerStaging));
  }
  // `warn` is set only where the place prevents a swap, not when files of the user's own are the
  // cause.
  if (warn && staging_.notAtomic) staging_.notAtomic(target_);
  // Files land under the staging prefix, but failures name them under the target, the only path
  // the user knows.
  out_ =
      std::make_unique<FileLayerOutput>(files_, stagingPrefix_, FileLayerOutput::Shape::Directory,
                                        FileLayerOutput::Opening::Fresh, target_ + "\\");
}

// Checks the target and picks a staging name beside it, but creates no file yet; that happens in
// `Create`. The look follows links, so the input and directory checks apply to what a link points
// to.
void StagedOutput::BeginFile() {
  target_ = NormalPath(staging_.target);
  EntryStatus status;
  if (const Outcome looked = platform_.Inspect(target_, true, status); looked.error != 0)
    Fail("open", target_, looked);
  if (IsInput(status)) throw OutputRefusal{OutputRefusal::Reason::InputIsOutput, target_};
  if (status.kind == EntryStatus::Kind::Directory) Fail("open", target_, SystemOutcome(EISDIR));
  if (status.kind == EntryStatus::Kind::Other) {
    // A device or a pipe (/dev/null, a FIFO) takes the bytes as they come.
    direct_ = true;
    out_ = std::make_unique<FileLayerOutput>(files_, target_, FileLayerOutput::Shape::SingleFile);
    return;
  }
  EntryStatus link;
  // Looked at again without following: for a link to a file the target becomes that file, so the
  // rename in `Commit` replaces the file and leaves the link standing.
  platform_.Inspect(target_, false, link);
  std::string resolved;
  if (link.kind == EntryStatus::Kind::Link && status.kind == EntryStatus::Kind::File &&
      platform_.Resolve(target_, resolved).error == 0) {
    target_ = NormalPath(resolved);
  }
  exists_ = status.kind == EntryStatus::Kind::File;
  // Kept for its mode and group, which `Commit` gives to the new file before the rename.
  old_ = status;
  const std::string parent = ParentOf(target_);
  const std::string prefix = "." + std::string(BaseName(target_)) + ".helpforge-";
  CreateParents(parent);
  RemoveStale(parent, prefix);
  const std::string own = prefix + std::to_string(platform_.ProcessId()) + "-";
  for (int attempt = 1; attempt <= 100; ++attempt) {
    stagingPath_ = Join(parent, own + std::to_string(attempt));
    EntryStatus taken;
    // Only looks for a free name; the `Fresh` opening below is what makes the file anew.
    if (platform_.Inspect(stagingPath_, false, taken).error == 0 &&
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

// `files` was listed before the marker existed, so the marker does not name itself. A run with
// `index.md` and a directory `pages` writes "file index.md" and "dir pages".
void StagedOutput::WriteMarker(const std::vector<std::string>& files) {
  std::string text = std::string(MarkerHead) + "\nformat " + staging_.format + "\nversion " +
                     staging_.version + "\n";
  for (const std::string& name : files)
    text += (directories_.contains(name) ? "dir " : "file ") + name + "\n";
  const FileId marker = out_->Create(MarkerName);
  out_->Append(marker, text);
  out_->Close(marker);
}

// Fills the target in a fixed order: new entries in, leftovers of the earlier run out, marker
// last. Until that last rename the old marker stays in place, so the directory is still known as
// ours if a step fails.
void StagedOutput::MoveFilesInto(const std::vector<std::string>& written) {
  // `BeginDirectory` could check only what was there then; the names this run writes are known
  // only now.
  CheckNotInput(target_, written);
  for (const std::string& name : written) {
    // A directory is renamed only over an empty one: the earlier run's goes first.
    if (directories_.contains(name) && oldDirectories_.contains(name)) {
      if (const Outcome removed = platform_.Remove(Join(target_, name)); removed.error != 0)
        Fail("remove", Join(target_, name), removed);
    }
    const Outcome moved = platform_.Rename(Join(stagingPath_, name), Join(target_, name));
    if (moved.error != 0) Fail("replace", Join(target_, name), moved);
  }
  // Of the earlier run's files and directories, those this run did not write again; never
  // anything else.
  const std::set<std::string> now(written.begin(), written.end());
  for (const std::string& name : oldFiles_) {
    EntryStatus entry;
    const std::string path = Join(target_, name);
    // An entry whose kind no longer matches the old marker, such as a directory where a file was
    // listed, is not what the earlier run wrote, so it stays.
    if (now.contains(name) || platform_.Inspect(path, false, entry).error != 0 ||
        (entry.kind == EntryStatus::Kind::Directory) != oldDirectories_.contains(name)) {
      continue;
    }
    if (const Outcome removed = platform_.Remove(path); removed.error != 0)
      Fail("remove", path, removed);
  }
  const Outcome marked =
      platform_.Rename(Join(stagingPath_, MarkerName), Join(target_, MarkerName));
  if (marked.error != 0) Fail("replace", Join(target_, MarkerName), marked);
}

void StagedOutput::CommitDirectory() {
  std::vector<std::string> written;
  if (const Outcome listed = platform_.List(stagingPath_, written); listed.error != 0)
    Fail("replace", target_, listed);
  // Sorted so that the marker's order does not depend on how the system lists a directory.
  std::sort(written.begin(), written.end());
  WriteMarker(written);
  if (!fileByFile_) {
    // The swap brings in a new directory, so the old one's mode and group are put on it first; the
    // outcome is not checked.
    if (exists_) platform_.SetModeAndGroup(stagingPath_, old_.mode, old_.group);
    // A swap leaves no moment without a directory at the target, which removing the old one and
    // then renaming would.
    Outcome moved = exists_ ? platform_.Exchange(stagingPath_, target_)
                            : platform_.Rename(stagingPath_, target_);
    bool swapped = exists_;
    // Another run made the directory first: the later of the two replaces it.
    if (!exists_ && (moved.systemError == EEXIST || moved.systemError == ENOTEMPTY)) {
      moved = platform_.Exchange(stagingPath_, target_);
      swapped = true;
    }
    if (moved.error == 0) {
      staged_ = swapped;  // what the staging path holds now is the replaced tree
      // The new tree is already in place, so a failure to remove the old one does not fail the
      // run.
      if (swapped) platform_.Remove(stagingPath_);
      staged_ = false;
      return;
    }
    // A swap that is merely unsupported goes on below; the staging then lies beside the target,
    // and `MoveFilesInto` works from there just as well.
    if (!exists_ || !CannotExchange(moved.systemError)) Fail("replace", target_, moved);
    if (staging_.notAtomic) staging_.notAtomic(target_);
  }
  MoveFilesInto(written);
  // The entries and the marker have been moved out, so only the staging directory itself is left.
  platform_.Remove(stagingPath_);
  staged_ = false;
}

void StagedOutput::Commit() {
  // The last point at which an interrupt is heeded; from here the move runs to its end or to a
  // failure.
  CheckInterrupt();
  if (staging_.directory) {
    CommitDirectory();
  } else if (!direct_) {
    if (exists_) platform_.SetModeAndGroup(stagingPath_, old_.mode, old_.group);
    const Outcome moved = platform_.Rename(stagingPath_, target_);
    if (moved.error != 0) Fail("replace", target_, moved);
    // The name at the staging path is gone, so `Abort` has nothing left to remove.
    staged_ = false;
  }
  committed_ = true;
  platform_.WatchInterrupts(false);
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

// Closes the files of both ways before removing the staging place they lie in. It may run after a
// `Begin` that failed halfway, hence the null checks, and again from the destructor, when
// `staged_` is already false.
void StagedOutput::Abort() noexcept {
  if (out_) out_->Abort();
  if (secondOut_) secondOut_->Abort();
  if (staged_ && !committed_) platform_.Remove(stagingPath_);
  staged_ = false;
  platform_.WatchInterrupts(false);
}

}  // namespace helpforge::output
