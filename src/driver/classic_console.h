// The classic console's report of reading: the block readers' summary lines and progress bars
// of the original program, byte for byte.
#pragma once

#include "fileio/console.h"
#include "helpfile/block_readers.h"

namespace helpforge {

class ClassicConsole final : public ReadObserver {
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

 private:
  Console& console_;
};

}  // namespace helpforge
