#include "driver/lookup_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include "fileio/console.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

// $PAGER as the shell runs it, else less; LESS=FRX unless LESS is set: quit when the page
// fits on the screen, keep the colours, leave the page on the screen after.
bool StartPager(Platform& platform) {
  PagerCommand pager;
  if (const std::optional<std::string> chosen = platform.GetProcess().Environment("PAGER")) {
    if (chosen->empty() || *chosen == "cat") return false;
    pager.command = *chosen;
    pager.throughShell = true;
  } else {
    pager.command = "less";
  }
  if (!platform.GetProcess().Environment("LESS")) pager.less = "FRX";
  return platform.GetStreams().StartPager(pager);
}

// COLUMNS where it is a number, as the shell sets it and a user may; else the terminal's
// own width; else (a pipe, a file) the 80 columns of a classic screen.
std::size_t ScreenWidth(Platform& platform, bool terminal) {
  if (const std::optional<std::string> columns = platform.GetProcess().Environment("COLUMNS")) {
    std::size_t width = 0;
    const char* end = columns->data() + columns->size();
    const auto [stop, error] = std::from_chars(columns->data(), end, width);
    if (error == std::errc() && stop == end && width > 0) return std::min<std::size_t>(width, 1000);
  }
  if (terminal) {
    if (const std::uint32_t columns = platform.GetStreams().OutputColumns(); columns > 0)
      return columns;
  }
  return 80;
}

}  // namespace

// Standard output on a terminal goes through the user's pager, as git and man do.
int RunLookup(Messages& messages, Conversion& conversion, const CodePage& codePage,
              const lookup::Request& request, std::uint32_t jobs) {
  Platform& platform = messages.GetPlatform();
  // Standard output is the answer's place: closed at the start, there is none.
  if (const std::uint16_t closed = platform.GetStreams().ConsoleState(); closed != 0)
    throw RunStop(closed, "console", EBADF);
  HelpFileReader& reader = conversion.Reader();
  const document::HelpFile file = reader.MakeDocument(codePage);
  reader.ReadBlocksWhole();
  document::TopicSource& topics = conversion.Topics();
  const bool terminal = platform.GetStreams().IsTerminal(Streams::Channel::Output);
  const std::optional<std::string> noColour = platform.GetProcess().Environment("NO_COLOR");
  const bool colour = terminal && (!noColour || noColour->empty());
  const lookup::Screen screen{colour, terminal, ScreenWidth(platform, terminal)};
  const lookup::Answer answer = lookup::Look(file, topics, codePage, request, screen,
                                             jobs > 1 ? &conversion.Threads() : nullptr);
  conversion.TellRefusedThreads();
  topics.EndOfTopics();
  if (!answer.found) {
    messages.Error(answer.error);
    return lookup::NotFoundCode;
  }
  if (!answer.error.empty()) messages.Warning(answer.error);
  const bool paging = terminal && StartPager(platform);
  Console out(platform.GetStreams());
  try {
    out.Write({answer.text});
    out.Flush();
  } catch (const RunStop&) {
    if (paging) platform.GetStreams().EndPager();
    throw;
  }
  if (paging) platform.GetStreams().EndPager();
  return 0;
}

}  // namespace helpforge
