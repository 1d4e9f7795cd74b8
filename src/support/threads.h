// The threads a run starts beside its own. A system at one of its limits (on the address space,
// or on processes) starts no more: that is no failure of the run, whose output one thread makes
// byte for byte as several do, so the work goes to a thread the run already has and the run
// says how many it goes on with. Tests refuse starts here as such a system does.
#pragma once

#include <cerrno>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace helpforge {

// Starts the threads of one run and keeps count of those the system refused.
class ThreadStarter {
 public:
  // True where `work` now runs on `thread`; false where it does not, `thread` left empty, and
  // the caller does that work itself. Once one is refused, every later one is too without
  // asking the system again: a run goes on with the threads that started first, so a second
  // writing thread never runs without the first.
  template <class Work>
  bool Start(std::thread& thread, Work&& work) noexcept {
    if (!MayStart()) return false;
    try {
      thread = std::thread(std::forward<Work>(work));
    } catch (const std::system_error& error) {
      Refuse(error.code().value());
      return false;
    } catch (const std::bad_alloc&) {
      Refuse(ENOMEM);
      return false;
    }
    ++started_;
    return true;
  }

  unsigned Started() const { return started_; }
  unsigned Refused() const { return refused_; }
  // The system's reason (an errno value) for the first refusal; 0 where there was none.
  int Reason() const { return reason_; }

 private:
  bool MayStart() noexcept;
  void Refuse(int reason) noexcept;

  unsigned started_ = 0;
  unsigned refused_ = 0;
  int reason_ = 0;
};

// While alive, `refuse` is asked about every start the system would be asked for (its running
// number from 0), and a true answer refuses it as a system at its limit on processes does
// (EAGAIN). Only tests make one; they do not nest.
class ThreadRefusal {
 public:
  using Rule = std::function<bool(unsigned start)>;
  explicit ThreadRefusal(Rule refuse);
  ~ThreadRefusal();
  ThreadRefusal(const ThreadRefusal&) = delete;
  ThreadRefusal& operator=(const ThreadRefusal&) = delete;
};

}  // namespace helpforge
