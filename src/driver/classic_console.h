// The classic console: the help file's checks, the block readers' summary lines and progress
// bars while the help file is read, the output directory, and the writing bars and reports while
// the pages are written (`ClassicPageBars`), in HelpForge's classic format, byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "driver/presenter.h"
#include "fileio/console.h"
#include "html/classic.h"

namespace helpforge {

// The writing bars and reports while the pages are written: the classic pages' own events.
class ClassicPageBars final : public html::ClassicWriteObserver {
 public:
  explicit ClassicPageBars(Console& console) : console_(console) {}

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

class ClassicConsole final : public Presenter {
 public:
  explicit ClassicConsole(Console& console) : console_(console), pageBars_(console) {}

  void Opening(const std::string& input) override;
  // A file that cannot be opened is told as one without a signature.
  bool CannotOpen(const std::string& /*input*/, int /*systemError*/) override { return false; }
  void NoSignature(const std::string& input) override;
  void SignatureFound() override;
  void WrongVersion(const std::string& input, std::uint8_t version) override;
  void VersionAccepted(std::uint8_t version) override;
  void WritingInto(const std::string& outputDir) override;
  html::ClassicWriteObserver* ClassicEvents() override { return &pageBars_; }

  void ContextBlockFound(std::uint16_t count) override;
  void IndexBlockFound(std::uint16_t count) override;
  void TagsCounting(std::uint32_t done, std::uint32_t length) override;
  void TagsFound(std::size_t count) override;
  void TableProgress(std::size_t done, std::size_t total) override;
  void TableDone() override;
  void UnknownBlock(std::uint8_t type) override;
  void TextCut(std::uint16_t topic) override;

 private:
  Console& console_;
  ClassicPageBars pageBars_;
};

}  // namespace helpforge
