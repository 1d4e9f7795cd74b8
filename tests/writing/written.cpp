#include "writing/written.h"

#include <utility>

#include "helpfile/opened_document.h"
#include "output/recording_sink.h"

namespace helpforge::written {
namespace {

// As the conversion has it: the facts first, or worked out in the pass that hands the writer
// each text, or none. No writer here writes behind the pass, so none has anything to settle.
std::size_t Run(const Drive& drive, writing::Writer& writer, const document::HelpFile& file,
                document::TopicSource& topics) {
  if (drive.order == writing::TopicOrder::Pages) return writer.Write(topics, nullptr);
  if (drive.order == writing::TopicOrder::FactsFirst) {
    const document::Facts facts = document::Facts::Compute(file, topics);
    return writer.Write(topics, &facts);
  }
  const document::Facts facts = document::Facts::Compute(
      file, topics, [&writer](const document::TextSeen& text) { writer.Text(text); },
      drive.reading);
  topics.EndOfTopics();
  return writer.Write(topics, &facts);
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
