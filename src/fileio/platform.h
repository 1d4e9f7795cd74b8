// The seam to the operating system: the only interfaces through which the program touches
// files, directories, the console and the error channel, one for each kind of caller (the file
// layer's handles, the staged output's entries, the console's streams, the process), so that a
// caller takes the one it uses and an implementation serves only what it can. Nothing above them
// includes a system header. Two implementations of them all: POSIX (posix_platform.h) and an
// in-memory one that records every request and can fail any of them (memory_platform.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpforge {

using Handle = std::uint16_t;
inline constexpr Handle NoHandle = 0xFFFF;

enum class SeekMethod : std::uint8_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

// The outcome of one request: on success `error` and `systemError` are 0 and `value` is the
// request's result (a handle, a byte count, a position); on failure `error` is the nonzero error
// number, from HelpForge's own table where one fits (2 file not found, 3 path not
// found, 5 access denied, 6 invalid handle, 39 disk full, ...; see error_numbers.h), `value` is
// 0, and `systemError` is the system's own reason (an errno value), which the DOS number alone
// cannot tell: 5 stands for EACCES, EEXIST, EISDIR and EROFS alike.
// The DOS number and the errno value share one machine word, with no padding byte in it: the
// outcome is the return value of every read and write, and a padded one would be passed through
// the stack on each of the decoder's one-byte reads, where this one stays in a register.
struct Outcome {
  std::uint32_t value = 0;
  std::uint16_t error = 0;
  std::uint16_t systemError = 0;  // every errno value a system defines is far below 65536
};

// A pager for standard output. `command` is either a command line for the shell, as a user's
// PAGER setting is meant to be run, or the name of a program found on the PATH and run without
// arguments; no text from a help file ever goes into it.
struct PagerCommand {
  std::string command;
  bool throughShell = false;
  // Set as the pager's LESS variable, where not empty.
  std::string less;
};

// What a path names, as `Entries::Inspect` finds it. Two statuses of the same device and inode
// are the same file, whatever names lead to it.
struct EntryStatus {
  enum class Kind : std::uint8_t { Missing, File, Directory, Link, Other };
  Kind kind = Kind::Missing;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t mode = 0;  // the permission bits
  std::uint32_t group = 0;

  bool SameFileAs(const EntryStatus& other) const {
    return kind != Kind::Missing && other.kind != Kind::Missing && device == other.device &&
           inode == other.inode;
  }
};

// The handles of open files, and the names they are opened by: what the file layer (fileops.h)
// asks for, and all that a writer's text device ever reaches.
class Files {
 public:
  virtual ~Files() = default;

  // Paths are the program's own: the backslash is its separator. An implementation maps it
  // where its system differs, except in `OpenExistingForReading`, which opens the input file
  // exactly as named.
  virtual Outcome CreateDirectory(std::string_view path) = 0;
  virtual Outcome OpenExistingForReading(std::string_view path) = 0;
  // Write only; an existing file is emptied, a missing one created. A symbolic link at `path`
  // is refused as access denied (5), never followed.
  virtual Outcome OpenForReplacing(std::string_view path) = 0;
  // Write only; an existing file keeps its contents, a missing one is not created.
  virtual Outcome OpenExistingForWriting(std::string_view path) = 0;
  // A new file, write only. It fails where anything is at `path` already, a symbolic link
  // included, so nothing is ever written through a link that someone else planted.
  virtual Outcome CreateNewFile(std::string_view path) = 0;
  virtual Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count) = 0;
  // `count` requests of one byte each into `bytes[0, count)`, exactly as `count` calls of
  // `Read` would make them: each succeeds or fails on its own, and a failed one leaves its byte
  // as it was. What the caller learns is the first failure (error 0 where none failed) and the
  // outcome of the last request. An implementation may serve the run with fewer steps of its
  // own, never with other requests.
  struct ByteReads {
    Outcome firstFailure;
    Outcome last;
  };
  virtual ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count) {
    return ReadEachByte(*this, handle, bytes, count);
  }
  // The `count` requests of `ReadBytewise` made one by one through `reader`'s `Read`: for an
  // implementation that serves some runs its own way and leaves the rest to this.
  template <class Reader>
  static ByteReads ReadEachByte(Reader& reader, Handle handle, std::uint8_t* bytes,
                                std::uint16_t count) {
    ByteReads reads;
    for (std::uint16_t n = 0; n < count; ++n) {
      reads.last = reader.Read(handle, bytes + n, 1);
      if (reads.last.error != 0 && reads.firstFailure.error == 0) reads.firstFailure = reads.last;
    }
    return reads;
  }
  // Either every byte is written (value = count) or the request fails: a write the system
  // completes only in part is continued, and a full device is an error.
  virtual Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) = 0;
  // value = the new position from the start of the file.
  virtual Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset) = 0;
  virtual Outcome Close(Handle handle) = 0;
  // Hands everything still collected for open files to the system: a run-time stop calls it
  // before the process ends, so the file being written keeps every byte handed to it.
  virtual void FlushAll() = 0;
};

// The entries of the file system as the staged output sees them: what lets an output be built
// beside its place and put there in one step, and runs into one place take turns.
class Entries {
 public:
  virtual ~Entries() = default;

  // What is at `path`; a missing entry is no failure but `Kind::Missing`. `follow` looks through
  // a final symbolic link.
  virtual Outcome Inspect(std::string_view path, bool follow, EntryStatus& status) = 0;
  // The file behind an open handle; with `NoHandle`, what standard output is.
  virtual Outcome InspectOpen(Handle handle, EntryStatus& status) = 0;
  // Moves an entry; a file, or an empty directory, at `to` is replaced.
  virtual Outcome Rename(std::string_view from, std::string_view to) = 0;
  // Swaps two existing entries in one step.
  virtual Outcome Exchange(std::string_view first, std::string_view second) = 0;
  // Removes a file, a link (never what it points to), or a directory with all that is in it,
  // following no link on the way. A missing entry is no failure.
  virtual Outcome Remove(std::string_view path) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual Outcome List(std::string_view path, std::vector<std::string>& names) = 0;
  // A small file of the program's own (an output's marker), whole; never through a link, and
  // never anything but a regular file (a pipe in its place would block the run). A file longer
  // than `limit` is read to the limit.
  virtual Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes) = 0;
  virtual Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode,
                                  std::uint32_t group) = 0;
  // An output's advisory lock, so that runs into one place take turns: it waits while another
  // run holds it. `File` locks the lock file at `path`, made where it is missing and never
  // through a link; `Directory` locks the directory at `path` itself, for a place beside which
  // nothing can be made. The outcome's value is the token for `Unlock`.
  enum class LockPlace : std::uint8_t { File, Directory };
  virtual Outcome Lock(std::string_view path, LockPlace place) = 0;
  // Gives the lock up; a lock file is removed first, while it is still held, so that a run
  // waiting for it sees that it is gone and makes a new one.
  virtual void Unlock(std::uint32_t token, std::string_view path, LockPlace place) = 0;
  // The path with every symbolic link on the way resolved, as an absolute path.
  virtual Outcome Resolve(std::string_view path, std::string& resolved) = 0;
};

// Standard output and standard error, and the terminal and pager that may stand behind them.
class Streams {
 public:
  virtual ~Streams() = default;

  // Standard output: every byte written, or the failure.
  virtual Outcome WriteConsole(std::string_view bytes) = 0;
  // 0 when standard output can be written to at all (it is open), else the error number.
  virtual std::uint16_t ConsoleState() = 0;
  // Standard error: where a stop's message goes when the console itself failed.
  virtual void WriteErrorChannel(std::string_view bytes) = 0;
  // Whether a person watches standard output or standard error: progress lines, colour and a
  // pager are for a terminal only.
  enum class Channel : std::uint8_t { Output, Error };
  virtual bool IsTerminal(Channel channel) = 0;
  // The columns of the terminal that standard output shows on; 0 where it is none, or the
  // system does not tell.
  virtual std::uint32_t OutputColumns() = 0;
  // From here on standard output goes to the pager's input: true when the pager runs. A
  // pager that stops reading (the user quit it) takes the rest of the output without a failure.
  virtual bool StartPager(const PagerCommand& pager) = 0;
  // Ends the pager's input and waits until the user leaves it.
  virtual void EndPager() = 0;
};

// The process around the run: its environment, the system's words for a failure, the other
// processes an output's leftovers may belong to, and the signals that end it.
class Process {
 public:
  virtual ~Process() = default;

  // The value of an environment variable; empty when it is not set.
  virtual std::optional<std::string> Environment(std::string_view name) = 0;
  // The system's text for the `systemError` of an outcome ("No such file or directory"), for
  // a message that names the real reason of a failure.
  virtual std::string DescribeSystemError(int systemError) = 0;
  virtual std::uint32_t ProcessId() = 0;
  // Whether the process `id` still runs (a temporary it left behind is still in use).
  virtual bool ProcessRuns(std::uint32_t id) = 0;
  // While watched, an interrupt or a termination request only is noted, so that the run can
  // take its temporary files away; `Interruption` is the signal's number, 0 for none.
  virtual void WatchInterrupts(bool watch) = 0;
  virtual int Interruption() = 0;
  // Ends the process as the noted signal would have ended it.
  virtual void EndByInterruption(int signal) = 0;
};

// The four interfaces of one system, for the callers that use more than one (the driver, the
// staged output) and hand each on to the callers that use it alone.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Files& GetFiles() = 0;
  virtual Entries& GetEntries() = 0;
  virtual Streams& GetStreams() = 0;
  virtual Process& GetProcess() = 0;

  // Asks the platform to take requests from several threads at once from here on, each on
  // files of its own (one reads the help file, one or two others write the pages); false where
  // it cannot, and it is then given their requests one at a time (serialized_platform.h).
  // Asked before the second thread starts, and only then: a run on one thread pays nothing for
  // what several would need.
  virtual bool ServeThreads() { return false; }
};

}  // namespace helpforge
