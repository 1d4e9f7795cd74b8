#include "driver/driver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "fileio/console.h"
#include "fileio/fileops.h"
#include "fileio/textdevice.h"
#include "helpfile/decoder.h"
#include "helpfile/readers.h"
#include "helpfile/tables.h"
#include "highlight/tokenizer.h"
#include "html/indexpage.h"
#include "html/topicpage.h"
#include "support/runstop.h"
#include "support/text.h"

namespace helpforge {
namespace {

constexpr std::string_view kBanner = "- Morvane's HelpForge -";
constexpr std::string_view kUsage = " usage:  HELPFORGE <filename.tph>";
constexpr std::string_view kSignature{"$*$* &&&&$*$\0", 13};
constexpr std::uint8_t kStampEnd = 0x1A;
constexpr std::size_t kLongestStamp = 128;
constexpr std::uint8_t kFormatVersion = 52;
constexpr int kRejected = 1;

// The part of a path after its last '/' or '\', whichever comes later: the program's own
// separator is the backslash, the system's the slash, and a user may type either.
std::string_view BaseName(std::string_view path) {
  const std::size_t cut = std::max(LastPos(path, '/'), LastPos(path, '\\'));
  return path.substr(cut);
}

// The Title a help file without tags gets: its base name without the last extension. A base
// name with no full stop after its first character has no extension, so "GUIDE" and ".tph"
// are taken whole rather than giving every page an empty title.
std::string TitleFromFileName(std::string_view inputName) {
  const std::string_view base = BaseName(inputName);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(base);
  return std::string(base.substr(0, dot));
}

// A name that can only ever be one entry directly inside the current directory: separators
// and control bytes become '_', and a name that is empty or all full stops is refused, so that
// no title a help file holds ("..", "../../x", "a/b") leads anywhere else.
std::string DirectoryEntry(std::string_view name) {
  std::string entry(name);
  bool onlyStops = true;
  for (char& ch : entry) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '/' || ch == '\\' || byte < 32 || byte == 127) ch = '_';
    if (ch != '.') onlyStops = false;
  }
  if (onlyStops) entry.clear();
  return entry;
}

std::string OutputDirectoryName(std::string_view title, std::string_view inputName) {
  std::string entry = DirectoryEntry(title);
  if (entry.empty()) entry = DirectoryEntry(TitleFromFileName(inputName));
  if (entry.empty()) entry = "untitled";
  return entry;
}

class Conversion {
 public:
  Conversion(Platform& platform, Console& console, std::string inputName)
      : files_(platform), console_(console), InputName(std::move(inputName)), page_(files_) {}

  int Run() {
    text_ = ObtainTextBuffer();
    InputHandle = files_.OpenRead(InputName);
    console_.Write({"Opening ", InputName, "... "});
    if (!SignatureMatches()) {
      console_.WriteLn({"signature not found !"});
      return kRejected;
    }
    console_.WriteLn({"ok"});
    const std::uint8_t version = ReadByte(files_, InputHandle);
    ReadByte(files_, InputHandle);  // not interpreted
    if (version != kFormatVersion) {
      console_.WriteLn({"Wrong version number !"});
      return kRejected;
    }
    console_.WriteLn({"Format version ", std::to_string(version)});
    WalkBlocks();
    ChooseTitleAndDirectory();
    WriteTopicPages();
    WriteIndex();
    return 0;
  }

 private:
  // The stamp is the run of bytes before the first 0x1A, at most 128 of them; the byte that
  // ends it (the 0x1A, or the 129th byte whatever it is) is consumed too.
  bool SignatureMatches() {
    std::uint8_t byte = ReadByte(files_, InputHandle);
    for (std::size_t passed = 0; byte != kStampEnd && passed < kLongestStamp; ++passed) {
      byte = ReadByte(files_, InputHandle);
    }
    std::array<char, kSignature.size()> signature{};
    // All 13 bytes must be in the file: a file that ends right after the 12 characters would
    // otherwise match on the zero that a missing byte reads as.
    const std::uint16_t got = files_.FileRead(InputHandle, signature.data(),
                                              static_cast<std::uint16_t>(signature.size()));
    return files_.FileError() == 0 && got == signature.size() &&
           std::string_view(signature.data(), signature.size()) == kSignature;
  }

  void WalkBlocks() {
    for (;;) {
      if (files_.FileError() != 0) return;
      BlockHead head;
      if (!ReadBlockHead(files_, InputHandle, head)) return;
      const auto next = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(CurrentPosition(files_, InputHandle)) + head.length);
      switch (head.type) {
        case HeaderBlock:
          break;
        case ContextBlock:
          ReadContextBlock(files_, InputHandle, console_, tables_);
          break;
        case IndexBlock:
          ReadIndexBlock(files_, InputHandle, console_, tables_);
          break;
        case CompressionBlock:
          ReadCompressionBlock(files_, InputHandle, tables_);
          break;
        case IndexTagsBlock:
          ReadIndexTagsBlock(files_, InputHandle, head.length, console_, tables_);
          break;
        case TextBlock:
        case KeywordBlock:
          // Every table block stands before the first topic block; what follows is reached
          // only through the topic offsets.
          return;
        default:
          console_.WriteLn({" - unknown block type: ", std::to_string(head.type)});
          break;
      }
      files_.FileSeek(InputHandle, SeekMethod::FromStart, next);
    }
  }

  void ChooseTitleAndDirectory() {
    if (tables_.TagCount() != 0) {
      Title = tables_.TagEntries.front().name;
    } else {
      Title = TitleFromFileName(InputName);
      titleFromFileName_ = true;
    }
    OutputDir = OutputDirectoryName(Title, InputName) + "\\";
    // An existing directory is fine; a missing one shows at the first open.
    files_.MakeDir(OutputDir);
    console_.WriteLn({"Creating directory ", OutputDir});
    console_.WriteLn({"Context pages generation"});
    names_.Build(tables_);
  }

  PageInputs Inputs() {
    PageInputs inputs;
    inputs.Title = Title;
    inputs.TitleFromFileName = titleFromFileName_;
    inputs.InputName = InputName;
    inputs.CurrentTopic = CurrentTopic;
    inputs.Tables = &tables_;
    inputs.Text = &text_;
    inputs.Names = &names_;
    inputs.Con = &console_;
    inputs.Tokenizer = &tokenizer_;
    return inputs;
  }

  // Flushing the console first lets a terminal show each progress line as its page is written.
  void OpenPage(const std::string& fileName) {
    console_.Flush();
    AssignDevice(page_, OutputDir + fileName);
    OpenForWriting(page_);
  }

  void WriteTopicPages() {
    ObtainCrossRefList(tables_);
    const std::uint16_t count = tables_.ContextCount();
    for (CurrentTopic = 0; CurrentTopic < count; ++CurrentTopic) {
      const std::int32_t offset = tables_.ContextTable[CurrentTopic];
      if (offset <= 0) continue;
      const std::uint8_t dots = BarFill(CurrentTopic, count, 50);
      console_.Write({" writing [", FillString(dots, '.'), FillString(49 - dots, ' '), "] ",
                      HexWord(CurrentTopic), "\r"});
      OpenPage(HexWord(CurrentTopic) + ".html");
      files_.FileSeek(InputHandle, SeekMethod::FromStart, offset);
      BlockHead head;
      ReadBlockHead(files_, InputHandle, head);  // the TextBlock's; its type is not examined
      if (DecodeTopicText(files_, InputHandle, head.length, tables_, text_)) {
        console_.WriteLn({"\r\n", "topic text cut to 32767 bytes"});
      }
      ReadBlockHead(files_, InputHandle, head);  // the KeywordBlock's; nothing in it is used
      ReadKeywordBlock(files_, InputHandle, tables_);
      WriteTopicPage(page_, Inputs());
      Close(page_);
    }
    console_.WriteLn();
    text_ = TextBuffer{};
    files_.FileClose(InputHandle);
  }

  void WriteIndex() {
    console_.Write({"Index generation..."});
    OpenPage("index.html");
    WriteIndexPage(page_, Inputs());
    Close(page_);
    console_.WriteLn({" done."});
    tables_.IndexEntries = {};
    tables_.TagEntries = {};
    tables_.ContextTable = {};
  }

  FileLayer files_;
  Console& console_;
  HelpTables tables_;
  TagNames names_;
  TextBuffer text_;
  PascalTokenizer tokenizer_;

 public:
  std::string InputName;
  Handle InputHandle = NoHandle;
  std::string Title;
  std::string OutputDir;
  std::uint16_t CurrentTopic = 0;

 private:
  bool titleFromFileName_ = false;
  TextDevice page_;
};

// Ends a run-time stop: every byte handed to an output file reaches it, and the message goes
// to the console, or to standard error when the console is what failed. A failure while
// stopping does not change the code: the first one wins.
int Stop(Platform& platform, Console& console, const RunStop& stop) {
  platform.FlushAll();
  const std::string message = RunStopMessage(stop);
  if (!console.Failed()) {
    try {
      console.Write({message});
      console.Flush();
      return stop.Code();
    } catch (const RunStop&) {
    }
  }
  console.Discard();
  platform.WriteErrorChannel(message);
  return stop.Code();
}

}  // namespace

int RunHelpForge(Platform& platform, std::span<const std::string> arguments) {
  Console console(platform);
  try {
    // A standard output closed at the start would let the first file opened take its place.
    if (const std::uint16_t error = platform.ConsoleState(); error != 0) {
      const RunStop stop(error, "console");
      platform.WriteErrorChannel(RunStopMessage(stop));
      return stop.Code();
    }
    try {
      console.WriteLn({kBanner});
      if (arguments.empty()) {
        console.WriteLn({kUsage});
        console.Flush();
        return 0;
      }
      Conversion conversion(platform, console, arguments.front());
      const int code = conversion.Run();
      console.Flush();
      return code;
    } catch (const std::bad_alloc&) {
      StopRun(OutOfMemoryCode, "obtain memory");
    }
  } catch (const RunStop& stop) {
    return Stop(platform, console, stop);
  }
}

}  // namespace helpforge
