#include "markdown/markdown.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "codepage/codepage.h"
#include "document/structure.h"
#include "markdown/blocks.h"
#include "markdown/escape.h"
#include "support/text.h"
#include "writing/names.h"
#include "writing/shared.h"
#include "writing/start_topics.h"

namespace helpforge::markdown {
namespace {

constexpr std::string_view IndexFile = "index.md";
constexpr std::string_view ContentsFile = "contents.md";

using writing::LinkKind;

void AppendLinkItem(std::string& out, std::string_view indent, std::string_view utf8, LinkKind kind,
                    std::uint16_t target) {
  Line line = TextLine(utf8);
  line.marks.push_back({0, MarkKind::LinkOpen, kind, target});
  // Marks count decoded characters, not UTF-8 bytes: for "é", two bytes long, the closing mark
  // stands at 1, just past the last character.
  line.marks.push_back({line.text.size(), MarkKind::LinkClose, kind, target});
  out += indent;
  out += "- ";
  AppendRunning(out, line, false);
  out += '\n';
}

void WriteIndex(const document::HelpFile& file, const writing::TopicNames& names,
                const std::string& title, output::File& index) {
  index.Open(IndexFile);
  std::string& out = index.Buffer();
  const CodePage& codePage = *file.codePage;
  AppendHeading(out, "#", title);
  out += "\n[Contents](contents.md)\n";
  const document::Index& entries = file.index;
  const std::vector<std::string> told = writing::KeywordDistinctions(names, file);
  for (const document::IndexSection& section : entries.sections) {
    out += '\n';
    AppendHeading(out, "##", section.letter != 0 ? std::string(1, section.letter) : "#");
    out += '\n';
    for (std::size_t g = section.firstGroup; g < section.firstGroup + section.groupCount; ++g) {
      const document::IndexGroup& group = entries.groups[g];
      const std::string keyword =
          codePage.ToUtf8(document::ShownKeyword(entries.entries[group.first].keyword));
      if (!group.IsGroup()) {
        const std::uint16_t topic = entries.entries[group.first].topic;
        AppendLinkItem(out, "", writing::WithDistinction(keyword, told[g]),
                       writing::LinkKindOf(file, topic), topic);
        index.FlushIfFull();
        continue;
      }
      out += "- ";
      AppendRunning(out, TextLine(keyword), false);
      out += '\n';
      const std::vector<std::string> members = writing::GroupNames(names, file, group);
      for (std::size_t m = 0; m < group.count; ++m) {
        const std::uint16_t topic = entries.entries[group.first + m].topic;
        AppendLinkItem(out, "  ", members[m], writing::LinkKindOf(file, topic), topic);
      }
      index.FlushIfFull();
    }
  }
  index.Close();
}

void WriteContents(const document::HelpFile& file, const writing::TopicNames& names,
                   const std::string& title, output::File& contents) {
  contents.Open(ContentsFile);
  std::string& out = contents.Buffer();
  AppendHeading(out, "#", title);
  out += "\n[Index](index.md)\n\n";
  const std::vector<std::string> shown = names.Names(file.topics);
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    AppendLinkItem(out, "", shown[t], LinkKind::Page, file.topics[t]);
    contents.FlushIfFull();
  }
  contents.Close();
}

// Each text's files are written as the facts pass reads it; code is shown as its exact text, so
// nothing here needs the highlighter's tokens.
class MarkdownWriter final : public writing::Writer {
 public:
  MarkdownWriter(const document::HelpFile& file, output::Sink& sink, const Options& options)
      : file_(file), out_(sink), title_(options.title) {}

  void Text(const document::TextSeen& text) override {
    const TopicMarkdown rendered = RenderTopic(file_, text.topic, text.structure);
    for (const std::uint16_t number : text.topics) {
      out_.Open(TopicFileName(number, TopicExtension));
      if (rendered.heading.empty()) {
        AppendHeading(out_.Buffer(), "#", writing::TopicName(file_, text.heading, number));
      } else {
        out_.Add(rendered.heading);
      }
      out_.Add(rendered.body);
      out_.Close();
    }
  }

  std::size_t Write(document::TopicSource& /*topics*/, const document::Facts* facts) override {
    const writing::TopicNames names(file_, *facts);
    const std::string title =
        writing::TitleUtf8(file_, title_, *facts, writing::StartTopics(file_, *facts));
    WriteIndex(file_, names, title, out_);
    WriteContents(file_, names, title, out_);
    return out_.FilesWritten();
  }

 private:
  const document::HelpFile& file_;
  output::File out_;
  std::string title_;  // as the run gives it; empty for none
};

}  // namespace

std::unique_ptr<writing::Writer> MakeWriter(const document::HelpFile& file, output::Sink& sink,
                                            const Options& options) {
  return std::make_unique<MarkdownWriter>(file, sink, options);
}

bool WritesEntry(std::string_view name, bool directory) {
  return !directory &&
         (name == IndexFile || name == ContentsFile || IsTopicFileName(name, TopicExtension));
}

}  // namespace helpforge::markdown
