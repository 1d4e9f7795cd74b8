#include "driver/classic_console.h"

#include <string>

#include "html/classic_text.h"
#include "support/text.h"

namespace helpforge {
namespace {

namespace ct = html::classic_text;

// Every bar but the counting pass of the IndexTagsBlock is this wide.
constexpr std::uint8_t BarWidth = 49;
constexpr std::uint8_t CountingBarWidth = 9;
// The size of one table entry as the summary lines count it: a fixed figure of the classic
// format, not what this program holds in memory.
constexpr std::uint32_t EntryBytes = 39;

// `filled` must not exceed `width`: the difference is cut to eight bits, so 50 of 49 would ask for
// 255 blanks.
void WriteProgress(Console& console, std::string_view label, std::uint8_t filled,
                   std::uint8_t width) {
  console.Write({label, FillString(filled, '.'),
                 FillString(static_cast<std::uint8_t>(width - filled), ' '), ct::ReadingBarClose});
}

}  // namespace

// No line end is added, so the verdict on the signature, which `Conversion::Open` tells next,
// follows directly.
void ClassicConsole::Opening(const std::string& input) {
  console_.Write({ct::Opening, input, ct::OpeningEnd});
}

void ClassicConsole::NoSignature(const std::string& /*input*/) {
  console_.WriteLn({ct::SignatureNotFound});
}

void ClassicConsole::SignatureFound() {
  console_.WriteLn({ct::SignatureFound});
}

void ClassicConsole::WrongVersion(const std::string& /*input*/, std::uint8_t /*version*/) {
  console_.WriteLn({ct::WrongVersion});
}

void ClassicConsole::VersionAccepted(std::uint8_t version) {
  console_.WriteLn({ct::FormatVersion, std::to_string(version)});
}

void ClassicConsole::WritingInto(const std::string& outputDir) {
  console_.WriteLn({ct::CreatingDirectory, outputDir});
  console_.WriteLn({ct::ContextPagesGeneration});
}

void ClassicConsole::ContextBlockFound(std::uint16_t count) {
  console_.WriteLn({ct::ContextBlock, std::to_string(count), ct::PagesFound});
}

// The product is computed in 32 bits and fits its seven columns for every count: 65535 entries
// give 2555865 bytes.
void ClassicConsole::IndexBlockFound(std::uint16_t count) {
  console_.WriteLn({ct::IndexBlock, RightAligned(count, 6), ct::Items,
                    RightAligned(count * EntryBytes, 7), ct::BytesNeeded});
}

void ClassicConsole::TagsCounting(std::uint32_t done, std::uint32_t length) {
  WriteProgress(console_, ct::TagsBarOpen, BarFill(done, length, CountingBarWidth + 1),
                CountingBarWidth);
}

void ClassicConsole::TagsFound(std::size_t count) {
  console_.WriteLn({ct::TagsBarFull, std::to_string(count), ct::TagsFound,
                    RightAligned(static_cast<std::uint32_t>(count) * EntryBytes, 7),
                    ct::BytesNeeded});
}

void ClassicConsole::TableProgress(std::size_t done, std::size_t total) {
  WriteProgress(console_, ct::ReadingBarOpen,
                BarFill(static_cast<double>(done), static_cast<double>(total), BarWidth + 1),
                BarWidth);
}

void ClassicConsole::TableDone() {
  console_.WriteLn();
}

void ClassicConsole::UnknownBlock(std::uint8_t type) {
  console_.WriteLn({ct::UnknownBlockType, std::to_string(type)});
}

void ClassicConsole::TextCut(std::uint16_t /*topic*/) {
  console_.WriteLn({ct::LineBreak, ct::TextCut});
}

void ClassicPageBars::PageStarting(std::uint16_t topic, std::uint16_t contextCount) {
  const std::uint8_t dots = BarFill(topic, contextCount, BarWidth + 1);
  console_.Write({ct::WritingBarOpen, FillString(dots, '.'),
                  FillString(static_cast<std::uint8_t>(BarWidth - dots), ' '), ct::WritingBarClose,
                  HexWord(topic), ct::BarReturn});
  console_.Flush();
}

void ClassicPageBars::NulByte(std::uint32_t position) {
  console_.WriteLn({ct::LineBreak, ct::NulFoundAt, std::to_string(position)});
}

void ClassicPageBars::TopicPagesDone() {
  console_.WriteLn();
}

void ClassicPageBars::IndexStarting() {
  console_.Write({ct::IndexGeneration});
  console_.Flush();
}

void ClassicPageBars::Done() {
  console_.WriteLn({ct::Done});
}

}  // namespace helpforge
