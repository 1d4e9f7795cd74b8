// What a conversion tells as it goes, told apart from the conversion itself: the classic
// console's transcript in classic mode, option mode's messages on standard error. Both modes
// run the one conversion (conversion.h) with their own presenter.
#pragma once

#include <cstdint>
#include <string>

#include "document/document.h"
#include "helpfile/block_readers.h"
#include "html/classic.h"

namespace helpforge {

class Presenter : public ReadObserver {
 public:
  virtual void Opening(const std::string& /*input*/) {}
  // The help file could not be opened. True when that was told and the run ends; false to
  // go on, so that the signature check that follows finds no signature.
  virtual bool CannotOpen(const std::string& input, int systemError) = 0;
  virtual void NoSignature(const std::string& input) = 0;
  // A read of the help file failed (option mode only looks).
  virtual void CannotRead(const std::string& /*input*/, int /*systemError*/) {}
  virtual void SignatureFound() {}
  virtual void WrongVersion(const std::string& input, std::uint8_t version) = 0;
  virtual void VersionAccepted(std::uint8_t /*version*/) {}
  virtual void ReadingTables() {}
  // The output directory was asked for (and may already have been there).
  virtual void WritingInto(const std::string& /*outputDir*/) {}
  // The system started fewer threads than the run would use, for `systemError`: it goes on
  // with `threads` of `wanted`, its own thread counted in both, and writes the same output.
  virtual void FewerThreads(unsigned /*threads*/, unsigned /*wanted*/, int /*systemError*/) {}
  // The topics as the writer reads them: the presenter may watch them, for warnings and
  // progress; the source returned lives as long as the presenter.
  virtual document::TopicSource& Watch(document::TopicSource& topics, std::size_t /*total*/) {
    return topics;
  }
  // Where the classic pages tell their progress; none in option mode.
  virtual html::ClassicWriteObserver* ClassicEvents() { return nullptr; }
};

}  // namespace helpforge
