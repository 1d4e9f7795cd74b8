// Where a writer's files go: the one interface through which the site, Markdown and JSON
// writers create their output, and the buffer every one of them writes through. A writer names
// files inside its output and hands bytes; where they land (a directory, one file, standard
// output) and how they are made safe is the output's business, not the writer's.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace helpforge::output {

// A file of the output while it is being written; a writer may have several open at once (the
// site writes its search data beside its pages).
using FileId = std::size_t;

class Sink {
 public:
  virtual ~Sink() = default;
  // Starts the file `name` of a directory output (a fixed name or one made of a topic number,
  // never text from the help file); a single-file output ignores the name. A failure, here and
  // below, is a `RunStop` that names the file and carries the system's reason.
  virtual FileId Create(std::string_view name) = 0;
  virtual void Append(FileId file, std::string_view bytes) = 0;
  virtual void Close(FileId file) = 0;
  // Makes the directory `name` inside a directory output (a fixed name or one made of an input
  // file's name), so that files named "name\..." can be created in it.
  virtual void CreateDirectory(std::string_view name) = 0;
};

// The directory `directory` of another sink as a sink of its own: a writer that writes one
// output whole (a help file's site) writes it so into a part of a larger one (a shelf).
class SubdirectorySink final : public Sink {
 public:
  SubdirectorySink(Sink& sink, std::string_view directory)
      : sink_(sink), prefix_(std::string(directory) + "\\") {}

  FileId Create(std::string_view name) override {
    return sink_.Create(prefix_ + std::string(name));
  }
  void Append(FileId file, std::string_view bytes) override { sink_.Append(file, bytes); }
  void Close(FileId file) override { sink_.Close(file); }
  void CreateDirectory(std::string_view name) override {
    sink_.CreateDirectory(prefix_ + std::string(name));
  }

 private:
  Sink& sink_;
  std::string prefix_;
};

// One file at a time through a sink: what is added collects in a buffer that goes out whenever
// it passes `FlushSize`, so a file costs a create, an append or a few and a close whatever its
// shape, and memory stays at one buffer.
class File {
 public:
  static constexpr std::size_t FlushSize = std::size_t{32} * 1024;

  explicit File(Sink& sink) : sink_(sink) { buffer_.reserve(FlushSize + 4096); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() = default;

  void Open(std::string_view name) {
    buffer_.clear();
    id_ = sink_.Create(name);
  }
  void Add(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= FlushSize) Flush();
  }
  void Add(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
      buffer_.append(piece);
    if (buffer_.size() >= FlushSize) Flush();
  }
  // For writers that build text in place; they call `FlushIfFull` after each piece they add, so
  // that the buffer goes out at the same size as through `Add`.
  std::string& Buffer() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= FlushSize) Flush();
  }
  void Flush() {
    if (buffer_.empty()) return;
    sink_.Append(id_, buffer_);
    buffer_.clear();
  }
  void Close() {
    Flush();
    sink_.Close(id_);
    ++written_;
  }
  std::size_t FilesWritten() const { return written_; }

 private:
  Sink& sink_;
  FileId id_ = 0;
  std::string buffer_;
  std::size_t written_ = 0;
};

}  // namespace helpforge::output
