// The console: standard output, written through the platform. What is written is collected and
// handed to the system when a CR LF is written, when 32 KiB are held, and on `Flush` (the
// driver flushes before it opens each output file and before the process ends). So the bytes
// and their order are exactly those written, a terminal still sees each topic's progress line
// as its page is written, and a progress line ending in a lone CR costs no system call of its
// own. A failed hand-over is a run-time stop with the platform's error number.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fileio/platform.h"

namespace helpforge {

inline constexpr std::size_t ConsoleHoldLimit = std::size_t{32} * 1024;

class Console {
 public:
  explicit Console(Streams& streams);

  // One write statement of several pieces; `WriteLn` adds CR LF after them.
  void Write(std::initializer_list<std::string_view> pieces);
  void WriteLn(std::initializer_list<std::string_view> pieces = {});
  // Hands what is held to the system; a failure is a run-time stop.
  void Flush();
  // After a failure: true, so the stop's own message goes to standard error instead.
  bool Failed() const { return failed_; }
  // Drops what is held without writing it (after the console failed).
  void Discard() { held_.clear(); }

 private:
  void Append(std::string_view piece);

  Streams& streams_;
  std::string held_;
  char last_ = 0;  // the last byte written, held or not: a CR may end a line in the next call
  bool failed_ = false;
};

}  // namespace helpforge
