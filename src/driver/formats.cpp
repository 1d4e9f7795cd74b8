#include "driver/formats.h"

#include <algorithm>
#include <array>

#include "fileio/textdevice.h"
#include "html/classic.h"
#include "html/classic_text.h"
#include "json/json.h"
#include "markdown/markdown.h"
#include "site/site.h"

namespace helpforge {
namespace {

using writing::TopicOrder;
using Reading = document::TopicReading;

// The classic pages through their own text device, which opens its files by path through the
// file layer: the classic format's request pattern belongs to that device. In option mode that
// layer carries the device's requests into the sink.
class ClassicWriter final : public writing::Writer {
 public:
  ClassicWriter(const document::HelpFile& file, FormatWriting::ByPath files,
                html::ClassicWriteObserver* events)
      : file_(file),
        page_(files.files),
        outputDir_(files.outputDir),
        events_(events != nullptr ? *events : silent_) {}

  std::size_t Write(document::TopicSource& topics, const document::Facts* /*facts*/) override {
    return html::WriteClassicPages(file_, topics, outputDir_, page_, events_);
  }

 private:
  const document::HelpFile& file_;
  TextDevice page_;
  std::string_view outputDir_;
  html::ClassicWriteObserver silent_;  // option mode's pages are written without a word
  html::ClassicWriteObserver& events_;
};

std::unique_ptr<FormatWriting> ClassicWriting(const WritingSetup& setup) {
  auto writing = std::make_unique<FormatWriting>(TopicOrder::Pages, Reading::Outlines);
  output::Sink& sink = writing->BehindRendering(setup);
  writing->Use(std::make_unique<ClassicWriter>(setup.file, writing->OpenedByPath(setup, sink),
                                               setup.classicEvents));
  return writing;
}

std::unique_ptr<FormatWriting> SiteWriting(const WritingSetup& setup) {
  auto writing = std::make_unique<FormatWriting>(TopicOrder::FactsFirst, Reading::Outlines);
  output::Sink& sink = writing->BehindRendering(setup);
  const site::Options options{.layout = setup.choices.layout,
                              .language = setup.choices.language,
                              .title = setup.choices.title,
                              .shelf = setup.destination.shelf};
  writing->Use(site::MakeWriter(setup.file, sink, options, setup.BehindReading()));
  return writing;
}

std::unique_ptr<FormatWriting> MarkdownWriting(const WritingSetup& setup) {
  auto writing = std::make_unique<FormatWriting>(TopicOrder::OnePass, Reading::Outlines);
  writing->Use(markdown::MakeWriter(setup.file, writing->BehindRendering(setup),
                                    {.title = setup.choices.title}));
  return writing;
}

// One file, written as its pass goes: nothing for writing threads to take over. The tokens are
// part of the document: its pass reads whole topics.
std::unique_ptr<FormatWriting> JsonWriting(const WritingSetup& setup) {
  auto writing = std::make_unique<FormatWriting>(TopicOrder::OnePass, Reading::WholeTopics);
  writing->Use(json::MakeWriter(setup.file, setup.destination.sink,
                                {.language = setup.choices.language, .title = setup.choices.title},
                                setup.BehindReading()));
  return writing;
}

constexpr std::array<Format, 4> Table = {{
    {.name = "classic",
     .shape = Format::Shape::Directory,
     .defaultSuffix = "",
     .entryFile = "index.html",
     .topicExtension = html::classic_text::PageExtension,
     .writesEntry = html::WritesEntry,
     .threads = {.writesBehind = true},
     .build = ClassicWriting},
    {.name = "site",
     .shape = Format::Shape::Directory,
     .defaultSuffix = "-site",
     .entryFile = "index.html",
     .topicExtension = site::PageExtension,
     .writesEntry = site::WritesEntry,
     .threads = {.writesBehind = true, .behindReading = 1},
     .build = SiteWriting},
    {.name = "markdown",
     .shape = Format::Shape::Directory,
     .defaultSuffix = "-md",
     .entryFile = "index.md",
     .topicExtension = markdown::TopicExtension,
     .writesEntry = markdown::WritesEntry,
     .threads = {.writesBehind = true},
     .build = MarkdownWriting},
    {.name = "json",
     .shape = Format::Shape::File,
     .defaultSuffix = ".json",
     .entryFile = "",
     .topicExtension = "",
     .writesEntry = [](std::string_view /*name*/, bool /*directory*/) { return false; },
     .threads = {.behindReading = 1},
     .build = JsonWriting},
}};

}  // namespace

WritingThreads Format::ThreadsAt(std::uint32_t jobs) const {
  WritingThreads given;
  // A third writing thread would only wait for the directory's lock.
  if (threads.writesBehind) given.writers = std::min(jobs - 1, std::uint32_t{2});
  given.behindReading = std::min(jobs - 1 - given.writers, threads.behindReading);
  return given;
}

const Format& ClassicFormat() {
  return Table.front();
}

const Format& SiteFormat() {
  return Table[1];
}

const Format* FindFormat(std::string_view name) {
  for (const Format& format : Table) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace helpforge
