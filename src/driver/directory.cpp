#include "driver/directory.h"

#include <cerrno>

#include "helpfile/helpfile_reader.h"

namespace helpforge {
namespace {

// Separators and control bytes become '_', and a name that is empty or all full stops is
// refused, so that no title a help file holds ("..", "../../x", "a/b") leads anywhere else.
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

}  // namespace

std::string OutputDirectoryName(std::string_view title, std::string_view inputName) {
  std::string entry = DirectoryEntry(title);
  if (entry.empty()) entry = DirectoryEntry(TitleFromFileName(inputName));
  if (entry.empty()) entry = "untitled";
  return entry;
}

DirectoryAttempt CreateOutputDirectory(FileLayer& files, std::string_view path) {
  files.MakeDir(path);
  return {std::string(path), files.FileError(), files.SystemError()};
}

void DirectoryAttempt::Explain(const RunStop& stop, std::string_view firstFile) const {
  if (error == 0 || stop.Where() != "open " + std::string(firstFile)) return;
  // Something of that name was there: where it is a directory, the opening failed for a
  // reason of its own, and that is the one to tell.
  const bool notADirectory = stop.SystemError() == ENOTDIR || stop.SystemError() == ENOENT;
  if (systemError == EEXIST && !notADirectory) return;
  throw RunStop(error, "create directory " + path, systemError);
}

}  // namespace helpforge
