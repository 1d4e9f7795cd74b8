#include "fileio/console.h"

#include "support/runstop.h"

namespace helpforge {

Console::Console(Streams& streams) : streams_(streams) {}

void Console::Append(std::string_view piece) {
  while (!piece.empty()) {
    const std::size_t room = ConsoleHoldLimit - held_.size();
    const std::size_t take = piece.size() < room ? piece.size() : room;
    held_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    last_ = held_.back();
    if (held_.size() >= ConsoleHoldLimit) Flush();
  }
}

namespace {

// Whether the bytes of `piece`, following `last`, contain a CR LF.
bool EndsALine(char last, std::string_view piece) {
  return piece.find("\r\n") != std::string_view::npos ||
         (last == '\r' && !piece.empty() && piece.front() == '\n');
}

}  // namespace

void Console::Write(std::initializer_list<std::string_view> pieces) {
  // After a failed hand-over the console is gone; the stop's message takes another way.
  if (failed_) return;
  bool lineEnded = false;
  for (const std::string_view piece : pieces) {
    // Tested before `Append` moves `last_` on, so a CR ending one piece and an LF starting the
    // next count as a line end, even across calls.
    lineEnded = lineEnded || EndsALine(last_, piece);
    Append(piece);
  }
  if (lineEnded) Flush();
}

void Console::WriteLn(std::initializer_list<std::string_view> pieces) {
  if (failed_) return;
  for (const std::string_view piece : pieces)
    Append(piece);
  Append("\r\n");
  Flush();
}

void Console::Flush() {
  if (held_.empty() || failed_) return;
  const Outcome outcome = streams_.WriteConsole(held_);
  held_.clear();
  if (outcome.error != 0) {
    failed_ = true;
    throw RunStop(outcome.error, "console", outcome.systemError);
  }
}

}  // namespace helpforge
