#include "driver/classic_console.h"

#include <string>

#include "support/text.h"

namespace helpforge {
namespace {

// Every bar but the counting pass of the IndexTagsBlock is this wide.
constexpr std::uint8_t BarWidth = 49;
constexpr std::uint8_t CountingBarWidth = 9;
// The size of one table entry in the original's memory, which its summary lines report.
constexpr std::uint32_t EntryBytes = 39;

void WriteProgress(Console& console, std::string_view label, std::uint8_t filled,
                   std::uint8_t width) {
  console.Write({label, FillString(filled, '.'),
                 FillString(static_cast<std::uint8_t>(width - filled), ' '), "]\r"});
}

}  // namespace

void ClassicConsole::Opening(const std::string& input) {
  console_.Write({"Opening ", input, "... "});
}

void ClassicConsole::NoSignature(const std::string& /*input*/) {
  console_.WriteLn({"signature not found !"});
}

void ClassicConsole::SignatureFound() {
  console_.WriteLn({"ok"});
}

void ClassicConsole::WrongVersion(const std::string& /*input*/, std::uint8_t /*version*/) {
  console_.WriteLn({"Wrong version number !"});
}

void ClassicConsole::VersionAccepted(std::uint8_t version) {
  console_.WriteLn({"Format version ", std::to_string(version)});
}

void ClassicConsole::WritingInto(const std::string& outputDir) {
  console_.WriteLn({"Creating directory ", outputDir});
  console_.WriteLn({"Context pages generation"});
}

void ClassicConsole::ContextBlockFound(std::uint16_t count) {
  console_.WriteLn({"Context block: ", std::to_string(count), " pages found"});
}

void ClassicConsole::IndexBlockFound(std::uint16_t count) {
  console_.WriteLn({"Index block: ", RightAligned(count, 6), " items ",
                    RightAligned(count * EntryBytes, 7), " bytes needed"});
}

void ClassicConsole::TagsCounting(std::uint32_t done, std::uint32_t length) {
  WriteProgress(console_, "IndexTags block [", BarFill(done, length, CountingBarWidth + 1),
                CountingBarWidth);
}

void ClassicConsole::TagsFound(std::size_t count) {
  console_.WriteLn({"IndexTags block [..........] ", std::to_string(count), " tags found ",
                    RightAligned(static_cast<std::uint32_t>(count) * EntryBytes, 7),
                    " bytes needed"});
}

void ClassicConsole::TableProgress(std::size_t done, std::size_t total) {
  WriteProgress(console_, " reading [",
                BarFill(static_cast<double>(done), static_cast<double>(total), BarWidth + 1),
                BarWidth);
}

void ClassicConsole::TableDone() {
  console_.WriteLn();
}

void ClassicConsole::UnknownBlock(std::uint8_t type) {
  console_.WriteLn({" - unknown block type: ", std::to_string(type)});
}

void ClassicConsole::TextCut(std::uint16_t /*topic*/) {
  console_.WriteLn({"\r\n", "topic text cut to 32767 bytes"});
}

}  // namespace helpforge
