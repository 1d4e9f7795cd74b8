// Option mode's messages on standard error: errors, warnings, the progress line and the
// summary, and the presenter that tells a conversion through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "driver/presenter.h"
#include "fileio/platform.h"
#include "support/runstop.h"
#include "text/terminal.h"

namespace helpforge {

// Standard error, where option mode says everything but the output itself.
class Messages {
 public:
  Messages(Platform& platform, bool quiet) : platform_(platform), quiet_(quiet) {}

  void Error(std::string_view text) { Line(text); }
  void Warning(std::string_view text) {
    if (!quiet_) Line(text);
  }
  void Summary(std::string_view text) {
    if (!quiet_) Line(text);
  }
  // One line, rewritten in place: only where someone watches a terminal.
  void Progress(std::string_view text);
  void EndProgress();
  Platform& GetPlatform() { return platform_; }

 private:
  void Line(std::string_view text);

  Platform& platform_;
  bool quiet_;
  bool progressShown_ = false;
};

// The message of a stop: the failed operation, the file and the system's reason.
std::string StopMessage(Messages& messages, const RunStop& stop);

// The exit code of option mode when standard output is a pipe whose reader has gone: that of
// a program ended by SIGPIPE.
inline constexpr int BrokenPipeCode = 141;

// How option mode ends at a stop: its message, or none where the user ended the run (an
// interrupt, a pager or a `head` that stopped reading); returns the exit code.
int EndByStop(Platform& platform, Messages& messages, const RunStop& stop);

// A conversion told as option mode tells it: the rejections as errors that name the file, the
// reader's findings as warnings (each text's the first time it is read: topics that share a
// block, and writers that read a topic twice, give one warning), and a progress line.
class OptionPresenter final : public Presenter, private document::TopicSource {
 public:
  // `tableProgress` false for the lookup, which answers at once: a progress line would only
  // flash on its page.
  OptionPresenter(Messages& messages, std::string_view input, bool tableProgress)
      : messages_(messages), input_(text::Escaped(input)), tableProgress_(tableProgress) {}

  bool CannotOpen(const std::string& input, int systemError) override;
  void CannotRead(const std::string& input, int systemError) override;
  void NoSignature(const std::string& input) override;
  void WrongVersion(const std::string& input, std::uint8_t version) override;
  void ReadingTables() override {
    if (tableProgress_) messages_.Progress("reading the tables");
  }
  void UnknownBlock(std::uint8_t type) override;
  void FewerThreads(unsigned threads, unsigned wanted, int systemError) override;
  document::TopicSource& Watch(document::TopicSource& topics, std::size_t total) override {
    topics_ = &topics;
    total_ = total;
    return *this;
  }

 private:
  const document::Topic& ReadTopic(std::uint16_t number) override {
    return Told(topics_->ReadTopic(number), read_, "reading topic ");
  }
  // The pass over headings and links before the pages: told apart, so that a writer reading
  // every topic twice never shows more topics read than there are.
  const document::Topic& ReadTopicOutline(std::uint16_t number) override {
    return Told(topics_->ReadTopicOutline(number), outlined_, "looking through topic ");
  }
  void EndOfTopics() override { topics_->EndOfTopics(); }

  const document::Topic& Told(const document::Topic& topic, std::size_t& count,
                              std::string_view doing);
  void Diagnostics(const document::Topic& topic);

  Messages& messages_;
  std::string input_;
  bool tableProgress_;
  document::TopicSource* topics_ = nullptr;
  std::size_t total_ = 0;
  std::size_t read_ = 0;
  std::size_t outlined_ = 0;
  std::unordered_set<std::int32_t> reported_;
};

}  // namespace helpforge
