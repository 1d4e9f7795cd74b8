// Converts the input bytes as a whole help file, in memory, from the banner to the exit code.
// Output files keep only their sizes, so a run costs what the program reads and writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fileio/memory_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  helpforge::MemoryPlatform platform;
  platform.CountOutputOnly(true);
  platform.KeepRequests(false);
  platform.AddFile("FUZZ.TPH", std::vector<std::uint8_t>(data, data + size));
  const std::vector<std::string> arguments{"FUZZ.TPH"};
  const int code = helpforge::RunHelpForge(platform, arguments);
  // The healthy platform fails no request and refuses no memory: a run converts or rejects the
  // file. The one stop a file can cause is a first tag named "FUZZ.TPH": no directory can take
  // the input file's name, so the first page has nowhere to go (3, path not found).
  const bool collided = code == 3 && platform.Directories().empty();
  if (code != 0 && code != 1 && !collided) std::abort();
  // A finished run has closed everything; a rejected one leaves only the help file open (the
  // process end closes it).
  if (platform.OpenFileCount() > (code == 0 ? 0U : 1U)) std::abort();
  // Every file written lies directly inside the one output directory.
  if (code == 0 && platform.Directories().size() != 1) std::abort();
  // One page for each progress line of the topic loop, and the index page. The lines are
  // counted from the loop's heading on: the title before it may hold any text but a line end.
  if (code == 0) {
    std::size_t written = 0;
    const std::string& console = platform.ConsoleText();
    const std::size_t loop = console.find("\r\nContext pages generation\r\n");
    for (std::size_t at = console.find(" writing [", loop); at != std::string::npos;
         at = console.find(" writing [", at + 1)) {
      ++written;
    }
    if (platform.Files().size() != written + 2) std::abort();
  }
  for (const auto& [path, bytes] : platform.Files()) {
    if (path == "FUZZ.TPH") continue;
    const std::size_t cut = path.find('\\');
    if (cut == std::string::npos || path.find('\\', cut + 1) != std::string::npos ||
        platform.Directories().count(path.substr(0, cut)) == 0) {
      std::abort();
    }
    // Output stays linear in what is read: a topic page is at most its 32767 bytes of text,
    // each with the widest markup a character or a one-character token gets; the index page
    // at most its 65535 entries of two 34-character texts with their markup.
    const bool index = path.ends_with("\\index.html");
    if (platform.FileSize(path) > (index ? 65535U * 512 : 32768U * 64) + 4096) std::abort();
  }
  return 0;
}
