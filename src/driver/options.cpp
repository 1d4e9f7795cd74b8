#include "driver/options.h"

#include <array>
#include <cxxopts.hpp>
#include <string_view>
#include <vector>

namespace helpforge {
namespace {

struct FormatEntry {
  std::string_view name;
  OutputFormat format;
};
constexpr std::array<FormatEntry, 3> Formats = {{
    {"classic", OutputFormat::Classic},
    {"markdown", OutputFormat::Markdown},
    {"json", OutputFormat::Json},
}};

cxxopts::Options Describe() {
  cxxopts::Options described("helpforge");
  described.add_options()                              //
      ("f,format", "", cxxopts::value<std::string>())  //
      ("o,output", "", cxxopts::value<std::string>())  //
      ("i,input", "", cxxopts::value<std::string>())   //
      ("codepage", "", cxxopts::value<std::string>())  //
      ("q,quiet", "")                                  //
      ("h,help", "")                                   //
      ("V,version", "")                                //
      ("file", "", cxxopts::value<std::vector<std::string>>());
  described.parse_positional({"file"});
  return described;
}

// The parser's own words, with plain quotes and a small first letter, so they read as the rest
// of the program's messages.
std::string Reworded(std::string message) {
  for (const std::string_view quote : {"\u2018", "\u2019"}) {
    for (std::size_t at = message.find(quote); at != std::string::npos; at = message.find(quote))
      message.replace(at, quote.size(), "'");
  }
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') message[0] += 'a' - 'A';
  return message;
}

}  // namespace

bool IsOptionMode(std::span<const std::string> arguments) {
  return !arguments.empty() && arguments.front().size() > 1 && arguments.front()[0] == '-';
}

std::string_view FormatName(OutputFormat format) {
  for (const FormatEntry& entry : Formats) {
    if (entry.format == format) return entry.name;
  }
  return {};
}

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  std::vector<const char*> argv{"helpforge"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  cxxopts::Options described = Describe();
  try {
    const cxxopts::ParseResult parsed = described.parse(static_cast<int>(argv.size()), argv.data());
    Options options;
    options.help = parsed.count("help") != 0;
    options.version = parsed.count("version") != 0;
    options.quiet = parsed.count("quiet") != 0;
    if (parsed.count("output") != 0) options.output = parsed["output"].as<std::string>();
    if (parsed.count("codepage") != 0) options.codePage = parsed["codepage"].as<std::string>();
    if (parsed.count("format") != 0) {
      const std::string name = parsed["format"].as<std::string>();
      bool known = false;
      for (const FormatEntry& entry : Formats) {
        if (entry.name != name) continue;
        options.format = entry.format;
        known = true;
      }
      if (!known) {
        line.error = "unknown format '" + name + "'";
        return line;
      }
    }
    std::vector<std::string> files;
    if (parsed.count("input") != 0) files.push_back(parsed["input"].as<std::string>());
    if (parsed.count("file") != 0) {
      for (const std::string& file : parsed["file"].as<std::vector<std::string>>())
        files.push_back(file);
    }
    if (!options.help && !options.version) {
      if (files.empty()) {
        line.error = "no help file named";
        return line;
      }
      if (files.size() > 1) {
        line.error = "one help file at a time, not '" + files[1] + "' as well";
        return line;
      }
      if (options.output && options.output->empty()) {
        line.error = "an empty output path";
        return line;
      }
      options.input = files.front();
    }
    line.options = std::move(options);
  } catch (const cxxopts::exceptions::exception& failure) {
    line.error = Reworded(failure.what());
  }
  return line;
}

std::string UsageText() {
  return "Usage: helpforge FILE.TPH\n"
         "       helpforge [OPTION]... FILE.TPH\n"
         "Convert a TPH help file. Without options, write the classic pages into a directory\n"
         "named after the help file's title, exactly as the original program did.\n"
         "\n"
         "  -f, --format FORMAT   classic (the default), site, markdown or json\n"
         "  -o, --output PATH     where to write (default: the title's directory name, with\n"
         "                        -site appended for the site, -md for markdown; for json a\n"
         "                        file, the name with .json, and - for standard output)\n"
         "  -i, --input FILE.TPH  the help file, named as an option\n"
         "      --codepage NAME   the code page of the help file's text (default CP437)\n"
         "  -q, --quiet           no progress, summary or warnings; errors are still shown\n"
         "  -h, --help            show this help and end\n"
         "  -V, --version         show the version and end\n"
         "      --                end the options\n"
         "\n"
         "Exit codes: 0 done, 1 not a help file or unreadable, 64 a usage error, 203 out of\n"
         "memory, and the DOS error number of an output failure (see helpforge(1)).\n";
}

}  // namespace helpforge
