// Topics made from text in the test, parsed as the reader parses them, for the tests of what
// writers read from the document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "helpfile/topictext.h"

namespace helpforge::document {

inline Topic Parse(const std::string& text, const std::vector<std::uint16_t>& targets = {}) {
  Topic topic;
  ParseTopicText(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size(), targets, topic);
  return topic;
}

// Topics by number, each with its text and targets; offsets make topics share blocks.
class Source final : public TopicSource {
 public:
  void Add(std::uint16_t number, std::int32_t offset, const std::string& text,
           std::vector<std::uint16_t> targets = {}) {
    if (file.offsets.size() <= number) file.offsets.resize(number + 1, 0);
    file.offsets[number] = offset;
    texts[offset] = {text, std::move(targets)};
  }
  void Share(std::uint16_t number, std::uint16_t with) {
    if (file.offsets.size() <= number) file.offsets.resize(number + 1, 0);
    file.offsets[number] = file.offsets[with];
  }
  void Finish() {
    file.codePage = &CodePage::Cp437();
    file.NumberTexts();
  }
  const Topic& ReadTopic(std::uint16_t number) override {
    ++reads;
    const auto& [text, targets] = texts.at(file.offsets[number]);
    topic = Parse(text, targets);
    topic.number = number;
    topic.textNumber = file.TextNumberOf(number);
    return topic;
  }
  void EndOfTopics() override {}

  HelpFile file;
  std::map<std::int32_t, std::pair<std::string, std::vector<std::uint16_t>>> texts;
  Topic topic;
  int reads = 0;
};

}  // namespace helpforge::document
