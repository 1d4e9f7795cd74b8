#include "support/threads.h"

#include <optional>

namespace helpforge {
namespace {

struct RefusalState {
  ThreadRefusal::Rule rule;
  unsigned starts = 0;
};

std::optional<RefusalState>& Active() {
  static std::optional<RefusalState> active;
  return active;
}

}  // namespace

bool ThreadStarter::MayStart() noexcept {
  if (refused_ > 0) {
    ++refused_;
    return false;
  }
  std::optional<RefusalState>& refusal = Active();
  if (refusal && refusal->rule && refusal->rule(refusal->starts++)) {
    Refuse(EAGAIN);
    return false;
  }
  return true;
}

void ThreadStarter::Refuse(int reason) noexcept {
  if (refused_++ == 0) reason_ = reason;
}

ThreadRefusal::ThreadRefusal(Rule refuse) {
  Active().emplace(RefusalState{std::move(refuse), 0});
}

ThreadRefusal::~ThreadRefusal() {
  Active().reset();
}

}  // namespace helpforge
