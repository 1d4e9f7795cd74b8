// The classic console: the block readers' summary lines and progress bars while the help file
// is read, and the writing bars and reports while the pages are written, in HelpForge's classic
// format, byte for byte.
#pragma once

#include "fileio/console.h"
#include "helpfile/readers.h"
#include "html/classic.h"

namespace helpforge {

class ClassicConsole final : public ReadObserver, public ClassicWriteObserver {
 public:
  explicit ClassicConsole(Console& console) : console_(console) {}

  void ContextBlockFound(std::uint16_t count) override;
  void IndexBlockFound(std::uint16_t count) override;
  void TagsCounting(std::uint32_t done, std::uint32_t length) override;
  void TagsFound(std::size_t count) override;
  void TableProgress(std::size_t done, std::size_t total) override;
  void TableDone() override;
  void UnknownBlock(std::uint8_t type) override;
  void TextCut(std::uint16_t topic) override;

  // The console is flushed before each page opens, so that a terminal shows each bar while
  // its page is written.
  void PageStarting(std::uint16_t topic, std::uint16_t contextCount) override;
  void NulByte(std::uint32_t position) override;
  void TopicPagesDone() override;
  void IndexStarting() override;
  void Done() override;

 private:
  Console& console_;
};

}  // namespace helpforge
