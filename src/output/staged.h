// Outputs that are built beside their place and put there in one step, so that a run that
// fails or is killed leaves the earlier output whole, two runs at once each leave a whole one,
// no stale file of an earlier run survives, and nothing is written through a link. A
// directory output is staged in a fresh directory beside the target and exchanged with it;
// where that cannot be done, its files replace the target's one by one. Every directory
// output carries a marker (`MarkerName`) that names its format and its files: only a directory
// with such a marker of the same format, or an empty one, is ever replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/fileops.h"
#include "fileio/platform.h"
#include "output/outputs.h"
#include "support/runstop.h"

namespace helpforge::output {

inline constexpr std::string_view MarkerName = ".helpforge";

// The exit code of an output that would replace what is no output of this format, as the
// conventions of command-line tools number it (EX_CANTCREAT).
inline constexpr int CannotCreateCode = 73;
// The exit code of an output that would replace the help file: a usage error (EX_USAGE).
inline constexpr int InputIsOutputCode = 64;

// Why an output was not begun: the run ends with a message and its own exit code. A refusal is
// a `Stop`, so what catches every stop catches it too; option mode tells it apart, for its
// message.
class OutputRefusal final : public Stop {
 public:
  enum class Reason : std::uint8_t {
    InputIsOutput,     // an entry the output would replace is the help file itself
    ForeignDirectory,  // a directory that is not empty and holds no output of this format
  };
  OutputRefusal(Reason why, std::string where)
      : Stop(why == Reason::InputIsOutput ? InputIsOutputCode : CannotCreateCode),
        reason(why),
        path(std::move(where)) {}
  const char* what() const noexcept override { return "output refused"; }

  Reason reason;
  std::string path;  // the directory, for `ForeignDirectory`
};

// A stop that an interrupt or a termination request caused; the run then ends by that signal.
inline constexpr std::string_view InterruptedWhere = "interrupted";

struct Staging {
  std::string target;     // the program's own path, as given
  bool directory = true;  // else one file
  std::string format;     // the format's name, for the marker
  std::string version;    // the program's, for the marker
  // The help files, which are never an output: one, or a shelf's several.
  std::vector<EntryStatus> inputs;
  // Told once where the directory is replaced file by file, not in one step.
  std::function<void(const std::string& target)> notAtomic;
  // The entries the format writes, by name and type: of an earlier output only those are ever
  // removed, whatever its marker lists; everything else in the directory is the user's.
  bool (*writesEntry)(std::string_view name, bool directory) = nullptr;
};

class StagedOutput final : public Output {
 public:
  StagedOutput(Platform& platform, Staging staging);
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  ~StagedOutput() override;

  // Checks the target and makes the staging place. Throws `OutputRefusal`, or a `RunStop`
  // where the system fails.
  void Begin();
  // Where a writer that opens files by path writes them: the staging directory, its separator
  // included.
  const std::string& StagingPrefix() const { return stagingPrefix_; }
  // The place of a stop as the user knows it: staged paths named by their final ones.
  std::string Shown(std::string_view where) const override;

  FileId Create(std::string_view name) override;
  void Append(FileId file, std::string_view bytes) override;
  void Close(FileId file) override;
  // A directory of the output's own (a shelf's help file): listed in the marker as one, and
  // replaced whole with the output.
  void CreateDirectory(std::string_view name) override;
  void Commit() override;
  void Abort() noexcept override;
  // For a directory output: its own file layer into the staging directory.
  Sink* SecondWriter() override;

 private:
  // The lock this run holds on its target.
  struct Held {
    std::string path;
    Entries::LockPlace place;
    std::uint32_t token;
  };

  void BeginDirectory();
  void BeginFile();
  void LockTarget(bool exists);
  void Unlock() noexcept;
  bool TakeStockOfTarget(const EntryStatus& status, const std::string& parent);
  bool Removable(const std::string& directory, const std::string& name, bool listedAsDirectory);
  bool ReadMarker(const std::string& directory, std::string& text);
  std::map<std::string, bool> ParseMarker(std::string_view text, bool& sameFormat) const;
  bool PutBack(const std::string& staging);
  bool IsInput(const EntryStatus& entry) const;
  void CheckNotInput(const std::string& directory, const std::vector<std::string>& names);
  void MakeStaging(const std::string& directory, const std::string& prefix);
  void RemoveStale(const std::string& directory, const std::string& prefix, bool putBack);
  void CreateParents(const std::string& directory);
  void WriteMarker(const std::vector<std::string>& files, const std::string& into);
  void CommitDirectory();
  bool MoveOwnEntries(const std::vector<std::string>& written);
  void PutOwnEntriesBack();
  void MoveFilesInto(const std::vector<std::string>& written);
  void CheckInterrupt() const;
  [[noreturn]] void Fail(std::string_view operation, const std::string& path,
                         const Outcome& outcome) const;

  Platform& platform_;
  Entries& entries_;
  Process& process_;
  FileLayer files_;  // of its own: the writing threads' outcomes never mix with the reading's
  Staging staging_;
  std::string target_;         // normalised, links resolved
  std::string stagingPath_;    // the staging directory, or the temporary file
  std::string stagingPrefix_;  // with its separator, for a directory
  bool exists_ = false;        // the target was there
  EntryStatus old_;            // and was this
  bool fileByFile_ = false;
  bool direct_ = false;  // a device or a pipe: written as it is
  bool staged_ = false;  // the staging place exists and is this run's to remove
  bool committed_ = false;
  std::optional<Held> lock_;
  // Of the earlier output, what this run may take away: listed by its marker, and of a name
  // and type the format writes.
  std::vector<std::string> removable_;
  std::set<std::string> oldDirectories_;  // those of them it lists as its directories
  std::set<std::string> directories_;     // the directories this run made
  std::vector<std::string> moved_;        // the user's own entries, in the staging directory now
  std::unique_ptr<FileLayerOutput> out_;
  // The second way in, made when asked for.
  class Second;
  FileLayer secondFiles_;
  std::unique_ptr<FileLayerOutput> secondOut_;
  std::unique_ptr<Sink> second_;
};

// The program's own form of a path the user gave: '/' as the separator '\', no separator at
// the end (but for the root).
std::string NormalPath(std::string_view path);

}  // namespace helpforge::output
