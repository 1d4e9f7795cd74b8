#include "writing/written.h"

#include <optional>

#include "helpfile/opened_document.h"
#include "output/recording_sink.h"

namespace helpforge::written {
namespace {

// As the conversion has it: the facts first, or worked out in the pass that hands the writer
// each text, or none.
std::size_t Run(const Drive& drive, writing::Writer& writer, const document::HelpFile& file,
                document::TopicSource& topics) {
  switch (drive.order) {
    case writing::TopicOrder::Pages:
      break;
    case writing::TopicOrder::FactsFirst: {
      const document::Facts facts = document::Facts::Compute(file, topics);
      return writer.Write(topics, &facts);
    }
    case writing::TopicOrder::OnePass: {
      std::optional<document::Facts> facts;
      try {
        facts.emplace(document::Facts::Compute(
            file, topics, [&writer](const document::TextSeen& text) { writer.Text(text); },
            drive.reading));
      } catch (...) {
        writer.Settle();
        throw;
      }
      topics.EndOfTopics();
      return writer.Write(topics, &*facts);
    }
  }
  return writer.Write(topics, nullptr);
}

}  // namespace

Output Write(const std::vector<std::uint8_t>& bytes, const Drive& drive, const MakeWriter& make) {
  Output output;
  OpenedDocument opened(bytes, *drive.codePage, drive.inputName);
  output.opened = opened.opened;
  if (!opened.opened) return output;
  output::RecordingSink sink;
  const std::unique_ptr<writing::Writer> writer = make(opened.file, sink);
  output.counted = Run(drive, *writer, opened.file, opened.reader);
  output.files = std::move(sink.files);
  return output;
}

}  // namespace helpforge::written
