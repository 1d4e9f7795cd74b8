// The classic run's pages: every topic page and then "index.html", written into the output
// directory through one text device, with events for the classic console's progress lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/document.h"
#include "fileio/textdevice.h"

namespace helpforge::html {

// What the page writer tells as it goes, for a console to show. The two starting events come
// just before their page is opened, so a console flushed there shows its line while the page
// is written. Every event does nothing unless overridden: the plain observer stays silent.
class ClassicWriteObserver {
 public:
  virtual ~ClassicWriteObserver() = default;

  // The page of `topic` is about to be opened; `contextCount` is the help file's number of
  // contexts, which the topic number is measured against.
  virtual void PageStarting(std::uint16_t /*topic*/, std::uint16_t /*contextCount*/) {}
  // A byte 0 at `position` in the topic text being written.
  virtual void NulByte(std::uint32_t /*position*/) {}
  virtual void TopicPagesDone() {}
  // "index.html" is about to be opened.
  virtual void IndexStarting() {}
  virtual void Done() {}
};

// `outputDir` ends in the program's separator. Returns the number of pages written. Asks
// `topics` for each topic only once its page is open, and ends the topics before the index
// page, which needs only the tables.
std::size_t WriteClassicPages(const document::HelpFile& file, document::TopicSource& topics,
                              std::string_view outputDir, TextDevice& page,
                              ClassicWriteObserver& observer);

// Whether an entry of that name and type is one the classic pages write.
bool WritesEntry(std::string_view name, bool directory);

}  // namespace helpforge::html
