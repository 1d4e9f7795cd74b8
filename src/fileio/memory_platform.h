// The platform in memory, for tests and the fuzzer: files and directories live in maps, every
// request is recorded in order, a rule can make any request fail with any error number, and a
// lasting failure every request of one kind from some point on. A whole conversion runs on it
// in one process without touching the disk.
//
// Its own refusals, each with the system error that a POSIX system gives for it: 2 (ENOENT) a
// missing file, 3 a directory on the way that is missing (ENOENT; ENOTDIR where a file stands in
// its place; a name without a backslash is in the current directory, always there), 4 (EMFILE)
// no free handle, 5 an existing directory created again (EEXIST), a directory opened as a file
// (EISDIR), or the wrong access for a handle (EBADF), 6 (EBADF) a handle that is not open
// (NoHandle included) and a console closed with `SetConsoleClosed`, 131 (EINVAL) a seek before
// the start of the file. A failed request changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/whole_platform.h"

namespace helpforge {

enum class RequestKind : std::uint8_t {
  CreateDirectory,
  OpenExistingForReading,
  OpenForReplacing,
  OpenExistingForWriting,
  Read,
  Write,
  Seek,
  Close,
  WriteConsole,
  Inspect,
  InspectOpen,
  CreateNewFile,
  Rename,
  Exchange,
  Remove,
  List,
  SetModeAndGroup,
  Resolve,
  ReadSmallFile,
  Lock,
};
inline constexpr std::size_t RequestKindCount = static_cast<std::size_t>(RequestKind::Lock) + 1;

struct Request {
  RequestKind kind;
  std::string path;          // the requests that name a path, as given (backslashes kept)
  std::string target;        // Rename and Exchange: the second path
  Handle handle = NoHandle;  // Read, Write, Seek, Close
  std::uint32_t count = 0;   // Read and Write: bytes asked; WriteConsole: bytes handed over
  SeekMethod method = SeekMethod::FromStart;
  std::int32_t offset = 0;
  std::uint16_t error = 0;  // the outcome, once carried out
  int systemError = 0;      // and the system error given with it
};

// How a request is made to fail: its DOS number (0: it is carried out) and the system error
// given with it. A failure named by its DOS number alone gets the system error that the number
// most plausibly stands for (5 EACCES, 39 ENOSPC, 3 ENOENT, see `SystemErrorFor`).
struct Failure {
  // Not explicit: a failure rule may answer with a bare DOS number.
  Failure(std::uint16_t dosError = 0, int system = 0)
      : error(dosError),
        systemError(dosError == 0 ? 0
                    : system != 0 ? system
                                  : SystemErrorFor(dosError)) {}
  std::uint16_t error;
  int systemError;
};

class MemoryPlatform final : public WholePlatform<MemoryPlatform> {
 public:
  // Returns 0 to carry a request out, or the failure it ends with (a DOS number, with or
  // without a system error). It sees the request before it is carried out, with its running
  // number from 0 (console writes included).
  using FailureRule = std::function<Failure(const Request& request, std::size_t number)>;

  MemoryPlatform() = default;

  // Paths are kept as the program gives them: "GUIDE\0000.html".
  void AddFile(std::string_view path, std::vector<std::uint8_t> bytes);
  void AddFile(std::string_view path, std::string_view bytes);
  void AddDirectory(std::string_view path);
  bool HasFile(std::string_view path) const;
  bool HasDirectory(std::string_view path) const;
  // The file's bytes as a string; empty when there is no such file.
  std::string FileText(std::string_view path) const;
  // The file's size, also under `CountOutputOnly`; 0 when there is no such file.
  std::uint64_t FileSize(std::string_view path) const;
  const std::map<std::string, std::vector<std::uint8_t>, std::less<>>& Files() const {
    return files_;
  }
  const std::set<std::string, std::less<>>& Directories() const { return directories_; }

  void SetFailureRule(FailureRule rule) { failureRule_ = std::move(rule); }
  // A failure that stays, as a full disk or a directory that cannot be written to: every
  // request of `kind` from the `nth` on (counted from 0 among the requests of that kind) fails
  // with `failure`. Such requests are not shown to the failure rule. A failure of 0 ends it.
  void FailFrom(RequestKind kind, std::size_t nth, Failure failure);
  // The `nth` request of `kind` alone fails with `failure`. Where two threads share a run, the
  // requests of one kind still come from one of them, so their numbers among their kind are
  // the same from run to run, where their numbers among all requests are not.
  void FailAt(RequestKind kind, std::size_t nth, Failure failure);
  // Output files then keep only their size, not their bytes (the fuzzer's runs stay small).
  void CountOutputOnly(bool countOnly) { countOnly_ = countOnly; }
  void SetConsoleClosed(bool closed) { consoleClosed_ = closed; }
  // Requests are then numbered and shown to the failure rule but not kept: a run of millions
  // of requests (65535 pages) stays small.
  void KeepRequests(bool keep) { keepRequests_ = keep; }

  const std::vector<Request>& Requests() const { return requests_; }
  // Numbering, for the failure rule and for `FailFrom`, starts again from 0.
  void ClearRequests() {
    requests_.clear();
    requestCount_ = 0;
    kindCounts_.fill(0);
  }
  const std::string& ConsoleText() const { return console_; }
  const std::string& ErrorText() const { return errorChannel_; }
  std::size_t OpenFileCount() const { return open_.size(); }
  std::uint64_t OutputBytes() const { return outputBytes_; }

  // The requests, which the four interfaces pass on (whole_platform.h) and a test may make
  // directly.
  Outcome CreateDirectory(std::string_view path);
  Outcome OpenExistingForReading(std::string_view path);
  Outcome OpenForReplacing(std::string_view path);
  Outcome OpenExistingForWriting(std::string_view path);
  Outcome Read(Handle handle, std::uint8_t* buffer, std::uint16_t count);
  ByteReads ReadBytewise(Handle handle, std::uint8_t* bytes, std::uint16_t count);
  Outcome Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count);
  Outcome Seek(Handle handle, SeekMethod method, std::int32_t offset);
  Outcome Close(Handle handle);
  Outcome WriteConsole(std::string_view bytes);
  std::uint16_t ConsoleState();
  void WriteErrorChannel(std::string_view bytes);
  void FlushAll() {}
  std::string DescribeSystemError(int systemError);
  bool IsTerminal(Channel channel) {
    return channel == Channel::Output ? outputTerminal_ : errorTerminal_;
  }
  std::uint32_t OutputColumns() { return outputTerminal_ ? outputColumns_ : 0; }
  std::optional<std::string> Environment(std::string_view name);
  bool StartPager(const PagerCommand& pager);
  void EndPager() { paging_ = false; }
  // A file's identity here is its path: device 1, and the same inode for the same path.
  Outcome Inspect(std::string_view path, bool follow, EntryStatus& status);
  Outcome InspectOpen(Handle handle, EntryStatus& status);
  Outcome CreateNewFile(std::string_view path);
  Outcome Rename(std::string_view from, std::string_view to);
  Outcome Exchange(std::string_view first, std::string_view second);
  Outcome Remove(std::string_view path);
  Outcome List(std::string_view path, std::vector<std::string>& names);
  Outcome ReadSmallFile(std::string_view path, std::size_t limit, std::string& bytes);
  Outcome SetModeAndGroup(std::string_view path, std::uint32_t mode, std::uint32_t group);
  Outcome Resolve(std::string_view path, std::string& resolved);
  // Nothing here runs beside the program: a lock is had at once, and its file is there while it
  // is held, as on a real system.
  Outcome Lock(std::string_view path, LockPlace place);
  void Unlock(std::uint32_t token, std::string_view path, LockPlace place);
  // The locks held now.
  std::size_t LocksHeld() const { return locks_; }
  std::uint32_t ProcessId() { return ProcessNumber; }
  bool ProcessRuns(std::uint32_t id) { return id == ProcessNumber || running_.contains(id); }
  void WatchInterrupts(bool watch) { watching_ = watch; }
  int Interruption() {
    return watching_ && interruptAfter_ && requestCount_ >= *interruptAfter_ ? interruptSignal_ : 0;
  }
  void EndByInterruption(int signal) { endedBy_ = signal; }

  // The process number this platform's program runs as, and others that run beside it.
  static constexpr std::uint32_t ProcessNumber = 4242;
  void SetProcessRuns(std::uint32_t id) { running_.insert(id); }
  // From the `requests`-th request on, a watched interruption by `signal` is noted.
  void InterruptAfter(std::size_t requests, int signal) {
    interruptAfter_ = requests;
    interruptSignal_ = signal;
  }
  // The signal the program ended itself by; 0 when it returned.
  int EndedBy() const { return endedBy_; }
  // Where standard output goes: a file of the platform, for the check that the input is not
  // overwritten by the output.
  void SetConsoleFile(std::string_view path) { consoleFile_ = path; }
  // The mode and group a directory was given, by `SetModeAndGroup`.
  const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>, std::less<>>& Modes() const {
    return modes_;
  }
  void SetEnvironment(std::string_view name, std::string_view value) {
    environment_.insert_or_assign(std::string(name), std::string(value));
  }
  // A pager that cannot be started (none installed): the output stays on the console.
  void SetPagerMissing(bool missing) { pagerMissing_ = missing; }
  // The pagers started, in order, and what standard output gave them.
  const std::vector<PagerCommand>& PagersStarted() const { return pagers_; }
  const std::string& PagerText() const { return pagerText_; }
  // Makes standard output or standard error a terminal for the program.
  // The width that standard output's terminal reports, while it is a terminal; 0: none.
  void SetOutputColumns(std::uint32_t columns) { outputColumns_ = columns; }
  void SetTerminal(Channel channel, bool terminal) {
    (channel == Channel::Output ? outputTerminal_ : errorTerminal_) = terminal;
  }

 private:
  struct OpenFile {
    std::string path;
    bool writable = false;
    std::uint64_t position = 0;
    // The file's entries, found by `path` once: valid while `layout` is the platform's.
    std::vector<std::uint8_t>* bytes = nullptr;
    std::uint64_t* counted = nullptr;
    std::uint64_t layout = 0;
  };
  struct LastingFailure {
    bool set = false;
    bool once = false;  // `FailAt`'s: the one request `from` only
    std::size_t from = 0;
    Failure failure;
  };
  // Records the request and asks the lasting failures, then the failure rule; returns the
  // failure it ends with (error 0 to carry it out).
  Failure Begin(Request request);
  template <class Fill>
  Failure BeginOnHandle(RequestKind kind, Handle handle, Fill&& fill);
  // Whether anything sees a request of `kind`: the record, the failure rule or a failure set
  // for the kind. One that nothing sees is only counted, which is all `Begin` would do with it:
  // a run of millions of reads and writes (a fuzzer's, a hostile file's) then costs their work.
  bool Watched(RequestKind kind) const {
    return keepRequests_ || failureRule_ || lasting_[static_cast<std::size_t>(kind)].set;
  }
  void Count(RequestKind kind, std::size_t requests) {
    requestCount_ += requests;
    kindCounts_[static_cast<std::size_t>(kind)] += requests;
  }
  Failure Finish(Failure failure) {
    Request& request = Current();
    request.error = failure.error;
    request.systemError = failure.systemError;
    return failure;
  }
  Request& Current() { return keepRequests_ ? requests_.back() : current_; }
  Outcome Fail(Failure failure) {
    Finish(failure);
    return Outcome{0, failure.error, static_cast<std::uint16_t>(failure.systemError)};
  }
  // A refusal of its own: the system's error, numbered by the table.
  Outcome Refuse(int systemError, ErrorContext context = ErrorContext::Any) {
    return Fail(Failure(DosError(systemError, context), systemError));
  }
  Outcome Succeed(std::uint32_t value) {
    Finish(Failure{});
    return Outcome{value, 0, 0};
  }
  // 0 when the directory that holds `path` exists, else the system error of the refusal.
  int ParentState(std::string_view path) const;
  Outcome OpenExisting(RequestKind kind, std::string_view path, bool writing);
  Outcome OpenHandle(std::string path, bool writable);
  OpenFile* Find(Handle handle);
  // An open file's bytes and, under `CountOutputOnly`, its counted size, as its path names them
  // (an entry is made where there is none).
  void Refresh(OpenFile& file) const;
  std::vector<std::uint8_t>& BytesOf(OpenFile& file);
  std::uint64_t& CountedSizeOf(OpenFile& file);
  // Called wherever an entry of the files or their counted sizes may be taken out: the
  // addresses open files keep of theirs are then found again.
  void EntriesMoved() { ++layout_; }

  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
  // Under `CountOutputOnly`: the sizes of the files written, whose bytes are not kept.
  std::map<std::string, std::uint64_t, std::less<>> countedSizes_;
  std::set<std::string, std::less<>> directories_;
  std::map<Handle, OpenFile> open_;
  std::uint64_t layout_ = 1;  // see `EntriesMoved`
  std::vector<Request> requests_;
  // The request being carried out, when requests are not kept; one that nothing watches is not
  // put here, and its outcome lands on the one before, which no one looks at any more.
  Request current_{};
  std::size_t requestCount_ = 0;
  std::array<std::size_t, RequestKindCount> kindCounts_{};  // requests so far, by kind
  std::array<LastingFailure, RequestKindCount> lasting_{};
  FailureRule failureRule_;
  std::string console_;
  std::string errorChannel_;
  std::uint64_t outputBytes_ = 0;
  Handle nextHandle_ = 5;
  bool countOnly_ = false;
  bool consoleClosed_ = false;
  bool keepRequests_ = true;
  bool outputTerminal_ = false;
  bool errorTerminal_ = false;
  std::uint32_t outputColumns_ = 0;
  std::map<std::string, std::string, std::less<>> environment_;
  std::vector<PagerCommand> pagers_;
  std::string pagerText_;
  bool paging_ = false;
  bool pagerMissing_ = false;
  std::set<std::uint32_t> running_;
  bool watching_ = false;
  std::optional<std::size_t> interruptAfter_;
  int interruptSignal_ = 0;
  int endedBy_ = 0;
  std::string consoleFile_;
  std::size_t locks_ = 0;
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>, std::less<>> modes_;
};

}  // namespace helpforge
