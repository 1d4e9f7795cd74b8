#include "driver/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/directory.h"
#include "text/terminal.h"
#include "text/utf8.h"

namespace helpforge {
namespace {

// The long options' own numbers, for those without a short form.
enum : int {
  CodePageOption = 0x100,
  LayoutOption,
  LanguageOption,
  ShowOption,
  SearchOption,
  PickOption,
  TopicOption,
  ListOption,
  TitleOption,
  BrowseOption
};

constexpr std::array<option, 18> LongOptions = {{
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"input", required_argument, nullptr, 'i'},
    {"codepage", required_argument, nullptr, CodePageOption},
    {"layout", required_argument, nullptr, LayoutOption},
    {"lang", required_argument, nullptr, LanguageOption},
    {"title", required_argument, nullptr, TitleOption},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"show", required_argument, nullptr, ShowOption},
    {"search", required_argument, nullptr, SearchOption},
    {"pick", required_argument, nullptr, PickOption},
    {"topic", required_argument, nullptr, TopicOption},
    {"list", no_argument, nullptr, ListOption},
    {"browse", no_argument, nullptr, BrowseOption},
    {nullptr, 0, nullptr, 0},
}};
// A leading ':' has a missing value reported apart from an unknown option.
constexpr const char* ShortOptions = ":f:o:i:j:qhV";

// The name an option was written with, for a message: the long name where it has one and was
// used so, else the letter.
std::string OptionName(int value, std::string_view written) {
  // For "--format=pdf" the prefix and everything from the '=' go, leaving "format"; without a '='
  // `find` gives npos and the whole rest is kept.
  if (written.starts_with("--")) {
    written.remove_prefix(2);
    return std::string(written.substr(0, written.find('=')));
  }
  if (value > 0 && value < 0x100) return std::string(1, static_cast<char>(value));
  // The closing row has value 0 and a null name, so the name is tested first: a value of 0 would
  // otherwise match it and build a string from a null pointer.
  for (const option& entry : LongOptions) {
    if (entry.name != nullptr && entry.val == value) return entry.name;
  }
  return std::string(written);
}

// The lookup's options as written.
struct LookupArguments {
  std::optional<std::string> show;
  std::optional<std::string> search;
  std::optional<std::string> pick;
  std::optional<std::string> topic;
  bool list = false;
  bool browse = false;
  bool writes = false;  // --format, --output, --layout or --title
};

// A whole number as typed: decimal, or hexadecimal after "0x".
constexpr auto Number = lookup::TypedNumber;

// The lookup's options into `options`; what is wrong with them, or nothing.
std::string ReadLookup(const LookupArguments& given, Options& options) {
  const bool show = given.show.has_value();
  const bool search = given.search.has_value();
  const bool topic = given.topic.has_value();
  if (static_cast<int>(show) + static_cast<int>(search) + static_cast<int>(topic) +
          static_cast<int>(given.list) >
      1)
    return "--show, --search, --topic and --list go one at a time";
  if (given.pick && !show && !search)
    return "--pick chooses among the candidates of --show or --search";
  if (given.browse) {
    if (search || given.list) return "--browse opens on --show or --topic, not --search or --list";
    if (given.writes)
      return "the browser writes no files: no --format, --output, --layout or --title with it";
    options.browse = true;
  }
  if (!show && !search && !topic && !given.list) return "";
  if (given.writes)
    return "the lookup writes no files: no --format, --output, --layout or --title with it";
  lookup::Request request;
  if (show || search) {
    request.kind = show ? lookup::Request::Kind::Show : lookup::Request::Kind::Search;
    request.word = show ? *given.show : *given.search;
    if (request.word.empty()) return show ? "an empty keyword" : "nothing to search for";
    if (given.pick) {
      const std::optional<std::uint32_t> number =
          given.pick->starts_with("0") ? std::nullopt : Number(*given.pick);
      if (!number)
        return "--pick needs a candidate's number from 1, not " + text::Quoted(*given.pick);
      request.pick = *number;
    }
  } else if (topic) {
    request.kind = lookup::Request::Kind::Topic;
    const std::optional<std::uint32_t> value = Number(*given.topic);
    if (!value)
      return "--topic needs a topic number (decimal or 0x hex), not " + text::Quoted(*given.topic);
    request.topic = *value;
  } else {
    request.kind = lookup::Request::Kind::List;
  }
  options.lookup = std::move(request);
  return "";
}

}  // namespace

std::optional<std::string> LanguageTag(std::string_view text) {
  constexpr std::size_t LongestTag = 35;
  if (text.size() > LongestTag) return {};
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // Case is changed by ASCII arithmetic, so the result does not depend on the process's locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::string tag;
  // The bound is `<=` so that an empty last subtag is still seen and refused: in "de-" the second
  // round starts at 3, the text's size, and finds nothing there. Empty text fails the same way in
  // the first round. For "pt-BR" `at` goes 0, 3, 6 and the loop ends.
  for (std::size_t at = 0, part = 0; at <= text.size(); ++part) {
    const std::size_t end = std::min(text.find('-', at), text.size());
    const std::string_view subtag = text.substr(at, end - at);
    // all_of is true for an empty range, so an empty subtag is caught by the length tests below,
    // not by this one.
    const bool letters = std::all_of(subtag.begin(), subtag.end(), isLetter);
    const bool alphanumeric = std::all_of(subtag.begin(), subtag.end(), [&](char c) {
      return isLetter(c) || (c >= '0' && c <= '9');
    });
    // The first subtag must be 2 or 3 letters, later ones 2 to 8 letters or digits: "x-foo" and
    // "de-1" are refused, "es-419" passes.
    if (part == 0 ? !letters || subtag.size() < 2 || subtag.size() > 3
                  : !alphanumeric || subtag.size() < 2 || subtag.size() > 8)
      return {};
    if (part > 0) tag.push_back('-');
    for (std::size_t i = 0; i < subtag.size(); ++i) {
      // Position and length decide the case: "PT-br" becomes "pt-BR" and "SR-LATN" becomes
      // "sr-Latn". The first subtag is never a region, though it may have two letters as well.
      const bool region = part > 0 && subtag.size() == 2 && letters;
      const bool script = part > 0 && subtag.size() == 4 && letters && i == 0;
      tag.push_back(region || script ? upper(subtag[i]) : lower(subtag[i]));
    }
    at = end + 1;
  }
  return tag;
}

bool IsOptionMode(std::span<const std::string> arguments) {
  // Emptiness is tested first because `front` needs an element. Only the first argument counts: a
  // file name followed by `-q` is not option mode.
  return !arguments.empty() && arguments.front().size() > 1 && arguments.front()[0] == '-';
}

namespace {

// A lookup's option into `lookup`, which keeps it as written until every option is read;
// false where `value` is none of them.
bool TakeLookupOption(int value, LookupArguments& lookup) {
  switch (value) {
    case ShowOption:
      lookup.show = optarg;
      return true;
    case SearchOption:
      lookup.search = optarg;
      return true;
    case PickOption:
      lookup.pick = optarg;
      return true;
    case TopicOption:
      lookup.topic = optarg;
      return true;
    case ListOption:
      lookup.list = true;
      return true;
    case BrowseOption:
      lookup.browse = true;
      return true;
    default:
      return false;
  }
}

// --title: UTF-8 that every output can show as it is, since it goes into pages' titles and
// JSON strings unlike a title from the file, which the code page decodes.
std::string TakeTitle(std::string_view text, Options& options, LookupArguments& lookup) {
  lookup.writes = true;
  bool printable = !text.empty();
  for (std::size_t at = 0; printable && at < text.size();) {
    const text::Utf8Unit unit = text::DecodeUtf8Unit(text, at);
    printable = unit.valid && !text::IsControlCharacter(unit.codePoint);
    at += unit.length;
  }
  if (!printable)
    return "--title needs a text of printable UTF-8 characters, not " + text::Quoted(text);
  options.title = std::string(text);
  return "";
}

// What one option says, into `options`, `files` or `lookup`; what is wrong with it, or nothing.
std::string TakeOption(int value, std::string_view written, Options& options,
                       std::vector<std::string>& files, LookupArguments& lookup) {
  if (TakeLookupOption(value, lookup)) return "";
  if (value == TitleOption) return TakeTitle(optarg, options, lookup);
  switch (value) {
    case 'f':
      lookup.writes = true;
      options.format = FindFormat(optarg);
      if (options.format == nullptr) return "unknown format " + text::Quoted(optarg);
      break;
    case 'o':
      options.output = optarg;
      lookup.writes = true;
      break;
    case 'i':
      files.emplace_back(optarg);
      break;
    case CodePageOption:
      options.codePage = optarg;
      break;
    case LayoutOption:
      lookup.writes = true;
      if (std::string_view(optarg) == "flow") {
        options.layout = site::Layout::Flow;
      } else if (std::string_view(optarg) == "screen") {
        options.layout = site::Layout::Screen;
      } else {
        return "unknown layout " + text::Quoted(optarg) + " (flow or screen)";
      }
      break;
    case LanguageOption:
      options.language = LanguageTag(optarg);
      if (!options.language)
        return "--lang needs a language tag such as de or pt-BR, not " + text::Quoted(optarg);
      break;
    case 'j':
      options.jobs = optarg[0] == '0' ? std::nullopt : Number(optarg);
      if (!options.jobs)
        return "--jobs needs a number of threads from 1, not " + text::Quoted(optarg);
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
      return "option " + text::Quoted(OptionName(optopt, written)) + " is missing an argument";
    default:
      return "option " + text::Quoted(OptionName(optopt, written)) + " does not exist";
  }
  return "";
}

// Names equal but for the case of ASCII letters: a site is often copied to a system that does
// not tell them apart.
bool SameName(std::string_view a, std::string_view b) {
  // Only A to Z are folded, so "GUIDE-site" equals "guide-site" while bytes outside ASCII must
  // match exactly. The sizes are compared first because std::equal would otherwise read past a
  // shorter `b`.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// Several help files: a shelf, checked before anything is read or written.
std::string TakeShelf(const std::vector<std::string>& files, Options& options) {
  if (options.lookup || options.browse)
    return std::string(options.browse ? "the browser" : "the lookup") +
           " reads one help file, not " + text::Quoted(files[1]) + " as well";
  if (options.format->name != "site")
    return "several help files make a shelf, which only --format site writes; " +
           text::Quoted(files[1]) + " is one too many for --format " +
           std::string(options.format->name);
  if (!options.output) return "a shelf of several help files needs -o DIR to write it into";
  for (const std::string& file : files) {
    std::string directory = OutputDirectoryName("", file) + std::string(SiteFormat().defaultSuffix);
    for (const Options::Shelved& before : options.shelf) {
      if (SameName(before.directory, directory))
        return text::Quoted(before.input) + " and " + text::Quoted(file) +
               " would both be written into " + text::Quoted(directory) +
               " on the shelf: rename one of them";
    }
    options.shelf.push_back({file, std::move(directory)});
  }
  return "";
}

// The help file and the output path, once every option is read.
std::string TakeFiles(const std::vector<std::string>& files, Options& options) {
  if (options.help || options.version) return "";
  if (files.empty()) return "no help file named";
  if (options.output && options.output->empty()) return "an empty output path";
  if (files.size() > 1) {
    if (std::string error = TakeShelf(files, options); !error.empty()) return error;
  }
  // Only the site has a choice of layout; a layout given to another format would be ignored.
  if (options.layout && options.format->name != "site")
    return "--layout sets out the site's pages: it goes with --format site";
  // The language is said in the site's pages and the JSON document; no other output has a
  // place for it.
  if (options.language && options.format->name != "site" && options.format->name != "json")
    return "--lang names the language of the site and the JSON: it goes with --format site or "
           "json";
  // The classic pages keep the help file's own title, as every other piece of them does.
  if (options.title && options.format->name == "classic")
    return "--title names the site, the Markdown or the JSON: it goes with --format site, "
           "markdown or json";
  // Each help file of a shelf is listed by its own title: one text for all would tell none
  // apart.
  if (options.title && !options.shelf.empty())
    return "--title names one help file's output, not each of a shelf's";
  options.input = files.front();
  return "";
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  // getopt_long moves the file names behind the options, so it gets copies it may reorder.
  std::vector<std::string> copies{"helpforge"};
  // The name put in front fills argv[0], which getopt_long skips.
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // `argv` points into the strings of `copies`, which must not grow or change from here on.
  // `TakeOption` copies what it keeps, so nothing in the result refers to them afterwards.
  argv.reserve(copies.size() + 1);
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  // The closing null is not counted in `argc`: two arguments make four pointers and an `argc` of
  // 3.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;
  // The C library keeps the parser's state; 0 starts it afresh for every command line.
  optind = 0;
  // Keeps the library from printing its own messages; errors leave through `line.error` alone.
  opterr = 0;
  Options options;
  std::vector<std::string> files;
  LookupArguments lookup;
  for (;;) {
    const int value = getopt_long(argc, argv.data(), ShortOptions, LongOptions.data(), nullptr);
    if (value == -1) break;
    line.error = TakeOption(value, argv[optind - 1], options, files, lookup);
    if (!line.error.empty()) return line;
  }
  // By now `optind` is at the first word that is no option, and those after "--" are among the
  // rest.
  for (int at = optind; at < argc; ++at)
    files.emplace_back(argv[at]);
  line.error = ReadLookup(lookup, options);
  // Runs after `ReadLookup` because the shelf check reads `options.lookup`.
  if (line.error.empty()) line.error = TakeFiles(files, options);
  // Options are handed out only when no message was set, so a caller gets one or the other.
  if (line.error.empty()) line.options = std::move(options);
  return line;
}

std::uint32_t DefaultJobs() {
  return std::clamp(std::thread::hardware_concurrency(), 1U, MostJobs);
}

std::string UsageText() {
  return "Usage: helpforge FILE.TPH\n"
         "       helpforge [OPTION]... FILE.TPH\n"
         "       helpforge --browse [--show WORD | --topic N] FILE.TPH\n"
         "       helpforge -f site -o DIR [OPTION]... FILE.TPH FILE.TPH...\n"
         "Convert a TPH help file. Without options, write the classic pages into a directory\n"
         "named after the help file's title, in HelpForge's classic format. Several help\n"
         "files make one site, a shelf: each file's site in DIR/NAME-site/, a start page that\n"
         "lists them and one search across all; a file that is rejected is left out.\n"
         "\n"
         "  -f, --format FORMAT   classic (the default), site, markdown or json\n"
         "  -o, --output PATH     where to write (default: the help file's name without its\n"
         "                        extension, with -site for the site, -md for markdown and\n"
         "                        .json for json, - for standard output; classic keeps the\n"
         "                        title's directory name). An existing directory is replaced\n"
         "                        only when HelpForge wrote it; the output appears whole or\n"
         "                        not at all\n"
         "  -i, --input FILE.TPH  the help file, named as an option\n"
         "      --codepage NAME   the code page of the help file's text (default CP437)\n"
         "      --layout LAYOUT   the site's topic pages: flow (the default: headings,\n"
         "                        paragraphs and lists that fit any screen) or screen (the\n"
         "                        text preformatted, as laid out for 80 columns)\n"
         "      --lang CODE       the language of the site and the JSON, a tag such as de\n"
         "                        or pt-BR (default: told from the help file's text by its\n"
         "                        most frequent words; en when unsure)\n"
         "      --title TEXT      what names the site, the Markdown index and contents or\n"
         "                        the JSON document, in place of the help file's title\n"
         "      --show WORD       show the topic of the keyword WORD (or the keywords that start\n"
         "                        with it; else a heading, or Object.Method) on standard\n"
         "                        output, through a pager on a terminal\n"
         "      --search WORDS    list the ten topics that WORDS find best, typos and umlauts\n"
         "                        typed as ae, oe, ue forgiven, each with a line of its text\n"
         "      --pick N          with --show or --search: the N-th of the candidates\n"
         "      --topic N         show topic number N (decimal, or hexadecimal after 0x)\n"
         "      --list            list every keyword, one a line\n"
         "      --browse          read the help in a full-screen browser on the terminal, on\n"
         "                        the topic of --show or --topic if given: Tab and Enter\n"
         "                        follow links, Backspace goes back, p n u move through the\n"
         "                        contents, g opens a topic, i the index, / searches, c the\n"
         "                        contents, ? lists every key, q quits\n"
         "  -j, --jobs N          threads in all (default: one a processor, up to 4): one\n"
         "                        reads and renders, up to two write the files of site,\n"
         "                        markdown and classic, a fourth renders the site's pages\n"
         "                        while the first reads (json: a second writes its texts);\n"
         "                        -j 1 does it all on one\n"
         "  -q, --quiet           no progress, summary or warnings; errors are still shown\n"
         "  -h, --help            show this help and end\n"
         "  -V, --version         show the version and end\n"
         "      --                end the options\n"
         "\n"
         "Exit codes: 0 done, 1 not a help file or unreadable (also one of a shelf's, the\n"
         "others written), 16 nothing to show (lookup), 64 a usage error or the input named\n"
         "as the output, 73 a directory that is not HelpForge's output, 141 standard output\n"
         "closed by its reader, 203 out of memory, and the error number of an output failure\n"
         "from HelpForge's own table (see helpforge(1)).\n"
         "\n"
         "To read help files in a browser instead, open the reader page,\n"
         "share/helpforge/web/index.html where HelpForge is installed (/usr/share/... from\n"
         "the Debian package): it converts them in the page and sends nothing anywhere.\n";
}

}  // namespace helpforge
