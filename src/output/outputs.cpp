#include "output/outputs.h"

#include <algorithm>
#include <cstdint>

#include "support/runstop.h"

namespace helpforge::output {
namespace {

// The number a write's stop carries when the system took fewer bytes than it was given
// without saying why.
constexpr std::uint16_t DiskWriteError = 101;

constexpr std::size_t PieceSize = std::size_t{32} * 1024;

}  // namespace

FileLayerOutput::FileLayerOutput(FileLayer& files, std::string_view prefix, Shape shape,
                                 Opening opening, std::string_view shownPrefix)
    : files_(files),
      prefix_(prefix),
      shape_(shape),
      opening_(opening),
      shownPrefix_(shownPrefix.empty() ? prefix : shownPrefix) {}

FileLayerOutput::~FileLayerOutput() {
  Abort();
}

void FileLayerOutput::Fail(std::string_view operation, const std::string& path, std::uint16_t code,
                           int systemError) {
  throw RunStop(code, std::string(operation) + " " + path, systemError);
}

FileId FileLayerOutput::Create(std::string_view name) {
  const bool directory = shape_ == Shape::Directory;
  const std::string path = directory ? prefix_ + std::string(name) : prefix_;
  std::string shown = directory ? shownPrefix_ + std::string(name) : shownPrefix_;
  const Handle handle = opening_ == Opening::Fresh ? files_.OpenNew(path) : files_.OpenWrite(path);
  if (files_.FileError() != 0) Fail("open", shown, files_.FileError(), files_.SystemError());
  const auto free = std::find_if(open_.begin(), open_.end(),
                                 [](const OpenFile& file) { return file.handle == NoHandle; });
  const auto id = static_cast<FileId>(free - open_.begin());
  if (free == open_.end()) open_.emplace_back();
  open_[id] = {std::move(shown), handle};
  return id;
}

void FileLayerOutput::Append(FileId file, std::string_view bytes) {
  OpenFile& open = open_[file];
  while (!bytes.empty()) {
    // The layer takes a 16-bit count. Pieces that end where the file reaches a multiple of
    // 32 KiB fill a system's collection of 64 KiB exactly (the POSIX platform's), so a long
    // file goes out in whole collections rather than in one and a remainder each.
    const std::size_t toBoundary = PieceSize - open.written % PieceSize;
    const auto count = static_cast<std::uint16_t>(std::min(bytes.size(), toBoundary));
    const std::uint16_t done = files_.FileWrite(open.handle, bytes.data(), count);
    if (files_.FileError() != 0) Fail("write", open.path, files_.FileError(), files_.SystemError());
    if (done != count) Fail("write", open.path, DiskWriteError, 0);
    bytes.remove_prefix(count);
    open.written += count;
  }
}

void FileLayerOutput::Close(FileId file) {
  OpenFile& open = open_[file];
  const Handle handle = open.handle;
  open.handle = NoHandle;
  files_.FileClose(handle);
  if (files_.FileError() != 0) Fail("close", open.path, files_.FileError(), files_.SystemError());
}

void FileLayerOutput::CreateDirectory(std::string_view name) {
  const std::string path = prefix_ + std::string(name);
  files_.MakeDir(path);
  if (files_.FileError() != 0)
    Fail("create directory", shownPrefix_ + std::string(name) + "\\", files_.FileError(),
         files_.SystemError());
}

void FileLayerOutput::Abort() noexcept {
  // Each open file is left as far as it was written.
  for (OpenFile& open : open_) {
    if (open.handle != NoHandle) files_.FileClose(open.handle);
    open.handle = NoHandle;
  }
}

}  // namespace helpforge::output
