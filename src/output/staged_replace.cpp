// The earlier output in the target and how the new one takes its place: the marker that tells
// HelpForge's entries from the user's, the lock that makes runs take turns, the user's own
// entries moved into the new output (and given back after a killed run), and the file by file
// way where two directories cannot be swapped.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "output/staged.h"
#include "output/staged_places.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge::output {

using namespace staged;

// Staging places of runs that are gone (killed, or the machine stopped) are taken away; those
// of a run still at work are left to it. With `putBack`, one that a run killed while it moved
// the user's own entries left first gives them back.
void StagedOutput::RemoveStale(const std::string& directory, const std::string& prefix,
                               bool putBack) {
  std::vector<std::string> names;
  if (entries_.List(Named(directory), names).error != 0) return;
  for (const std::string& name : names) {
    const std::uint32_t process = StagingProcess(name, prefix);
    if (process == 0 || process == process_.ProcessId() || process_.ProcessRuns(process)) continue;
    const std::string path = Join(directory, name);
    if (putBack && !PutBack(path)) continue;  // kept, so that nothing of the user's is lost
    entries_.Remove(path);
  }
}

// What a marker's text lists, by name: true for a directory. Names that would lead out of the
// directory are no names of it. Empty where the text is no marker of ours.
std::map<std::string, bool> StagedOutput::ParseMarker(std::string_view text,
                                                      bool& sameFormat) const {
  std::map<std::string, bool> listed;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first) {
      if (line != MarkerHead) return listed;
      first = false;
    } else if (line.starts_with("format ")) {
      sameFormat = line.substr(7) == staging_.format;
    } else if (line.starts_with("file ") && IsPlainName(line.substr(5))) {
      listed.insert_or_assign(std::string(line.substr(5)), false);
    } else if (line.starts_with("dir ") && IsPlainName(line.substr(4))) {
      listed.insert_or_assign(std::string(line.substr(4)), true);
    }
  }
  return listed;
}

// A marker is read only where it is a plain file: a pipe in its place would hold the run for
// good, a link could lead anywhere. Anything else there is no marker, and the directory is no
// output of ours.
bool StagedOutput::ReadMarker(const std::string& directory, std::string& text) {
  const std::string path = Join(directory, MarkerName);
  EntryStatus status;
  entries_.Inspect(path, false, status);
  if (status.kind == EntryStatus::Kind::Missing) return false;
  if (status.kind != EntryStatus::Kind::File)
    throw OutputRefusal{OutputRefusal::Reason::ForeignDirectory, target_};
  const Outcome read = entries_.ReadSmallFile(path, MarkerLimit, text);
  if (read.systemError == ENOENT) return false;
  // Not "read": that is how a failure of the help file is told.
  if (read.error != 0) Fail("open", path, read);
  return true;
}

void StagedOutput::CheckNotInput(const std::string& directory,
                                 const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EntryStatus entry;
    const std::string path = Join(directory, name);
    if (entries_.Inspect(path, false, entry).error != 0) continue;
    if (IsInput(entry)) throw OutputRefusal{OutputRefusal::Reason::InputIsOutput, path};
    // A directory of the earlier output goes whole, with whatever was put into it.
    if (entry.kind == EntryStatus::Kind::Directory && directory == target_ &&
        oldDirectories_.contains(name)) {
      std::vector<std::string> inside;
      if (entries_.List(path, inside).error == 0) CheckNotInput(path, inside);
    }
  }
}

// Runs into one place take turns: each finds the place as the one before it left it. The lock
// file lies beside the target; where nothing can be made there, the target itself is locked
// (it is then replaced in place, never swapped). A system that has no such locks runs without.
void StagedOutput::LockTarget(bool exists) {
  const auto unsupported = [](int reason) {
    // ENOTSUP is EOPNOTSUPP on Linux, flock's word for a file system without such locks.
    return reason == ENOLCK || reason == ENOTSUP || reason == ENOSYS || reason == EINVAL;
  };
  // "." and ".." have no name to put a file beside; such a directory is never swapped either.
  const std::string_view base = BaseName(target_);
  if (base != "." && base != "..") {
    const std::string path =
        Join(ParentOf(target_), "." + std::string(base) + std::string(LockSuffix));
    const Outcome locked = entries_.Lock(path, Entries::LockPlace::File);
    if (locked.error == 0) {
      lock_ = Held{path, Entries::LockPlace::File, locked.value};
      return;
    }
    if (unsupported(locked.systemError)) return;
    if (locked.systemError != EACCES && locked.systemError != EPERM &&
        locked.systemError != EROFS) {
      Fail("lock", path, locked);
    }
  }
  // A missing target beside which nothing can be made cannot be made either: that is told.
  if (!exists) return;
  const Outcome locked = entries_.Lock(target_, Entries::LockPlace::Directory);
  if (locked.error == 0) {
    lock_ = Held{target_, Entries::LockPlace::Directory, locked.value};
  } else if (!unsupported(locked.systemError)) {
    Fail("lock", target_, locked);
  }
}

void StagedOutput::Unlock() noexcept {
  if (!lock_) return;
  entries_.Unlock(lock_->token, lock_->path, lock_->place);
  lock_.reset();
}

// A run killed while the user's own entries were in its staging directory left them there:
// they go back into the target before that staging directory is taken away. Its marker tells
// them apart, as the entries it does not list. False where one cannot be put back.
bool StagedOutput::PutBack(const std::string& staging) {
  // Nothing is moved into a staging directory before its marker is in place: without one, or
  // with anything but a file in its place, there is nothing to give back.
  EntryStatus marker;
  entries_.Inspect(Join(staging, MarkerName), false, marker);
  std::string text;
  bool ignored = false;
  if (marker.kind != EntryStatus::Kind::File || !ReadMarker(staging, text)) return true;
  const std::map<std::string, bool> listed = ParseMarker(text, ignored);
  std::vector<std::string> names;
  if (entries_.List(staging, names).error != 0) return false;
  bool all = true;
  for (const std::string& name : names) {
    if (name == MarkerName || name == MarkerDraft || StagingProcess(name, InnerStaging) != 0 ||
        listed.contains(name)) {
      continue;
    }
    EntryStatus there;
    entries_.Inspect(Join(target_, name), false, there);
    // One that the later output wrote again was replaced by it.
    if (there.kind != EntryStatus::Kind::Missing) continue;
    all = entries_.Rename(Join(staging, name), Join(target_, name)).error == 0 && all;
  }
  return all;
}

// Reads the earlier output in the target: what of it this run may take away, and whether the
// directory is one this run may replace at all. True where it cannot be swapped in one step.
bool StagedOutput::TakeStockOfTarget(const EntryStatus& status, const std::string& parent) {
  RemoveStale(target_, std::string(InnerStaging), false);
  std::vector<std::string> names;
  if (const Outcome listed = entries_.List(target_, names); listed.error != 0)
    Fail("create directory", target_ + "\\", listed);
  std::erase_if(names,
                [](const std::string& name) { return StagingProcess(name, InnerStaging) != 0; });
  bool sameFormat = false;
  std::map<std::string, bool> listed;
  std::string text;
  if (std::find(names.begin(), names.end(), MarkerName) != names.end() &&
      ReadMarker(target_, text)) {
    listed = ParseMarker(text, sameFormat);
  }
  std::erase(names, std::string(MarkerName));
  const bool foreign = !names.empty() && !sameFormat;
  for (const std::string& name : names) {
    const auto found = listed.find(name);
    if (found == listed.end() || !Removable(target_, name, found->second)) continue;
    removable_.push_back(name);
    if (found->second) oldDirectories_.insert(name);
  }
  // The help file is never replaced, also where the directory would be refused anyway.
  CheckNotInput(target_, foreign ? names : removable_);
  if (foreign) throw OutputRefusal{OutputRefusal::Reason::ForeignDirectory, target_};
  // The current directory and a mount point cannot be swapped for another.
  EntryStatus here;
  EntryStatus above;
  entries_.Inspect(".", true, here);
  entries_.Inspect(Named(parent), true, above);
  if (here.SameFileAs(status) ||
      (above.kind != EntryStatus::Kind::Missing && above.device != status.device)) {
    fileByFile_ = true;
    return true;
  }
  return false;
}

// An entry an earlier marker lists is taken away only where it is what the format writes, by
// name and type: a link planted in a page's place goes, a directory the marker calls a file,
// or one of the user's that an edited marker names, stays.
bool StagedOutput::Removable(const std::string& directory, const std::string& name,
                             bool listedAsDirectory) {
  if (staging_.writesEntry == nullptr || !staging_.writesEntry(name, listedAsDirectory))
    return false;
  EntryStatus entry;
  if (entries_.Inspect(Join(directory, name), false, entry).error != 0) return false;
  return entry.kind == EntryStatus::Kind::Link ||
         entry.kind == (listedAsDirectory ? EntryStatus::Kind::Directory : EntryStatus::Kind::File);
}

// Made under another name and renamed into place, so that a marker is always whole: a run
// killed while it wrote one leaves none, never one that lists only part of its files.
void StagedOutput::WriteMarker(const std::vector<std::string>& files, const std::string& into) {
  std::string text = std::string(MarkerHead) + "\nformat " + staging_.format + "\nversion " +
                     staging_.version + "\n";
  for (const std::string& name : files) {
    const bool directory = directories_.contains(name) || oldDirectories_.contains(name);
    text += (directory ? "dir " : "file ") + name + "\n";
  }
  const FileId marker = out_->Create(MarkerDraft);
  out_->Append(marker, text);
  out_->Close(marker);
  const std::string draft = Join(stagingPath_, MarkerDraft);
  const Outcome moved = entries_.Rename(draft, Join(into, MarkerName));
  if (moved.error != 0) Fail("replace", Join(target_, MarkerName), moved);
}

// The file by file way, in an order that a run killed at any point leaves a marker that lists
// every file of HelpForge's in the directory: first one that lists the earlier run's and this
// run's files together, at the end this run's alone.
void StagedOutput::MoveFilesInto(const std::vector<std::string>& written) {
  CheckNotInput(target_, written);
  std::set<std::string> both(removable_.begin(), removable_.end());
  both.insert(written.begin(), written.end());
  WriteMarker(std::vector<std::string>(both.begin(), both.end()), target_);
  for (const std::string& name : written) {
    // A directory is renamed only over an empty one: the earlier run's goes first.
    if (directories_.contains(name) && oldDirectories_.contains(name)) {
      if (const Outcome removed = entries_.Remove(Join(target_, name)); removed.error != 0)
        Fail("remove", Join(target_, name), removed);
    }
    const Outcome moved = entries_.Rename(Join(stagingPath_, name), Join(target_, name));
    if (moved.error != 0) Fail("replace", Join(target_, name), moved);
  }
  // Of the earlier run's files and directories, those this run did not write again; never
  // anything else.
  const std::set<std::string> now(written.begin(), written.end());
  for (const std::string& name : removable_) {
    if (now.contains(name)) continue;
    const std::string path = Join(target_, name);
    if (const Outcome removed = entries_.Remove(path); removed.error != 0)
      Fail("remove", path, removed);
  }
  oldDirectories_.clear();
  WriteMarker(written, target_);
}

// The user's own entries in the target (a .git, a CNAME) go into the new output before the
// two are swapped, so that they are in the directory before and after, never lost between:
// the staging directory's marker, written first, tells them apart should the run be killed.
// False where one cannot be moved (a mount point in the target); those moved are back then.
bool StagedOutput::MoveOwnEntries(const std::vector<std::string>& written) {
  std::vector<std::string> names;
  if (const Outcome listed = entries_.List(target_, names); listed.error != 0)
    Fail("replace", target_, listed);
  std::vector<std::string> own;
  std::vector<std::string> replaced;  // the user's by a name this run writes: replaced by it
  for (const std::string& name : names) {
    if (name == MarkerName || StagingProcess(name, InnerStaging) != 0 ||
        std::binary_search(removable_.begin(), removable_.end(), name)) {
      continue;
    }
    (std::binary_search(written.begin(), written.end(), name) ? replaced : own).push_back(name);
  }
  CheckNotInput(target_, replaced);
  for (const std::string& name : own) {
    if (entries_.Rename(Join(target_, name), Join(stagingPath_, name)).error != 0) {
      PutOwnEntriesBack();
      return false;
    }
    moved_.push_back(name);
  }
  return true;
}

void StagedOutput::PutOwnEntriesBack() {
  bool all = true;
  for (const std::string& name : moved_)
    all = entries_.Rename(Join(stagingPath_, name), Join(target_, name)).error == 0 && all;
  moved_.clear();
  // What could not go back stays in the staging directory for the next run to put back.
  if (!all) staged_ = false;
}

void StagedOutput::CommitDirectory() {
  std::vector<std::string> written;
  if (const Outcome listed = entries_.List(stagingPath_, written); listed.error != 0)
    Fail("replace", target_, listed);
  std::sort(written.begin(), written.end());
  std::sort(removable_.begin(), removable_.end());
  if (!fileByFile_) {
    WriteMarker(written, stagingPath_);
    if (exists_) entries_.SetModeAndGroup(stagingPath_, old_.mode, old_.group);
    Outcome moved = SystemOutcome(EXDEV);
    if (!exists_ || MoveOwnEntries(written)) {
      moved = exists_ ? entries_.Exchange(stagingPath_, target_)
                      : entries_.Rename(stagingPath_, target_);
    }
    bool swapped = exists_;
    // Another run made the directory first: the later of the two replaces it.
    if (!exists_ && (moved.systemError == EEXIST || moved.systemError == ENOTEMPTY)) {
      moved = entries_.Exchange(stagingPath_, target_);
      swapped = true;
    }
    if (moved.error == 0) {
      moved_.clear();
      staged_ = swapped;  // what the staging path holds now is the replaced tree
      if (swapped) entries_.Remove(stagingPath_);
      staged_ = false;
      return;
    }
    PutOwnEntriesBack();
    if (!exists_ || !CannotExchange(moved.systemError)) Fail("replace", target_, moved);
    if (staging_.notAtomic) staging_.notAtomic(target_);
  }
  MoveFilesInto(written);
  entries_.Remove(stagingPath_);
  staged_ = false;
}

}  // namespace helpforge::output
