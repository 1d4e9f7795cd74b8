// The ways a run ends early, all of them a `Stop` that carries the run's exit code: the
// run-time stop (`RunStop`) on a failed operation or on memory that cannot be obtained, and
// the refusals of the rooms above, which derive from `Stop` too (an output that is not begun,
// output/staged.h). A stop travels to the driver as an exception, so every owning object on the
// way is released, and the driver turns it into the mode's message and the exit code.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace helpforge {

// Exit code of a run-time stop for memory that cannot be obtained.
inline constexpr int OutOfMemoryCode = 203;

class Stop : public std::exception {
 public:
  // The exit code the run ends with.
  int Code() const { return code_; }

 protected:
  explicit Stop(int code) : code_(code) {}

 private:
  int code_;
};

// The run-time stop: the code is the error number of the failed operation.
class RunStop final : public Stop {
 public:
  // `systemError` is the system's own reason (an errno value), 0 where there is none.
  RunStop(int code, std::string where, int systemError = 0);
  int SystemError() const { return systemError_; }
  // The failed operation and, where there is one, its file: "open GUIDE\0000.html".
  const std::string& Where() const { return where_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int systemError_;
  std::string where_;
  std::string message_;
};

// The run-time stop for memory that cannot be obtained for `what`: "obtain block buffer".
[[noreturn]] void StopOutOfMemory(std::string_view what);

// The console line of a stop, line end included: "Runtime error 3 at open GUIDE\0000.html."
std::string RunStopMessage(const RunStop& stop);

}  // namespace helpforge
