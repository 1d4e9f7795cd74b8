// Looks up in the input bytes as a help file, in memory, as a person at a terminal would: the
// keyword list, a topic by number, a word, a heading and a search, with colour. Each lookup
// answers, rejects the file or finds nothing to show; it writes no file, and nothing from the file
// reaches the terminal as a control character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "fileio/memory_platform.h"

namespace {

// The lookup's own styles, the only escape sequences it may write.
constexpr std::array<std::string_view, 8> OwnStyles = {
    "\x1b[1m", "\x1b[22m", "\x1b[1;34m", "\x1b[22;39m",
    "\x1b[3m", "\x1b[23m", "\x1b[36m",   "\x1b[39m",
};

bool Clean(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0x1B) {
      bool own = false;
      for (const std::string_view style : OwnStyles) {
        if (text.substr(at).starts_with(style)) {
          at += style.size() - 1;
          own = true;
          break;
        }
      }
      if (!own) return false;
    } else if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::vector<std::string>> lookups = {
      {"--list", "FUZZ.TPH"},
      {"--topic", "0", "FUZZ.TPH"},
      {"--topic", size > 0 ? std::to_string(data[0]) : "1", "FUZZ.TPH"},
      {"--show", "a", "FUZZ.TPH"},
      {"--show", "a", "--pick", "2", "FUZZ.TPH"},
      // A miss that reads every heading, and a search that reads every text.
      {"--show", "q.e", "FUZZ.TPH"},
      {"--search", "e an", "FUZZ.TPH"},
  };
  for (const std::vector<std::string>& arguments : lookups) {
    helpforge::MemoryPlatform platform;
    platform.KeepRequests(false);
    platform.SetTerminal(helpforge::Streams::Channel::Output, true);
    platform.SetEnvironment("PAGER", "");
    platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(data, data + size));
    const int code = helpforge::RunHelpForge(platform, arguments).exitCode;
    if (code != 0 && code != 1 && code != 16) std::abort();
    if (platform.Files().size() != 1 || !platform.Directories().empty()) std::abort();
    if (!Clean(platform.ConsoleText()) || !Clean(platform.ErrorText())) std::abort();
    // Linear in what is read: one topic's text of at most 32767 bytes, each byte at most a
    // three-byte character with a style around it, and per byte of the tables at most one
    // keyword or link line with a heading of 120 characters.
    if (platform.ConsoleText().size() > 32768U * 16 + size * 512 + 4096) std::abort();
  }
  return 0;
}
