// The command line of option mode: `helpforge [OPTION]... FILE.TPH`, parsed the conventional
// way (short and long options, values joined or apart, "--" ending the options). Classic mode
// (a first argument that does not begin with '-') never comes here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/formats.h"
#include "lookup/lookup.h"

namespace helpforge {

// The exit code of a usage error: apart from every code a run can end with.
inline constexpr int UsageErrorCode = 64;

struct Options {
  const Format* format = &ClassicFormat();
  std::optional<std::string> output;
  std::string codePage = "CP437";
  std::optional<site::Layout> layout;  // the site's only, flow where not given
  // --lang: a language tag in its usual case (`LanguageTag`), for the site and the JSON; where
  // not given, the language the help file's text tells.
  std::optional<std::string> language;
  // --title: UTF-8 without control characters, for the site, the Markdown and the JSON.
  std::optional<std::string> title;
  // -j: the threads of a run in all; where not given, `DefaultJobs`.
  std::optional<std::uint32_t> jobs;
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::string input;  // the first where there are several
  // Several help files make a shelf, of the site alone: each help file's site in a directory of
  // the output named as its own output would be by default ("GUIDE-site").
  struct Shelved {
    std::string input;
    std::string directory;
  };
  std::vector<Shelved> shelf;  // empty for one help file
  // --show, --search, --topic or --list: the lookup instead of a conversion.
  std::optional<lookup::Request> lookup;
  // --browse: the full-screen browser, on the topic of the lookup's --show or --topic if given.
  bool browse = false;
};

struct CommandLine {
  std::optional<Options> options;  // empty on a usage error
  std::string error;               // what was wrong, for "helpforge: ..."
};

// True when the arguments ask for option mode: the first begins with '-' and is not "-" alone.
bool IsOptionMode(std::span<const std::string> arguments);

CommandLine ParseCommandLine(std::span<const std::string> arguments);

// A language tag of the simple form --lang takes ("de", "pt-BR", "sr-Latn"): 2 or 3 letters,
// then any subtags of 2 to 8 letters or digits, each after a '-', 35 characters at most. It
// comes back in the case tags are written in (language lower case, region upper case, script
// capitalised); nothing for anything else, which would otherwise reach HTML attributes and
// JSON as typed.
std::optional<std::string> LanguageTag(std::string_view text);

// The threads a run takes where -j does not say: one for each processor, up to three (one
// renders the pages, two create and write their files). A third writer would only contend
// for the output directory's lock.
// The most threads a run uses: the one that reads, two that write files, one that renders the
// site's pages.
inline constexpr std::uint32_t MostJobs = 4;
std::uint32_t DefaultJobs();

std::string UsageText();

}  // namespace helpforge
