// The JSON export's tables: the header, the index and the topics.
#include "json/tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json/json.h"
#include "support/text.h"
#include "writing/names.h"
#include "writing/shared.h"

namespace helpforge::json {

void WriteHeader(Stream& out, const document::HelpFile& file) {
  out.Open("{");
  out.Next();
  out.Key("version");
  out.Number(SchemaVersion);
  out.Next();
  out.Key("source");
  out.String(file.inputName);
  out.Next();
  out.Key("codePage");
  out.String(file.codePage->Name());
  out.Next();
  out.Key("contextCount");
  out.Number(file.ContextCount());
  out.Next();
  out.Key("tags");
  out.Open("[");
  for (const document::TagEntry& tag : file.tags) {
    out.Next();
    out.Raw("{\"topic\":");
    out.Number(tag.topic);
    out.Raw(",\"name\":");
    out.Bytes(tag.name);
    out.Raw("}");
  }
  out.Close("]");
}

void WriteIndex(Stream& out, const document::HelpFile& file, const document::Facts& facts) {
  const writing::TopicNames names(file, facts);
  const document::Index& index = file.index;
  out.Next();
  out.Key("index");
  out.Open("{");
  out.Next();
  out.Key("sections");
  out.Open("[");
  for (const document::IndexSection& section : index.sections) {
    out.Next();
    out.Raw("{\"letter\":");
    out.String(section.letter != 0 ? std::string(1, section.letter) : std::string());
    out.Raw(",\"anchor\":");
    out.String(writing::SectionAnchor(section));
    out.Raw(",\"firstGroup\":");
    out.Number(static_cast<std::uint32_t>(section.firstGroup));
    out.Raw(",\"groupCount\":");
    out.Number(static_cast<std::uint32_t>(section.groupCount));
    out.Raw("}");
  }
  out.Close("]");
  out.Next();
  out.Key("entries");
  out.Open("[");
  for (const document::IndexEntry& entry : index.entries) {
    out.Next();
    out.Raw("{\"keyword\":");
    out.Bytes(entry.keyword);
    out.Raw(",\"topic\":");
    out.Number(entry.topic);
    out.Raw("}");
  }
  out.Close("]");
  out.Next();
  out.Key("groups");
  out.Open("[");
  for (const document::IndexGroup& group : index.groups) {
    out.Next();
    out.Raw("{\"keyword\":");
    out.Bytes(index.entries[group.first].keyword);
    out.Raw(",\"firstEntry\":");
    out.Number(static_cast<std::uint32_t>(group.first));
    out.Raw(",\"targets\":");
    out.Open("[");
    const std::vector<std::string> members = writing::GroupNames(names, file, group);
    for (std::size_t m = 0; m < group.count; ++m) {
      const std::uint16_t topic = index.entries[group.first + m].topic;
      out.Next();
      out.Raw("{\"topic\":");
      out.Number(topic);
      out.Raw(file.HasText(topic) ? ",\"hasText\":true" : ",\"hasText\":false");
      out.Raw(",\"name\":");
      out.String(members[m]);
      out.Raw("}");
    }
    out.Close("]}");
  }
  out.Close("]");
  out.Close("}");
}

// Who links to each topic, as the texts whose links lead there: a text that many topics share
// is named once, so the list costs what the links cost, not topics times links. The texts are
// numbered as the facts number them: both count them in the order of the one reading.
void WriteTopics(Stream& out, const document::HelpFile& file, const document::Facts& facts,
                 const std::vector<bool>& cut) {
  const writing::KeywordsByTopic keywords(file.index, file.ContextCount());
  out.Next();
  out.Key("topics");
  out.Open("[");
  for (const std::uint16_t number : file.topics) {
    out.Next();
    out.Raw("{\"number\":");
    out.Number(number);
    out.Raw(",\"id\":\"");
    out.Raw(HexWord(number));
    out.Raw("\",\"keywords\":");
    out.Open("[");
    for (const std::size_t entry : keywords.Of(number)) {
      out.Next();
      out.Bytes(file.index.entries[entry].keyword);
    }
    out.Close("]");
    out.Raw(",\"heading\":");
    out.String(facts.HeadingOf(number).text);
    out.Raw(",\"name\":");
    const std::string* tag = file.FindTagName(number);
    if (tag != nullptr) {
      out.Bytes(*tag);
    } else {
      out.Raw("null");
    }
    const std::uint32_t text = facts.TextNumberOf(number);
    out.Raw(",\"text\":");
    out.Number(text);
    out.Raw(cut[text] ? ",\"cut\":true" : ",\"cut\":false");
    out.Raw(",\"linkedFrom\":");
    out.Open("[");
    for (const std::uint32_t linking : facts.TextsLinkingTo(number)) {
      out.Next();
      out.Number(linking);
    }
    out.Close("]}");
  }
  out.Close("]");
}

}  // namespace helpforge::json
