// The one place through which the program obtains the memory it names: the text buffer, the
// tables, the token buffers, the held token and the digit run. Tests refuse requests here to
// check that a run then ends as a run-time stop 203 and leaks nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "support/runstop.h"

namespace helpforge {

// Asks for `bytes` bytes for `what`; a refused request is a run-time stop 203.
void RequestMemory(std::size_t bytes, std::string_view what);

// `count` value-initialised elements, obtained through `RequestMemory`.
template <class T>
std::vector<T> ObtainVector(std::size_t count, std::string_view what) {
  RequestMemory(count * sizeof(T), what);
  try {
    return std::vector<T>(count);
  } catch (const std::bad_alloc&) {
    StopOutOfMemory(what);
  }
}

// A string with room reserved for `capacity` bytes, obtained through `RequestMemory`.
std::string ObtainString(std::size_t capacity, std::string_view what);

// While alive, `refuse` is asked about every request (its running number from 0, its size)
// and a true answer refuses it. Only tests make one; they do not nest.
class MemoryRefusal {
 public:
  using Rule = std::function<bool(std::size_t request, std::size_t bytes)>;
  explicit MemoryRefusal(Rule refuse);
  ~MemoryRefusal();
  MemoryRefusal(const MemoryRefusal&) = delete;
  MemoryRefusal& operator=(const MemoryRefusal&) = delete;
  // Requests seen so far while this refusal was in force.
  std::size_t Requests() const;
};

}  // namespace helpforge
