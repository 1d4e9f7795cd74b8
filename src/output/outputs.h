// The outputs of option mode behind the writers' sink: a directory of files or one file
// through the file layer, or standard output through the console. The driver begins an
// output, hands it to the writer as its sink, and commits it when the writer is done or aborts
// it when a stop ended the run; so no writer knows where its bytes land.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/console.h"
#include "fileio/fileops.h"
#include "output/sink.h"

namespace helpforge::output {

class Output : public Sink {
 public:
  // The whole output is there: the writer has closed its last file.
  virtual void Commit() = 0;
  // A stop ended the run: nothing more is written, and what is open is let go.
  virtual void Abort() noexcept = 0;
  // The place of a stop as the user knows it, where the output writes its files under other
  // names first.
  virtual std::string Shown(std::string_view where) const { return std::string(where); }
  // A second way into a directory output, which a thread of its own may use while another
  // uses this one: files of its own, in the same place, named and failing alike. Null where
  // the output has none.
  virtual Sink* SecondWriter() { return nullptr; }
};

// Files through the file layer: `Create(name)` opens `prefix` + `name` for a directory output
// (`prefix` is the directory, the program's separator included), `prefix` alone for a
// single-file output. `Fresh` creates each file anew, never through a link, and failures name
// the file as `shownPrefix` + `name` (where the files are staged under another name first).
class FileLayerOutput final : public Output {
 public:
  enum class Shape : bool { Directory, SingleFile };
  enum class Opening : bool { Replacing, Fresh };
  FileLayerOutput(FileLayer& files, std::string_view prefix, Shape shape,
                  Opening opening = Opening::Replacing, std::string_view shownPrefix = {});
  FileLayerOutput(const FileLayerOutput&) = delete;
  FileLayerOutput& operator=(const FileLayerOutput&) = delete;
  ~FileLayerOutput() override;

  FileId Create(std::string_view name) override;
  void Append(FileId file, std::string_view bytes) override;
  void Close(FileId file) override;
  void CreateDirectory(std::string_view name) override;
  void Commit() override {}
  void Abort() noexcept override;

 private:
  struct OpenFile {
    std::string path;  // as failures name it
    Handle handle = NoHandle;
    std::uint64_t written = 0;
  };
  [[noreturn]] static void Fail(std::string_view operation, const std::string& path,
                                std::uint16_t code, int systemError);

  FileLayer& files_;
  std::string prefix_;
  Shape shape_;
  Opening opening_;
  std::string shownPrefix_;
  // By `FileId`; an entry is used again once its file is closed.
  std::vector<OpenFile> open_;
};

// Standard output (`-o -`): one file, the console's.
class ConsoleOutput final : public Output {
 public:
  explicit ConsoleOutput(Streams& streams) : console_(streams) {}

  FileId Create(std::string_view /*name*/) override { return 0; }
  void Append(FileId /*file*/, std::string_view bytes) override { console_.Write({bytes}); }
  void Close(FileId /*file*/) override { console_.Flush(); }
  // One file has no directories; no format that writes here asks for one.
  void CreateDirectory(std::string_view /*name*/) override {}
  void Commit() override {}
  void Abort() noexcept override { console_.Discard(); }

 private:
  Console console_;
};

}  // namespace helpforge::output
