#include "html/classic.h"

#include <string>

#include "html/indexpage.h"
#include "html/topicpage.h"
#include "support/text.h"

namespace helpforge {
namespace {

// Flushing the console first lets a terminal show each progress line as its page is written.
void OpenPage(TextDevice& page, Console* console, std::string_view outputDir,
              std::string_view fileName) {
  if (console != nullptr) console->Flush();
  AssignDevice(page, std::string(outputDir) + std::string(fileName));
  OpenForWriting(page);
}

}  // namespace

std::size_t WriteClassicPages(const document::HelpFile& file, document::TopicSource& topics,
                              std::string_view outputDir, TextDevice& page, Console* console) {
  const PageCharacters characters(*file.codePage);
  std::size_t pages = 0;
  const std::uint16_t count = file.ContextCount();
  for (const std::uint16_t topic : file.topics) {
    if (console != nullptr) {
      const std::uint8_t dots = BarFill(topic, count, 50);
      console->Write({" writing [", FillString(dots, '.'), FillString(49 - dots, ' '), "] ",
                      HexWord(topic), "\r"});
    }
    OpenPage(page, console, outputDir, HexWord(topic) + ".html");
    WriteTopicPage(page, file, characters, topics.ReadTopic(topic), console);
    Close(page);
    ++pages;
  }
  if (console != nullptr) console->WriteLn();
  topics.EndOfTopics();
  if (console != nullptr) console->Write({"Index generation..."});
  OpenPage(page, console, outputDir, "index.html");
  WriteIndexPage(page, file, characters);
  Close(page);
  if (console != nullptr) console->WriteLn({" done."});
  return pages + 1;
}

}  // namespace helpforge
