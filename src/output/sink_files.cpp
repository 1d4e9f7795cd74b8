#include "output/sink_files.h"

#include <algorithm>
#include <cerrno>

#include "fileio/error_numbers.h"

namespace helpforge::output {

Outcome SinkFiles::Refused() {
  return Outcome{0, dos::AccessDenied, EPERM};
}

Outcome SinkFiles::OpenForReplacing(std::string_view path) {
  const auto free = std::find_if(open_.begin(), open_.end(), [](const Open& o) { return !o.open; });
  const auto handle = static_cast<std::size_t>(free - open_.begin());
  if (handle >= NoHandle) return Outcome{0, dos::TooManyOpenFiles, EMFILE};
  const FileId file = sink_.Create(path);
  if (free == open_.end()) open_.emplace_back();
  Open& opened = open_[handle];
  opened.file = file;
  opened.collected.clear();
  opened.collected.reserve(File::FlushSize);
  opened.open = true;
  return Outcome{static_cast<std::uint32_t>(handle), 0, 0};
}

Outcome SinkFiles::Write(Handle handle, const std::uint8_t* buffer, std::uint16_t count) {
  if (handle >= open_.size() || !open_[handle].open) return Outcome{0, dos::InvalidHandle, EBADF};
  Open& opened = open_[handle];
  opened.collected.append(reinterpret_cast<const char*>(buffer), count);
  if (opened.collected.size() >= File::FlushSize) {
    sink_.Append(opened.file, opened.collected);
    opened.collected.clear();
  }
  return Outcome{count, 0, 0};
}

Outcome SinkFiles::Close(Handle handle) {
  if (handle >= open_.size() || !open_[handle].open) return Outcome{0, dos::InvalidHandle, EBADF};
  Open& opened = open_[handle];
  opened.open = false;
  if (!opened.collected.empty()) sink_.Append(opened.file, opened.collected);
  opened.collected.clear();
  sink_.Close(opened.file);
  return Outcome{};
}

}  // namespace helpforge::output
