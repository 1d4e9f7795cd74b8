#include "driver/formats.h"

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
  explicit ClassicWriter(const WriterSetup& setup)
      : file_(setup.file),
        page_(setup.files),
        outputDir_(setup.outputDir),
        events_(setup.classicEvents != nullptr ? *setup.classicEvents : silent_) {}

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

constexpr std::array<Format, 4> Table = {{
    {"classic", Format::Shape::Directory, "", "index.html", html::classic_text::PageExtension,
     TopicOrder::Pages, Reading::Outlines, true, false, true, html::WritesEntry,
     [](const WriterSetup& setup) -> std::unique_ptr<writing::Writer> {
       return std::make_unique<ClassicWriter>(setup);
     }},
    {"site", Format::Shape::Directory, "-site", "index.html", site::PageExtension,
     TopicOrder::FactsFirst, Reading::Outlines, true, true, false, site::WritesEntry,
     [](const WriterSetup& setup) {
       const site::Options options{
           .layout = setup.layout, .language = setup.language, .shelf = setup.shelf};
       return site::MakeWriter(setup.file, setup.sink, options, setup.textsBehind);
     }},
    {"markdown", Format::Shape::Directory, "-md", "index.md", markdown::TopicExtension,
     TopicOrder::OnePass, Reading::Outlines, true, false, false, markdown::WritesEntry,
     [](const WriterSetup& setup) { return markdown::MakeWriter(setup.file, setup.sink); }},
    // The tokens are part of the document: its pass reads whole topics.
    {"json", Format::Shape::File, ".json", "", "", TopicOrder::OnePass, Reading::WholeTopics, false,
     true, false, [](std::string_view /*name*/, bool /*directory*/) { return false; },
     [](const WriterSetup& setup) {
       return json::MakeWriter(setup.file, setup.sink, {.language = setup.language},
                               setup.textsBehind);
     }},
}};

}  // namespace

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
