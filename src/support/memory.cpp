#include "support/memory.h"

#include <optional>
#include <utility>

namespace helpforge {
namespace {

struct RefusalState {
  MemoryRefusal::Rule rule;
  std::size_t requests = 0;
};

std::optional<RefusalState>& Active() {
  static std::optional<RefusalState> active;
  return active;
}

}  // namespace

void RequestMemory(std::size_t bytes, std::string_view what) {
  std::optional<RefusalState>& refusal = Active();
  if (!refusal) return;
  const std::size_t request = refusal->requests++;
  if (refusal->rule && refusal->rule(request, bytes)) {
    StopOutOfMemory(what);
  }
}

std::string ObtainString(std::size_t capacity, std::string_view what) {
  RequestMemory(capacity, what);
  std::string result;
  try {
    result.reserve(capacity);
  } catch (const std::bad_alloc&) {
    StopOutOfMemory(what);
  }
  return result;
}

MemoryRefusal::MemoryRefusal(Rule refuse) {
  Active().emplace(RefusalState{std::move(refuse), 0});
}

MemoryRefusal::~MemoryRefusal() {
  Active().reset();
}

std::size_t MemoryRefusal::Requests() const {
  return Active()->requests;
}

}  // namespace helpforge
