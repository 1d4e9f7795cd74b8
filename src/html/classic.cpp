#include "html/classic.h"

#include <string>

#include "html/classic_text.h"
#include "html/indexpage.h"
#include "html/topicpage.h"
#include "support/text.h"

namespace helpforge::html {
namespace {

namespace ct = classic_text;

void OpenPage(TextDevice& page, std::string_view outputDir, std::string_view fileName) {
  AssignDevice(page, std::string(outputDir) + std::string(fileName));
  OpenForWriting(page);
}

}  // namespace

std::size_t WriteClassicPages(const document::HelpFile& file, document::TopicSource& topics,
                              std::string_view outputDir, TextDevice& page,
                              ClassicWriteObserver& observer) {
  const PageCharacters characters(*file.codePage);
  std::size_t pages = 0;
  const std::uint16_t count = file.ContextCount();
  for (const std::uint16_t topic : file.topics) {
    observer.PageStarting(topic, count);
    OpenPage(page, outputDir, TopicFileName(topic, ct::PageExtension));
    WriteTopicPage(page, file, characters, topics.ReadTopic(topic), observer);
    Close(page);
    ++pages;
  }
  observer.TopicPagesDone();
  topics.EndOfTopics();
  observer.IndexStarting();
  OpenPage(page, outputDir, ct::IndexFileName);
  WriteIndexPage(page, file, characters);
  Close(page);
  observer.Done();
  return pages + 1;
}

bool WritesEntry(std::string_view name, bool directory) {
  return !directory && (name == ct::IndexFileName || IsTopicFileName(name, ct::PageExtension));
}

}  // namespace helpforge::html
