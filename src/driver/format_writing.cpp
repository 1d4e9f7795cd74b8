#include "driver/format_writing.h"

#include <optional>

namespace helpforge {

output::Sink& FormatWriting::BehindRendering(const WritingSetup& setup) {
  const WritingDestination& into = setup.destination;
  if (setup.threads.writers == 0) return into.sink;
  output::Sink* const second =
      setup.threads.writers > 1 && into.output != nullptr ? into.output->SecondWriter() : nullptr;
  return behind_.emplace(setup.threadStarter, into.sink, second);
}

FormatWriting::ByPath FormatWriting::OpenedByPath(const WritingSetup& setup, output::Sink& sink) {
  if (!setup.destination.pathsThroughSink) return {setup.files, setup.destination.outputDir};
  return {sinkFiles_.emplace(intoSink_.emplace(sink)), ""};
}

// The whole file's facts come from here alone: before the first page for a writer that needs
// them then, or in the writer's own one pass over the texts.
std::size_t FormatWriting::Write(const document::HelpFile& file, document::TopicSource& topics) {
  writing::Writer& writer = *writer_;
  switch (order_) {
    case writing::TopicOrder::Pages:
      break;
    case writing::TopicOrder::FactsFirst: {
      const document::Facts facts = document::Facts::Compute(file, topics);
      return writer.Write(topics, &facts);
    }
    case writing::TopicOrder::OnePass: {
      std::optional<document::Facts> computed;
      try {
        computed.emplace(document::Facts::Compute(
            file, topics, [&writer](const document::TextSeen& text) { writer.Text(text); },
            reading_));
      } catch (...) {
        // What the writer was handed before the stop comes first: its failure is told.
        writer.FinishAfterStop();
        throw;
      }
      const document::Facts& facts = *computed;
      topics.EndOfTopics();
      return writer.Write(topics, &facts);
    }
  }
  return writer.Write(topics, nullptr);
}

void FormatWriting::Finish() {
  // A writer's own thread ends with it, and the classic pages' device lets go of its files: no
  // more comes to the writing threads.
  writer_.reset();
  sinkFiles_.reset();
  intoSink_.reset();
  if (behind_) behind_->Finish();
}

}  // namespace helpforge
