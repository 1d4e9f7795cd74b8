// The help's own start (its contents and welcome topics) and the title it gives a help file that
// names itself nowhere else, over help files built for each way of finding them.
#include "writing/start_topics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"
#include "document/facts.h"
#include "helpfile/opened_document.h"

namespace helpforge::writing {
namespace {

struct TopicSpec {
  std::string heading;
  std::vector<std::uint16_t> links = {};
  bool placeholder = false;
};

// `count` topics that no rule names: "Topic 0", "Topic 1"...
std::vector<TopicSpec> Plain(std::size_t count) {
  std::vector<TopicSpec> topics;
  for (std::size_t t = 0; t < count; ++t)
    topics.push_back({"Topic " + std::to_string(t)});
  return topics;
}

// Each topic under its heading: two lines of text (one short line for a placeholder), then a
// line of one link for each of its links. A context entry of -1 after them is a topic without
// text, numbered `topics.size()`.
tph::Bytes Built(const std::vector<TopicSpec>& topics, std::vector<tph::IndexKeyword> index = {},
                 std::vector<tph::TagSpec> tags = {}) {
  tph::HelpFileBuilder file;
  file.Compression();
  std::vector<tph::ContextEntry> context;
  for (std::size_t t = 0; t < topics.size(); ++t)
    context.emplace_back(tph::TopicAt(t));
  context.emplace_back(-1);
  file.Context(context);
  file.Index(std::move(index));
  file.Tags(std::move(tags));
  for (const TopicSpec& topic : topics) {
    std::string text = topic.heading + "\r\n";
    text += topic.placeholder ? "Not yet written.\r\n"
                              : "The text of this topic runs on\r\nover two lines.\r\n";
    for (const std::uint16_t link : topic.links)
      text += " \x02Topic " + std::to_string(link) + "\x02\r\n";
    file.AddTopic(text, topic.links);
  }
  return file.Build();
}

std::vector<TopicSpec> With(std::vector<TopicSpec> topics,
                            std::initializer_list<std::pair<std::size_t, TopicSpec>> changes) {
  for (const auto& [at, topic] : changes)
    topics[at] = topic;
  return topics;
}

std::vector<std::uint16_t> Range(std::uint16_t from, std::uint16_t to) {
  std::vector<std::uint16_t> range;
  for (std::uint16_t t = from; t < to; ++t)
    range.push_back(t);
  return range;
}

struct Read {
  explicit Read(const tph::Bytes& bytes)
      : opened(bytes), facts(document::Facts::Compute(opened.file, opened.reader)) {}
  OpenedDocument opened;
  document::Facts facts;
};

TEST(StartTopics, NamedByTheirWordsElseTheContentsByItsLinks) {
  struct Row {
    std::string name;
    tph::Bytes file;
    std::optional<std::uint16_t> contents;
    std::optional<std::uint16_t> welcome;
  };
  const std::vector<Row> rows = {
      {"nothing names them", Built(Plain(10), {{"Write", 1}}), {}, {}},
      {"English keywords", Built(Plain(10), {{"Contents", 4}, {"Welcome", 2}, {"Write", 1}}), 4, 2},
      {"German headings, in any case, and one that begins with the words",
       Built(With(Plain(10), {{1, {"Willkommen bei der Crt-Hilfe"}}, {5, {"INHALTSVERZEICHNIS"}}})),
       5, 1},
      {"German keywords typed without their umlauts",
       Built(Plain(10), {{"Einfuehrung", 7}, {"Uebersicht", 3}}), 3, 7},
      {"a keyword before a heading",
       Built(With(Plain(10), {{1, {"Contents"}}}), {{"Table of contents", 6}}),
       6,
       {}},
      {"a whole heading before one that begins with the words",
       Built(With(
           Plain(10),
           {{2, {"Overview of the units"}}, {7, {"Overview"}}, {3, {"Introduction to objects"}}})),
       7, 3},
      {"the lowest topic of a way",
       Built(With(Plain(10), {{6, {"Contents"}}, {2, {"Inhalt"}}}),
             {{"Welcome", 8}, {"Welcome", 5}}),
       2, 5},
      {"whole words only, and the whole keyword",
       Built(With(Plain(10), {{1, {"Contentsfoo"}}, {2, {"Welcomed guests"}}}),
             {{"Contents of the Crt unit", 3}, {"Introductory notes", 4}}),
       {},
       {}},
      {"placeholders and topics without text are passed over",
       Built(With(Plain(10),
                  {{1, {"Contents", {}, true}}, {2, {"Topic 2", {}, true}}, {8, {"Inhalt"}}}),
             {{"Welcome", 2}, {"Welcome", 10}, {"Contents", 10}}),
       8,
       {}},
      {"by links alone", Built(With(Plain(12), {{2, {"Topic 2", Range(3, 12)}}})), 2, {}},
      {"the most links, the lower topic of a tie",
       Built(With(Plain(20), {{1, {"Topic 1", Range(2, 6)}},
                              {3, {"Topic 3", Range(10, 14)}},
                              {5, {"Topic 5", Range(6, 12)}},
                              {7, {"Topic 7", Range(13, 19)}}})),
       5,
       {}},
      {"fewer than three links", Built(With(Plain(10), {{0, {"Topic 0", {1, 2}}}})), {}, {}},
      {"a link to itself reaches nothing",
       Built(With(Plain(10), {{0, {"Topic 0", {0, 1, 2}}}})),
       {},
       {}},
      {"a tenth of the others, just",
       Built(With(Plain(41), {{0, {"Topic 0", Range(1, 5)}}})),
       0,
       {}},
      {"less than a tenth", Built(With(Plain(42), {{0, {"Topic 0", Range(1, 5)}}})), {}, {}},
      {"the last topic the links look at",
       Built(With(Plain(30), {{15, {"Topic 15", Range(0, 15)}}})),
       15,
       {}},
      {"one too late for the links",
       Built(With(Plain(30), {{16, {"Topic 16", Range(0, 16)}}})),
       {},
       {}},
      {"the welcome that lists the others is the contents too",
       Built(With(Plain(10), {{0, {"Welcome to the Panel Kit", Range(1, 10)}}})), 0, 0},
  };
  for (const Row& row : rows) {
    const Read read(row.file);
    ASSERT_TRUE(read.opened.opened) << row.name;
    const Start start = StartTopics(read.opened.file, read.facts);
    EXPECT_EQ(start.contents, row.contents) << row.name;
    EXPECT_EQ(start.welcome, row.welcome) << row.name;
  }
}

TEST(StartTopics, AFileWithoutATitleGoesByItsContentsTopicsHeading) {
  struct Row {
    std::string name;
    tph::Bytes file;
    std::string given;
    std::string title;
  };
  const std::vector<Row> rows = {
      {"the contents' heading", Built(With(Plain(5), {{2, {"The Panel Kit"}}}), {{"Contents", 2}}),
       "", "The Panel Kit"},
      {"the heading of a contents found by its links",
       Built(With(Plain(5), {{0, {"Panel Kit", Range(1, 5)}}})), "", "Panel Kit"},
      {"the file's own title first",
       Built(With(Plain(5), {{2, {"The Panel Kit"}}}), {{"Contents", 2}}, {{0, "Kit Guide"}}), "",
       "Kit Guide"},
      {"the run's title before all",
       Built(With(Plain(5), {{2, {"The Panel Kit"}}}), {{"Contents", 2}}), "Given", "Given"},
      {"a heading of the table's words names no help",
       Built(With(Plain(5), {{2, {"Table of Contents"}}})), "", "GUIDE"},
      {"a welcome names no help", Built(With(Plain(5), {{0, {"Welcome to the Panel Kit"}}})), "",
       "GUIDE"},
      {"no contents", Built(Plain(5)), "", "GUIDE"},
  };
  for (const Row& row : rows) {
    const Read read(row.file);
    ASSERT_TRUE(read.opened.opened) << row.name;
    const document::HelpFile& file = read.opened.file;
    EXPECT_EQ(TitleUtf8(file, row.given, read.facts, StartTopics(file, read.facts)), row.title)
        << row.name;
  }
}

TEST(StartTopics, OnlyStartWordsAreTheTableFoldedAndNothingBeside) {
  for (const StartWords& entry : StartTable)
    EXPECT_TRUE(OnlyStartWords(entry.words)) << entry.words;
  EXPECT_TRUE(OnlyStartWords("  TABLE of   contents "));
  EXPECT_TRUE(OnlyStartWords("Inhaltsuebersicht"));
  EXPECT_FALSE(OnlyStartWords("Contents of the Panel Kit"));
  EXPECT_FALSE(OnlyStartWords("The contents"));
  EXPECT_FALSE(OnlyStartWords(""));
}

}  // namespace
}  // namespace helpforge::writing
