// The run-time stop: the one way a run ends early on a failed output operation or on memory
// that cannot be obtained. It travels to the driver as an exception, so every owning object on
// the way is released, and the driver turns it into the console message and the exit code.
#pragma once

#include <exception>
#include <string>

namespace helpforge {

// Exit code of a run-time stop for memory that cannot be obtained.
inline constexpr int OutOfMemoryCode = 203;

class RunStop : public std::exception {
 public:
  // `systemError` is the system's own reason (an errno value), 0 where there is none.
  RunStop(int code, std::string where, int systemError = 0);
  int Code() const { return code_; }
  int SystemError() const { return systemError_; }
  // The failed operation and, where there is one, its file: "open GUIDE\0000.html".
  const std::string& Where() const { return where_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  int systemError_;
  std::string where_;
  std::string message_;
};

[[noreturn]] void StopRun(int code, std::string where);

// The console line of a stop, line end included: "Runtime error 3 at open GUIDE\0000.html."
std::string RunStopMessage(const RunStop& stop);

}  // namespace helpforge
