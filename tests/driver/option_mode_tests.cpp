// Option mode through whole runs on the in-memory platform: its command line, its messages on
// standard error, and its output, which never mixes with them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "driver/options.h"
#include "run_helpers.h"

namespace helpforge {
namespace {

using namespace std::string_literals;

using tph::HelpFileBuilder;
using tph::TopicAt;

// A help file with one of each finding the runs report: a block of unknown type 9, a byte 0 at
// position 25 of the first text, and a second text of 40000 bytes, over the 32767 that are kept.
// Topics 0 and 2 share the first text. Other tests compare exact messages and file counts, such as
// 3 topics and an index for 4 classic files, so a change here changes their expectations.
tph::Bytes Guide() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(0)});
  file.Block(9, {1});
  file.Index({{"Read", 0}, {"Write", 1}});
  file.Tags({{0, "Guide"}});
  file.AddTopic("Text with a byte 0 here: \0\r\n and on."s, {1});
  file.AddTopic(std::string(40000, 'a'));
  return file.Build();
}

struct Finished {
  int code = 0;
  std::string out;
  std::string err;
};

// Runs the program in-process and collects both channels afterwards. The help file must be on the
// platform before the call. Each run is given a platform of its own, so that text and files of one
// run cannot show up in another's checks.
Finished Start(MemoryPlatform& platform, const std::vector<std::string>& arguments) {
  const RunReport report = RunHelpForge(platform, arguments);
  return {report.exitCode, platform.ConsoleText(), platform.ErrorText()};
}

TEST(OptionMode, UsageErrorsAreTheirOwnExitCode) {
  struct Row {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Row> rows = {
      {{"-x", "GUIDE.TPH"}, "helpforge: option 'x' does not exist\n"},
      {{"--no-such", "GUIDE.TPH"}, "helpforge: option 'no-such' does not exist\n"},
      {{"-f", "nope", "GUIDE.TPH"}, "helpforge: unknown format 'nope'\n"},
      {{"-f"}, "helpforge: option 'f' is missing an argument\n"},
      {{"-q"}, "helpforge: no help file named\n"},
      // Several help files make a shelf: the site's alone, into a directory named with -o, each
      // file's directory a name of its own; told before anything is read.
      {{"-q", "GUIDE.TPH", "OTHER.TPH"},
       "helpforge: several help files make a shelf, which only --format site writes; "
       "'OTHER.TPH' is one too many for --format classic\n"},
      {{"-q", "-i", "GUIDE.TPH", "-f", "markdown", "-o", "OUT", "OTHER.TPH"},
       "helpforge: several help files make a shelf, which only --format site writes; "
       "'OTHER.TPH' is one too many for --format markdown\n"},
      {{"-f", "json", "-o", "-", "GUIDE.TPH", "OTHER.TPH"},
       "helpforge: several help files make a shelf, which only --format site writes; "
       "'OTHER.TPH' is one too many for --format json\n"},
      {{"--show", "Read", "GUIDE.TPH", "OTHER.TPH"},
       "helpforge: the lookup reads one help file, not 'OTHER.TPH' as well\n"},
      {{"-f", "site", "GUIDE.TPH", "OTHER.TPH"},
       "helpforge: a shelf of several help files needs -o DIR to write it into\n"},
      {{"-f", "site", "-o", "OUT", "GUIDE.TPH", "OTHER.TPH", "old/GUIDE.TPH"},
       "helpforge: 'GUIDE.TPH' and 'old/GUIDE.TPH' would both be written into 'GUIDE-site' "
       "on the shelf: rename one of them\n"},
      {{"-f", "site", "-o", "OUT", "guide.tph", "GUIDE.TPH"},
       "helpforge: 'guide.tph' and 'GUIDE.TPH' would both be written into 'GUIDE-site' on the "
       "shelf: rename one of them\n"},
      {{"-o", "", "GUIDE.TPH"}, "helpforge: an empty output path\n"},
      {{"-j", "0", "-f", "site", "GUIDE.TPH"},
       "helpforge: --jobs needs a number of threads from 1, not '0'\n"},
      {{"--jobs=-2", "GUIDE.TPH"},
       "helpforge: --jobs needs a number of threads from 1, not '-2'\n"},
      {{"-jtwo", "GUIDE.TPH"}, "helpforge: --jobs needs a number of threads from 1, not 'two'\n"},
      {{"-f", "site", "-j"}, "helpforge: option 'j' is missing an argument\n"},
      {{"--codepage", "UTF-16", "GUIDE.TPH"},
       "helpforge: code page 'UTF-16' is not a single-byte code page\n"},
      {{"-f", "site", "--layout", "wide", "GUIDE.TPH"},
       "helpforge: unknown layout 'wide' (flow or screen)\n"},
      {{"--layout", "screen", "GUIDE.TPH"},
       "helpforge: --layout sets out the site's pages: it goes with --format site\n"},
      {{"--layout=flow", "-f", "markdown", "GUIDE.TPH"},
       "helpforge: --layout sets out the site's pages: it goes with --format site\n"},
      {{"--layout", "flow", "--list", "GUIDE.TPH"},
       "helpforge: the lookup writes no files: no --format, --output, --layout or --title with "
       "it\n"},
      // The classic pages keep the help file's title; a title must be one every page can show.
      {{"--title", "Panel Kit", "GUIDE.TPH"},
       "helpforge: --title names the site, the Markdown or the JSON: it goes with --format "
       "site, markdown or json\n"},
      {{"-f", "classic", "--title=Panel Kit", "GUIDE.TPH"},
       "helpforge: --title names the site, the Markdown or the JSON: it goes with --format "
       "site, markdown or json\n"},
      {{"-f", "site", "--title", "", "GUIDE.TPH"},
       "helpforge: --title needs a text of printable UTF-8 characters, not ''\n"},
      {{"-f", "json", "--title", "Kit\x1b[2J", "GUIDE.TPH"},
       "helpforge: --title needs a text of printable UTF-8 characters, not 'Kit\\033[2J'\n"},
      {{"-f", "markdown", "--title", "Kit\xC3", "GUIDE.TPH"},
       "helpforge: --title needs a text of printable UTF-8 characters, not 'Kit\\xc3'\n"},
      {{"--title", "Panel Kit", "--show", "Read", "GUIDE.TPH"},
       "helpforge: the lookup writes no files: no --format, --output, --layout or --title with "
       "it\n"},
      {{"-f", "site", "-o", "OUT", "--title", "Panel Kit", "GUIDE.TPH", "OTHER.TPH"},
       "helpforge: --title names one help file's output, not each of a shelf's\n"},
      {{"-f", "site", "--lang", "de_DE", "GUIDE.TPH"},
       "helpforge: --lang needs a language tag such as de or pt-BR, not 'de_DE'\n"},
      {{"-f", "json", "--lang=de\"><b>\x1b[2J", "GUIDE.TPH"},
       "helpforge: --lang needs a language tag such as de or pt-BR, not 'de\"><b>\\033[2J'\n"},
      {{"--lang", "de", "GUIDE.TPH"},
       "helpforge: --lang names the language of the site and the JSON: it goes with --format "
       "site or json\n"},
      {{"-f", "markdown", "--lang", "de", "GUIDE.TPH"},
       "helpforge: --lang names the language of the site and the JSON: it goes with --format "
       "site or json\n"},
      {{"--lang", "de", "--show", "Read", "GUIDE.TPH"},
       "helpforge: --lang names the language of the site and the JSON: it goes with --format "
       "site or json\n"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide());
    const Finished run = Start(platform, row.arguments);
    EXPECT_EQ(run.code, 64) << row.message;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), row.message);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(platform.Directories().empty());
  }
}

// The conventional spellings: values joined or apart, unique prefixes of long names, options
// after the file name, and "--" before a file whose name begins with '-'.
TEST(OptionMode, TheCommandLineReadsTheConventionalWay) {
  // An empty `output` stands for no -o given, as the check below puts "" in place of a missing
  // value.
  struct Row {
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    bool quiet;
  };
  // In "-qi" the flag q and the option i share one dash, and i takes the next argument as its
  // value, here the input file. "--form", "--out" and "--qu" are prefixes that fit one long name
  // each.
  const std::vector<Row> rows = {
      {{"-fclassic", "-oout", "GUIDE.TPH"}, "GUIDE.TPH", "out", false},
      {{"--format=classic", "--output", "out", "GUIDE.TPH"}, "GUIDE.TPH", "out", false},
      {{"--form", "classic", "--out=out", "--qu", "GUIDE.TPH"}, "GUIDE.TPH", "out", true},
      {{"-q", "GUIDE.TPH", "-o", "out"}, "GUIDE.TPH", "out", true},
      {{"-qi", "GUIDE.TPH"}, "GUIDE.TPH", "", true},
      {{"-q", "--", "-x.tph"}, "-x.tph", "", true},
  };
  for (const Row& row : rows) {
    const CommandLine line = ParseCommandLine(row.arguments);
    // This must be an ASSERT: the lines after it dereference `options`, which is empty when the
    // command line was refused.
    ASSERT_TRUE(line.options) << line.error;
    EXPECT_EQ(line.options->input, row.input);
    EXPECT_EQ(line.options->output.value_or(""), row.output);
    EXPECT_EQ(line.options->quiet, row.quiet);
  }
}

// Only the simple form of a language tag passes, in the case tags are written in: it goes into
// the pages' attributes and the JSON.
TEST(OptionMode, LanguageTags) {
  // Left is what is typed, right is what must come back: the language in small letters, a script
  // such as Latn with a capital first, a two-letter region in capitals.
  const std::vector<std::pair<std::string, std::string>> good = {
      {"de", "de"},           {"DE", "de"},
      {"gsw", "gsw"},         {"pt-br", "pt-BR"},
      {"es-419", "es-419"},   {"sr-latn-rs", "sr-Latn-RS"},
      {"de-1996", "de-1996"}, {"en-GB-oxendict", "en-GB-oxendict"},
  };
  // The replacement text "(refused)" matches no expected tag, so a refusal shows up as a plain
  // mismatch instead of an exception.
  for (const auto& [typed, tag] : good)
    EXPECT_EQ(LanguageTag(typed).value_or("(refused)"), tag) << typed;
  // These are near misses of the good tags: a language of one or four letters, an empty part
  // between, before or after dashes, a part of one letter, and a part of nine characters where the
  // eight of "oxendict" pass. The last two would carry a quote or a line end into an attribute.
  for (const std::string bad : {"", "d", "deut", "de_DE", "de-", "-de", "de--at", "de-a",
                                "de-abcdefghi", "1de", "d\xC3\xA9", "de at", "de\"", "de-at\n"})
    EXPECT_FALSE(LanguageTag(bad)) << bad;
  std::string longest = "de";
  // Grows the tag from 2 characters in steps of 3, eleven times, to exactly 35, which is accepted;
  // one character more makes 36 and is refused.
  while (longest.size() + 3 <= 35)
    longest += "-ab";
  EXPECT_TRUE(LanguageTag(longest));
  EXPECT_FALSE(LanguageTag(longest + "c"));
}

TEST(OptionMode, HelpAndVersionOnStandardOutput) {
  for (const std::string option : {"-h", "--help", "-V", "--version"}) {
    MemoryPlatform platform;
    const Finished run = Start(platform, {option});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The letter h tells the two kinds apart: it is in "-h" and "--help", which print the usage,
    // but not in "-V" and "--version", which print the name followed by a space.
    EXPECT_NE(
        run.out.find(option.find('h') != std::string::npos ? "Usage: helpforge" : "helpforge "),
        std::string::npos);
  }
}

TEST(OptionMode, UnreadableFilesSayWhy) {
  struct Row {
    tph::Bytes file;
    std::string message;
  };
  const std::vector<Row> rows = {
      {{}, "helpforge: cannot open 'GUIDE.TPH': No such file or directory\n"},
      {tph::ToBytes("plain text"), "helpforge: 'GUIDE.TPH' is not a help file (no signature)\n"},
      {HelpFileBuilder().Version(51).Build(),
       "helpforge: 'GUIDE.TPH': format version 51, expected 52\n"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    // The row without bytes stands for a file that does not exist, not for an empty one.
    if (!row.file.empty()) platform.AddFile("GUIDE.TPH", row.file);
    // The leading -f selects option mode; with the file name first, the run would be a classic one
    // with its messages on the console. The exit code is 1, apart from the 64 of a usage error.
    const Finished run = Start(platform, {"-f", "classic", "GUIDE.TPH"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, row.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(OptionMode, ClassicPagesWithoutTheClassicConsole) {
  MemoryPlatform classic;
  // The classic run is the reference: its pages go into a directory named after the title, Guide,
  // while the run below is sent to "out". The pages must be the same although the directories
  // differ.
  Convert(classic, Guide());
  MemoryPlatform modern;
  modern.AddFile("GUIDE.TPH", Guide());
  const Finished run = Start(modern, {"-f", "classic", "-o", "out", "GUIDE.TPH"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "");
  // The findings of the text shared by topics 0 and 2 are told once; the cut one too.
  EXPECT_EQ(run.err,
            "helpforge: GUIDE.TPH: unknown block type 9, passed over\n"
            "helpforge: GUIDE.TPH: topic 0x0000: byte 0 at 25, left out\n"
            "helpforge: GUIDE.TPH: topic 0x0001: text cut to 32767 bytes\n"
            "helpforge: wrote 4 files into 'out/'; open 'out/index.html'\n");
  // 0002.html is checked as well: it shares its text with 0000.html, and telling the findings once
  // must not cost it its page.
  for (const std::string page : {"0000.html", "0001.html", "0002.html", "index.html"}) {
    EXPECT_EQ(modern.FileText("out\\" + page), classic.FileText("Guide\\" + page)) << page;
  }

  // With -q both the findings and the summary disappear, although the file has several to tell.
  // Without -o the classic pages go into the directory of the title here too.
  MemoryPlatform quiet;
  quiet.AddFile("GUIDE.TPH", Guide());
  const Finished silent = Start(quiet, {"-q", "GUIDE.TPH"});
  EXPECT_EQ(silent.code, 0);
  EXPECT_EQ(silent.err, "");
  EXPECT_TRUE(quiet.HasFile("Guide\\index.html"));
}

// The classic pages in another code page: the references follow it, and a letter where code
// page 437 has a frame stays a letter; with code page 437 the pages are the classic run's.
TEST(OptionMode, ClassicPagesInTheCodePageGiven) {
  HelpFileBuilder builder;
  builder.Compression();
  builder.Context({TopicAt(0)});
  // Three bytes that show the difference: C4 is a frame in both code pages and becomes "-", D8 is
  // a frame in 437 but a letter in 850, and 9B is a different character in each.
  builder.AddTopic("\xC4\xD8\x9B");
  const tph::Bytes file = builder.Build();
  struct Row {
    std::string codePage;
    std::string text;
  };
  const std::vector<Row> rows = {{"CP437", "-=&#162;"}, {"cp850", "-&#207;&#248;"}};
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", file);
    EXPECT_EQ(Start(platform, {"-q", "--codepage", row.codePage, "-o", "out", "GUIDE.TPH"}).code,
              0);
    // The search includes the tags on both sides, so the text between them has to match as a whole
    // and not just in part.
    EXPECT_NE(platform.FileText("out\\0000.html").find("<pre>\r\n" + row.text + "</pre>"),
              std::string::npos)
        << row.codePage;
  }
}

// Where each export goes by default and with -o, and the summary that names it. A default name
// comes from the help file's name (GUIDE.TPH), never from its title (Guide), so that no help
// file chooses which file in the current directory it replaces. The JSON document is one file:
// no directory is made for it.
TEST(OptionMode, ExportsGoWhereTheSummarySays) {
  struct Row {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::string summary;
  };
  // `files` names only samples of the output; the number in the summary stands for the complete
  // count. Paths on the platform have backslashes, while the messages show slashes.
  const std::vector<Row> rows = {
      {{"-f", "markdown", "GUIDE.TPH"},
       {"GUIDE-md\\0000.md", "GUIDE-md\\index.md", "GUIDE-md\\contents.md"},
       "helpforge: wrote 5 files into 'GUIDE-md/'; open 'GUIDE-md/index.md'\n"},
      {{"-f", "markdown", "-o", "out", "GUIDE.TPH"},
       {"out\\0001.md", "out\\0002.md"},
       "helpforge: wrote 5 files into 'out/'; open 'out/index.md'\n"},
      {{"-f", "json", "GUIDE.TPH"},
       {"GUIDE.json"},
       "helpforge: wrote 3 topics as JSON into 'GUIDE.json'\n"},
      {{"-f", "site", "GUIDE.TPH"},
       {"GUIDE-site\\index.html"},
       "helpforge: wrote 11 files into 'GUIDE-site/'; open 'GUIDE-site/index.html'\n"},
      {{"-f", "classic", "GUIDE.TPH"},
       {"Guide\\index.html"},
       "helpforge: wrote 4 files into 'Guide/'; open 'Guide/index.html'\n"},
      {{"-f", "json", "-o", "sub\\x.json", "GUIDE.TPH"},
       {"sub\\x.json"},
       "helpforge: wrote 3 topics as JSON into 'sub/x.json'\n"},
  };
  for (const Row& row : rows) {
    MemoryPlatform platform;
    platform.AddFile("GUIDE.TPH", Guide());
    // Needed by the row that writes to "sub\\x.json", and present in every row, so the directory
    // count below includes it.
    platform.AddDirectory("sub");
    const Finished run = Start(platform, row.arguments);
    EXPECT_EQ(run.code, 0) << row.summary;
    EXPECT_EQ(run.out, "");
    // Cuts off the findings told before the summary. Without a summary, rfind gives npos and
    // substr throws, which fails the test as well.
    EXPECT_EQ(run.err.substr(run.err.rfind("helpforge: wrote")), row.summary);
    for (const std::string& file : row.files)
      EXPECT_TRUE(platform.HasFile(file)) << file;
    // Relies on each row beginning with -f and its format. JSON leaves "sub" as the only
    // directory; the other formats add exactly one, their output directory.
    const bool json = row.arguments[1] == "json";
    EXPECT_EQ(platform.Directories().size(), json ? 1u : 2u) << row.summary;
    // Nothing of the staging is left beside the output.
    for (const auto& [path, bytes] : platform.Files())
      EXPECT_EQ(path.find(".helpforge-"), std::string::npos) << path;
  }
}

// Where a run names its output: the file a run of `arguments` writes and what it shows there.
struct TitleShown {
  std::vector<std::string> arguments;
  std::string file;
  std::string shows;
};

// The file `file` as a run of `arguments` over `helpFiles` (by name) writes it.
std::string WrittenBy(const std::vector<std::pair<std::string, tph::Bytes>>& helpFiles,
                      const std::vector<std::string>& arguments, const std::string& file) {
  MemoryPlatform platform;
  for (const auto& [name, bytes] : helpFiles)
    platform.AddFile(name, bytes);
  EXPECT_EQ(Start(platform, arguments).code, 0) << file;
  return platform.FileText(file);
}

// --title names every output that has a title, in that output's own escaping.
TEST(OptionMode, TheTitleNamesTheSiteTheMarkdownAndTheJson) {
  const std::vector<TitleShown> rows = {
      {{"-f", "site"}, "GUIDE-site\\index.html", "<h1>Panels &amp; Fr\xC3\xA4mes</h1>"},
      {{"-f", "site"},
       "GUIDE-site\\index.html",
       "<title>Index \xE2\x80\x93 Panels &amp; Fr\xC3\xA4mes</title>"},
      {{"-f", "site"}, "GUIDE-site\\0000.html", "\xE2\x80\x93 Panels &amp; Fr\xC3\xA4mes</title>"},
      {{"-f", "site"}, "GUIDE-site\\search-data.js", "{\"title\": \"Panels & Fr\xC3\xA4mes\","},
      {{"-f", "markdown"}, "GUIDE-md\\index.md", "# Panels & Fr\xC3\xA4mes\n"},
      {{"-f", "markdown"}, "GUIDE-md\\contents.md", "# Panels & Fr\xC3\xA4mes\n"},
      {{"-f", "json"}, "GUIDE.json", "\"title\":\"Panels & Fr\xC3\xA4mes\","},
  };
  for (const TitleShown& row : rows) {
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"-q", "--title", "Panels & Fr\xC3\xA4mes", "GUIDE.TPH"});
    const std::string text = WrittenBy({{"GUIDE.TPH", Guide()}}, arguments, row.file);
    EXPECT_NE(text.find(row.shows), std::string::npos) << row.file << "\n" << text;
    // Nor does the help file's own title stand there in its place too.
    std::string own = row.shows;
    for (const std::string given : {"Panels &amp; Fr\xC3\xA4mes", "Panels & Fr\xC3\xA4mes"}) {
      if (const std::size_t at = own.find(given); at != std::string::npos)
        own.replace(at, given.size(), "Guide");
    }
    EXPECT_EQ(text.find(own), std::string::npos) << row.file;
  }
}

// A help file without a title (no tags) goes by its contents topic's heading wherever an output
// has a title, a shelf's entry too, except on the classic pages, which keep their file name.
TEST(OptionMode, AFileWithoutATitleGoesByItsContentsTopicsHeading) {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1)});
  file.Index({{"Contents", 1}, {"Paint", 0}});
  file.AddTopic("Paint\r\nPaints a panel.\r\nOn the screen.\r\n");
  file.AddTopic("The Panel Kit\r\nEvery part of the kit.\r\n\x02Paint\x02\r\n", {0});
  const tph::Bytes untitled = file.Build();
  const std::vector<TitleShown> rows = {
      {{"-f", "site"}, "KIT-site\\index.html", "<h1>The Panel Kit</h1>"},
      {{"-f", "site"}, "KIT-site\\0000.html", "<title>Paint \xE2\x80\x93 The Panel Kit</title>"},
      {{"-f", "site"}, "KIT-site\\search-data.js", "{\"title\": \"The Panel Kit\","},
      {{"-f", "site", "-o", "shelf", "OTHER.TPH"},
       "shelf\\index.html",
       "<a href=\"KIT-site/index.html\">The Panel Kit</a>"},
      {{"-f", "markdown"}, "KIT-md\\index.md", "# The Panel Kit\n"},
      {{"-f", "markdown"}, "KIT-md\\contents.md", "# The Panel Kit\n"},
      {{"-f", "json"}, "KIT.json", "\"title\":\"The Panel Kit\","},
      {{"-f", "classic"}, "KIT\\0000.html", "<title>KIT"},
  };
  for (const TitleShown& row : rows) {
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"-q", "KIT.TPH"});
    const std::string text =
        WrittenBy({{"KIT.TPH", untitled}, {"OTHER.TPH", untitled}}, arguments, row.file);
    EXPECT_NE(text.find(row.shows), std::string::npos) << row.file << "\n" << text;
  }
}

TEST(OptionMode, ProgressOnlyOnATerminal) {
  MemoryPlatform platform;
  platform.AddFile("GUIDE.TPH", Guide());
  platform.SetTerminal(Streams::Channel::Error, true);
  const Finished run = Start(platform, {"-f", "classic", "GUIDE.TPH"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("\rreading the tables"), std::string::npos);
}

TEST(OptionMode, OutputFailuresNameTheFileAndTheReason) {
  MemoryPlatform full;
  full.AddFile("GUIDE.TPH", Guide());
  // The rule is asked for each request and makes every write fail. The first number of the failure
  // becomes the exit code, the second is the errno that gives the message its reason; an empty
  // Failure lets the request through. The first page, 0000.html, is the one named.
  full.SetFailureRule([](const Request& request, std::size_t) -> Failure {
    return request.kind == RequestKind::Write ? Failure{39, ENOSPC} : Failure{};
  });
  const Finished run = Start(full, {"-q", "-o", "out", "GUIDE.TPH"});
  EXPECT_EQ(run.code, 39);
  EXPECT_EQ(run.err, "helpforge: cannot write 'out/0000.html': No space left on device\n");

  MemoryPlatform denied;
  denied.AddFile("GUIDE.TPH", Guide());
  // Here no write is refused, only the making of the directory, so the message names the directory
  // and not a page.
  denied.SetFailureRule([](const Request& request, std::size_t) -> Failure {
    return request.kind == RequestKind::CreateDirectory ? Failure{5, EACCES} : Failure{};
  });
  const Finished refused = Start(denied, {"-q", "-o", "out", "GUIDE.TPH"});
  EXPECT_EQ(refused.code, 5);
  EXPECT_EQ(refused.err, "helpforge: cannot create directory 'out': Permission denied\n");

  // Created before, it is no error.
  MemoryPlatform existing;
  existing.AddFile("GUIDE.TPH", Guide());
  existing.AddDirectory("out");
  EXPECT_EQ(Start(existing, {"-q", "-o", "out", "GUIDE.TPH"}).code, 0);
}

TEST(ClassicMode, AnOptionAfterTheFileNameIsNotedAndIgnored) {
  MemoryPlatform plain;
  Convert(plain, Guide());
  MemoryPlatform noted;
  noted.AddFile("GUIDE.TPH", Guide());
  // The file name comes first, so this is a classic run: "-f site" has no effect and the console
  // equals that of a run without it. The note goes to standard error and leaves the console
  // unchanged.
  const Finished run = Start(noted, {"GUIDE.TPH", "-f", "site"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, plain.ConsoleText());
  EXPECT_EQ(run.err,
            "helpforge: options go before the file name; '-f' and what follows the file name are "
            "ignored\n");
  // A file whose name begins with '-' is still a file; "-" alone is a name too.
  MemoryPlatform dash;
  // No file was added to this platform. A classic run reports the missing file on the console as a
  // signature not found, where option mode says on standard error that it cannot open it; the exit
  // code is 1 in both.
  const Finished alone = Start(dash, {"-"});
  EXPECT_EQ(alone.code, 1);
  EXPECT_NE(alone.out.find("Opening -... signature not found !"), std::string::npos);
}

}  // namespace
}  // namespace helpforge
