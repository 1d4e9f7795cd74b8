#include "driver/options.h"

#include <array>
#include <charconv>
#include <cxxopts.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace helpforge {
namespace {

struct FormatEntry {
  std::string_view name;
  OutputFormat format;
};
constexpr std::array<FormatEntry, 1> Formats = {{
    {"classic", OutputFormat::Classic},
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
      ("show", "", cxxopts::value<std::string>())      //
      ("pick", "", cxxopts::value<std::string>())      //
      ("topic", "", cxxopts::value<std::string>())     //
      ("list", "")                                     //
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

// A whole number as typed: decimal, or hexadecimal after "0x".
std::optional<std::uint32_t> Number(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

// The lookup's options into `options`; what is wrong with them, or nothing.
std::string ReadLookup(const cxxopts::ParseResult& parsed, Options& options) {
  const bool show = parsed.count("show") != 0;
  const bool topic = parsed.count("topic") != 0;
  const bool list = parsed.count("list") != 0;
  if (static_cast<int>(show) + static_cast<int>(topic) + static_cast<int>(list) > 1)
    return "--show, --topic and --list go one at a time";
  if (parsed.count("pick") != 0 && !show) return "--pick chooses among the keywords of --show";
  if (!show && !topic && !list) return "";
  if (parsed.count("format") != 0 || parsed.count("output") != 0)
    return "the lookup writes no files: no --format or --output with it";
  lookup::Request request;
  if (show) {
    request.word = parsed["show"].as<std::string>();
    if (request.word.empty()) return "an empty keyword";
    if (parsed.count("pick") != 0) {
      const std::string pick = parsed["pick"].as<std::string>();
      const std::optional<std::uint32_t> number =
          pick.starts_with("0") ? std::nullopt : Number(pick);
      if (!number) return "--pick needs a candidate's number from 1, not '" + pick + "'";
      request.pick = *number;
    }
  } else if (topic) {
    request.kind = lookup::Request::Kind::Topic;
    const std::string number = parsed["topic"].as<std::string>();
    const std::optional<std::uint32_t> value = Number(number);
    if (!value) return "--topic needs a topic number (decimal or 0x hex), not '" + number + "'";
    request.topic = *value;
  } else {
    request.kind = lookup::Request::Kind::List;
  }
  options.lookup = std::move(request);
  return "";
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
    if (std::string wrong = ReadLookup(parsed, options); !wrong.empty()) {
      line.error = std::move(wrong);
      return line;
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
         "  -f, --format FORMAT   classic (the default) or site\n"
         "  -o, --output PATH     where to write (default: the title's directory name, with\n"
         "                        -site appended for the site)\n"
         "  -i, --input FILE.TPH  the help file, named as an option\n"
         "      --codepage NAME   the code page of the help file's text (default CP437)\n"
         "      --show WORD       show the topic of the keyword WORD (or the keywords that start\n"
         "                        with it) on standard output, through a pager on a terminal\n"
         "      --pick N          with --show: the N-th of several keywords\n"
         "      --topic N         show topic number N (decimal, or hexadecimal after 0x)\n"
         "      --list            list every keyword, one a line\n"
         "  -q, --quiet           no progress, summary or warnings; errors are still shown\n"
         "  -h, --help            show this help and end\n"
         "  -V, --version         show the version and end\n"
         "      --                end the options\n"
         "\n"
         "Exit codes: 0 done, 1 not a help file or unreadable, 16 nothing to show (lookup),\n"
         "64 a usage error, 203 out of memory, and the DOS error number of an output failure\n"
         "(see helpforge(1)).\n";
}

}  // namespace helpforge
