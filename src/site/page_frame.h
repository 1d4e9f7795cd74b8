// What every file and page of the site shares: the output file that collects a page and hands
// it to the file layer in large writes, the facts of the whole site worked out once, and the
// frame of every page (head, header with the search box, footer).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "codepage/codepage.h"
#include "document/document.h"
#include "document/facts.h"
#include "fileio/fileops.h"

namespace helpforge::site {

// One output file at a time: open, add, close. What is added collects in a buffer that goes out
// as one write whenever it passes `FlushSize`, so a page costs an open, a write or a few and a
// close whatever its shape, and memory stays at one buffer. A failed request is a `RunStop`
// with the layer's DOS number and the system's reason, naming the file.
class OutputFile {
 public:
  static constexpr std::size_t FlushSize = std::size_t{32} * 1024;

  OutputFile(FileLayer& files, std::string_view outputDir);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // `name` is fixed or made of a topic number: never text from the help file, so that no file
  // lands outside the output directory.
  void Open(std::string_view name);
  void Add(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= FlushSize) Flush();
  }
  void Add(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
      buffer_.append(piece);
    if (buffer_.size() >= FlushSize) Flush();
  }
  // For writers that build text in place; `Add` flushes when the buffer is full.
  std::string& Buffer() { return buffer_; }
  void Flush();
  void Close();
  std::size_t FilesWritten() const { return written_; }

 private:
  [[noreturn]] void Stop(std::string_view operation, std::uint16_t code, int systemError) const;

  FileLayer& files_;
  std::string outputDir_;
  std::string name_;
  Handle handle_ = NoHandle;
  std::string buffer_;
  std::size_t written_ = 0;
};

// Help-file bytes as the site writes them: each byte's character through the file's code page,
// as HTML text (with '&', '<' and '>' as entities; CR gives nothing, the site's line ends being
// LF) or as plain UTF-8 for the search data. Worked out once per run as tables of 256 entries;
// runs of bytes that stand for themselves (most of any text) are copied whole.
class SiteText {
 public:
  static constexpr std::size_t SearchWordLength = 64;

  explicit SiteText(const CodePage& codePage);
  std::string_view Html(std::uint8_t byte) const {
    return std::string_view(html_[byte].chars.data(), html_[byte].length);
  }
  void AppendHtml(std::string& out, std::string_view bytes) const;
  std::string Html(std::string_view bytes) const;
  // The same text for the search data: plain UTF-8 (the JSON writer escapes it), where a run
  // of white space and frame characters (box drawing, blocks, shapes) is one space, so that
  // snippets read as prose and diagrams add no words. A word is kept to its first
  // `SearchWordLength` characters: no one searches for more, and a run of one letter that a
  // few bits of the file repeat thousands of times then costs the search data little.
  void AppendSearchText(std::string& out, std::string_view bytes) const;

 private:
  struct Text {
    std::array<char, 8> chars{};
    std::uint8_t length = 0;
  };
  enum class Kind : std::uint8_t { Nothing, Blank, Itself, Other };
  std::array<Text, 256> html_{};
  std::array<Text, 256> plain_{};
  std::array<Kind, 256> htmlKind_{};    // Itself, or another text in `html_`
  std::array<Kind, 256> searchKind_{};  // any of the four, for the search text
};

// The whole site's shared facts and texts.
struct SiteContext {
  SiteContext(const document::HelpFile& helpFile, const document::Facts& topicFacts);

  const document::HelpFile& file;
  const document::Facts& facts;
  const CodePage& codePage;
  SiteText text;
  std::string titleHtml;       // the help file's title as HTML text
  std::string titleAttribute;  // and as an attribute value
};

// A topic's name where a page lists it or heads it: its heading, else its tag's name, else
// "Topic 0x001A" (UTF-8).
std::string TopicName(const SiteContext& site, std::uint16_t topic);

// A topic's page, "001A.html": the classic pages' names, so links and bookmarks carry over.
std::string PageName(std::uint16_t topic);

// From the doctype to the opening of <main>; `pageTitleHtml` is the first part of the <title>
// (escaped already), before the help file's title.
void WritePageStart(OutputFile& out, const SiteContext& site, std::string_view pageTitleHtml);
// From the end of <main> to the end of the document.
void WritePageEnd(OutputFile& out);

// The site's own fixed names.
inline constexpr std::string_view IndexPage = "index.html";
inline constexpr std::string_view ContentsPage = "contents.html";
inline constexpr std::string_view SearchPage = "search.html";
inline constexpr std::string_view SearchDataFile = "search-data.js";

// A topic's page. Where `searchText` is given, the topic's text goes there too, as the search
// data wants it, from the same walk.
void WriteTopicPage(OutputFile& out, const SiteContext& site, const document::Topic& topic,
                    std::string* searchText);

// The start page: the keyword index in the file's order, with its letter bar.
void WriteIndexPage(OutputFile& out, const SiteContext& site);

}  // namespace helpforge::site
