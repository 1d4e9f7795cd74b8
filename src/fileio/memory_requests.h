// The requests the platform in memory records, made the same way by each of its units: the
// open files and the console (memory_platform.cpp) and the entries (memory_entries.cpp).
#pragma once

#include <string>
#include <string_view>

#include "fileio/memory_platform.h"

namespace helpforge::memory {

// A directory is named with or without its trailing backslash; it is kept without.
inline std::string_view DirectoryName(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

inline Request PathRequest(RequestKind kind, std::string_view path) {
  Request request{};
  request.kind = kind;
  request.path = std::string(path);
  return request;
}

inline Request HandleRequest(RequestKind kind, Handle handle) {
  Request request{};
  request.kind = kind;
  request.handle = handle;
  return request;
}

}  // namespace helpforge::memory
