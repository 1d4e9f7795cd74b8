#include "driver/conversion.h"

#include <cstdint>
#include <memory>

#include "driver/directory.h"
#include "helpfile/format.h"
#include "output/outputs.h"
#include "support/text.h"

namespace helpforge {
namespace {

// Where the output goes: standard output, one file, or a directory.
std::unique_ptr<output::Output> MakeOutput(Platform& platform, FileLayer& files,
                                           const Format& format, const std::string& target) {
  if (format.shape == Format::Shape::File && target == "-")
    return std::make_unique<output::ConsoleOutput>(platform);
  const auto shape = format.shape == Format::Shape::File
                         ? output::FileLayerOutput::Shape::SingleFile
                         : output::FileLayerOutput::Shape::Directory;
  return std::make_unique<output::FileLayerOutput>(files, target, shape);
}

// The whole file's facts come from here alone: before the first page for a writer that needs
// them then, or in the writer's own one pass over the texts.
std::size_t Drive(const Format& format, writing::Writer& writer, const document::HelpFile& file,
                  document::TopicSource& topics) {
  switch (format.order) {
    case writing::TopicOrder::Pages:
      break;
    case writing::TopicOrder::FactsFirst: {
      const document::Facts facts = document::Facts::Compute(file, topics);
      return writer.Write(topics, &facts);
    }
    case writing::TopicOrder::OnePass: {
      const document::Facts facts = document::Facts::Compute(
          file, topics, [&writer](const document::TextSeen& text) { writer.Text(text); },
          format.reading);
      topics.EndOfTopics();
      return writer.Write(topics, &facts);
    }
  }
  return writer.Write(topics, nullptr);
}

}  // namespace

Conversion::Conversion(Platform& platform, Presenter& presenter)
    : platform_(platform), presenter_(presenter), files_(platform), reader_(files_, presenter) {}

bool Conversion::Open(const std::string& input) {
  reader_.Open(input);
  presenter_.Opening(input);
  if (files_.FileError() != 0 && presenter_.CannotOpen(input, files_.SystemError())) return false;
  if (!reader_.SignatureMatches()) {
    presenter_.NoSignature(input);
    return false;
  }
  presenter_.SignatureFound();
  const std::uint8_t version = reader_.ReadVersion();
  if (version != FormatVersion) {
    presenter_.WrongVersion(input, version);
    return false;
  }
  presenter_.VersionAccepted(version);
  presenter_.ReadingTables();
  reader_.ReadTables();
  return true;
}

Conversion::Written Conversion::Write(const Format& format, const std::string& target,
                                      const CodePage& codePage) {
  DirectoryAttempt attempt;
  if (format.shape == Format::Shape::Directory) {
    // An existing directory is fine; any other failure shows at the first open.
    attempt = CreateOutputDirectory(files_, target);
    presenter_.WritingInto(target);
  }
  const document::HelpFile file = reader_.MakeDocument(codePage);
  if (format.wholeBlocks) reader_.ReadBlocksWhole();
  document::TopicSource& topics = presenter_.Watch(reader_, file.topics.size());
  const std::unique_ptr<output::Output> out = MakeOutput(platform_, files_, format, target);
  const std::unique_ptr<writing::Writer> writer =
      format.make({file, *out, files_, target, presenter_.ClassicEvents()});
  try {
    const std::size_t written = Drive(format, *writer, file, topics);
    out->Commit();
    return {written, file.topics.size()};
  } catch (const RunStop& stop) {
    out->Abort();
    const std::string firstFile =
        target + (file.topics.empty()
                      ? std::string(format.entryFile)
                      : HexWord(file.topics.front()) + std::string(format.topicExtension));
    attempt.Explain(stop, firstFile);
    throw;
  }
}

}  // namespace helpforge
