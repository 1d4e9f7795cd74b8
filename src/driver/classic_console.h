// The classic console's transcript of a conversion: the help file's checks, the block
// readers' summary lines and progress bars, and the output directory, byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "driver/presenter.h"
#include "fileio/console.h"

namespace helpforge {

class ClassicConsole final : public Presenter {
 public:
  explicit ClassicConsole(Console& console) : console_(console) {}

  void Opening(const std::string& input) override;
  // A file that cannot be opened is told as one without a signature.
  bool CannotOpen(const std::string& /*input*/, int /*systemError*/) override { return false; }
  void NoSignature(const std::string& input) override;
  void SignatureFound() override;
  void WrongVersion(const std::string& input, std::uint8_t version) override;
  void VersionAccepted(std::uint8_t version) override;
  void WritingInto(const std::string& outputDir) override;
  Console* ClassicProgress() override { return &console_; }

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
