#include "driver/options.h"

#include <getopt.h>

#include <array>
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

// The long options' own numbers, for those without a short form.
enum : int { CodePageOption = 0x100 };

constexpr std::array<option, 8> LongOptions = {{
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"input", required_argument, nullptr, 'i'},
    {"codepage", required_argument, nullptr, CodePageOption},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
}};
// A leading ':' has a missing value reported apart from an unknown option.
constexpr const char* ShortOptions = ":f:o:i:qhV";

// The name an option was written with, for a message: the long name where it has one and was
// used so, else the letter.
std::string OptionName(int value, std::string_view written) {
  if (written.starts_with("--")) {
    written.remove_prefix(2);
    return std::string(written.substr(0, written.find('=')));
  }
  if (value > 0 && value < 0x100) return std::string(1, static_cast<char>(value));
  for (const option& entry : LongOptions) {
    if (entry.name != nullptr && entry.val == value) return entry.name;
  }
  return std::string(written);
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
  // getopt_long moves the file names behind the options, so it gets copies it may reorder.
  std::vector<std::string> copies{"helpforge"};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;
  // The C library keeps the parser's state; 0 starts it afresh for every command line.
  optind = 0;
  opterr = 0;
  Options options;
  std::vector<std::string> files;
  for (;;) {
    const int value = getopt_long(argc, argv.data(), ShortOptions, LongOptions.data(), nullptr);
    if (value == -1) break;
    const std::string_view written = argv[optind - 1];
    switch (value) {
      case 'f': {
        const std::string_view name = optarg;
        bool known = false;
        for (const FormatEntry& entry : Formats) {
          if (entry.name != name) continue;
          options.format = entry.format;
          known = true;
        }
        if (!known) {
          line.error = "unknown format '" + std::string(name) + "'";
          return line;
        }
        break;
      }
      case 'o':
        options.output = optarg;
        break;
      case 'i':
        files.emplace_back(optarg);
        break;
      case CodePageOption:
        options.codePage = optarg;
        break;
      case 'q':
        options.quiet = true;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case ':':
        line.error = "option '" + OptionName(optopt, written) + "' is missing an argument";
        return line;
      default:
        line.error = "option '" + OptionName(optopt, written) + "' does not exist";
        return line;
    }
  }
  for (int at = optind; at < argc; ++at)
    files.emplace_back(argv[at]);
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
