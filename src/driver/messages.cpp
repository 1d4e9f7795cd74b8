#include "driver/messages.h"

#include <cerrno>

#include "helpfile/format.h"
#include "output/staged.h"
#include "support/text.h"
#include "text/terminal.h"

namespace helpforge {

void Messages::Progress(std::string_view text) {
  if (quiet_ || !platform_.GetStreams().IsTerminal(Streams::Channel::Error)) return;
  platform_.GetStreams().WriteErrorChannel("\r" + std::string(text) + "\x1b[K");
  progressShown_ = true;
}

void Messages::EndProgress() {
  if (!progressShown_) return;
  platform_.GetStreams().WriteErrorChannel("\r\x1b[K");
  progressShown_ = false;
}

void Messages::Line(std::string_view text) {
  EndProgress();
  platform_.GetStreams().WriteErrorChannel("helpforge: " + std::string(text) + "\n");
}

// The verb of a failed operation, from the stop's place ("write GUIDE\0001.html").
std::string StopMessage(Messages& messages, const RunStop& stop) {
  const std::string& where = stop.Where();
  if (stop.Code() == OutOfMemoryCode) return "out of memory (" + where + ")";
  const std::string reason =
      stop.SystemError() != 0
          ? messages.GetPlatform().GetProcess().DescribeSystemError(stop.SystemError())
          : "error " + std::to_string(stop.Code());
  if (where == "console") return "standard output: " + reason;
  if (where.starts_with("read "))
    return text::Escaped(where.substr(5)) + ": cannot read: " + reason;
  // "create directory PATH\" names a directory; the other stops an operation and a file.
  constexpr std::string_view Directory = "create directory ";
  const bool directory = where.starts_with(Directory);
  const std::size_t space = directory ? Directory.size() - 1 : where.find(' ');
  std::string path = space == std::string::npos ? "" : SystemPath(where.substr(space + 1));
  if (directory && path.ends_with('/')) path.pop_back();
  const std::string verb = "cannot " + where.substr(0, space);
  if (path.empty()) return verb + ": " + reason;
  return verb + " " + text::Quoted(path) + ": " + reason;
}

int EndByStop(Platform& platform, Messages& messages, const RunStop& stop) {
  if (stop.Where() == output::InterruptedWhere) {
    // The staged output is gone already; the run ends as the signal would have ended it.
    messages.EndProgress();
    platform.GetProcess().EndByInterruption(stop.Code() - 128);
    return stop.Code();
  }
  // A reader that stopped reading (`| head`) has what it wanted: the run ends quietly, with
  // the code of a tool that the broken pipe ended.
  if (stop.Where() == "console" && stop.SystemError() == EPIPE) return BrokenPipeCode;
  messages.Error(StopMessage(messages, stop));
  return stop.Code();
}

void OptionPresenter::CannotRead(const std::string& input, int systemError) {
  messages_.Error(text::Escaped(input) + ": cannot read: " +
                  messages_.GetPlatform().GetProcess().DescribeSystemError(systemError));
}

bool OptionPresenter::CannotOpen(const std::string& input, int systemError) {
  messages_.Error("cannot open " + text::Quoted(input) + ": " +
                  messages_.GetPlatform().GetProcess().DescribeSystemError(systemError));
  return true;
}

void OptionPresenter::NoSignature(const std::string& input) {
  messages_.Error(text::Quoted(input) + " is not a help file (no signature)");
}

void OptionPresenter::WrongVersion(const std::string& input, std::uint8_t version) {
  messages_.Error(text::Quoted(input) + ": format version " + std::to_string(version) +
                  ", expected " + std::to_string(FormatVersion));
}

void OptionPresenter::UnknownBlock(std::uint8_t type) {
  // The constructor has already escaped input_; the names passed to the methods above are raw, so
  // they are escaped or quoted there.
  messages_.Warning(input_ + ": unknown block type " + std::to_string(type) + ", passed over");
}

void OptionPresenter::FewerThreads(unsigned threads, unsigned wanted, int systemError) {
  messages_.Warning("cannot start a thread: " +
                    messages_.GetPlatform().GetProcess().DescribeSystemError(systemError) +
                    "; going on with " + std::to_string(threads) +
                    (threads == 1 ? " thread" : " threads") + " instead of " +
                    std::to_string(wanted));
}

void OptionPresenter::Diagnostics(const document::Topic& topic) {
  for (const document::Diagnostic& diagnostic : topic.diagnostics) {
    const std::string where = input_ + ": topic 0x" + HexWord(topic.number) + ": ";
    switch (diagnostic.kind) {
      case document::DiagnosticKind::TextCut:
        messages_.Warning(where + "text cut to " + std::to_string(diagnostic.value) + " bytes");
        break;
      case document::DiagnosticKind::NulByte:
        messages_.Warning(where + "byte 0 at " + std::to_string(diagnostic.value) + ", left out");
        break;
      case document::DiagnosticKind::UnknownBlock:
        break;
    }
  }
}

// The count is the caller's own, one for whole topics and one for outlines, while reported_ serves
// both passes.
const document::Topic& OptionPresenter::Told(const document::Topic& topic, std::size_t& count,
                                             std::string_view doing) {
  // The key is the text's offset, not the topic's number: topics sharing a text warn once, under
  // the number read first.
  if (reported_.insert(topic.offset).second) Diagnostics(topic);
  // A line every 64 topics: enough to see it move, too few to cost anything.
  if (++count % 64 == 0) {
    messages_.Progress(std::string(doing) + std::to_string(count) + " of " +
                       std::to_string(total_));
  }
  return topic;
}

}  // namespace helpforge
