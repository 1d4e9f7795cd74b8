// A sink whose file operations another thread performs: the writer renders its pages in topic
// order and hands their bytes over, while the files are created, filled and closed behind it in
// the order they were asked for. What waits is bounded in bytes, so memory stays that of the
// bound whatever the output's size. A failure of the sink behind it stops that thread; it
// reaches the writer at its next hand-over of a batch, or at `Finish`, as the sink threw it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "output/sink.h"

namespace helpforge::output {

class WriteBehind final : public Sink {
 public:
  // Bytes that may wait at once: a few of the writers' 32 KiB buffers, far below the memory a
  // run may take, and enough that neither side waits for the other at every page.
  static constexpr std::size_t QueueBytes = std::size_t{4} * 1024 * 1024;
  // Operations go over in batches of about this many bytes: a hand-over per page would wake
  // the other thread, and wait for it, some 20000 times on a large help file.
  static constexpr std::size_t BatchBytes = std::size_t{256} * 1024;

  explicit WriteBehind(Sink& sink, std::size_t queueBytes = QueueBytes);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Drops what still waits and ends the thread: the run has stopped on the writer's side.
  ~WriteBehind() override;

  FileId Create(std::string_view name) override;
  void Append(FileId file, std::string_view bytes) override;
  void Close(FileId file) override;
  void CreateDirectory(std::string_view name) override;

  // Waits until everything handed over is done and ends the thread; the sink's failure, if
  // one came, is thrown here. The sink behind is then the caller's alone again.
  void Finish();

 private:
  struct Operation {
    enum class Kind : std::uint8_t { Create, Append, Close, CreateDirectory };
    Kind kind = Kind::Create;
    FileId file = 0;
    std::string bytes;  // the name, or what is appended
  };

  static std::size_t Cost(const Operation& operation);
  void Add(Operation operation);
  void HandOver();
  void Perform(Operation& operation);
  void Run();
  void RethrowFailure();

  Sink& sink_;
  const std::size_t queueBytes_;
  std::mutex mutex_;
  std::condition_variable work_;   // the thread's: something to do, or the end
  std::condition_variable space_;  // the writer's: room in the queue, or a failure
  std::vector<Operation> queue_;
  std::size_t queued_ = 0;  // bytes in `queue_` and in the thread's hands
  // The writer's own: the batch not yet handed over.
  std::vector<Operation> batch_;
  std::size_t batched_ = 0;
  bool ending_ = false;    // nothing more comes; the thread ends once the queue is empty
  bool dropping_ = false;  // end at once, what waits dropped
  std::exception_ptr failure_;
  FileId nextFile_ = 0;
  // The thread's own: the sink's file of each file handed out here. Ids are never used twice,
  // so no id can name a file closed behind the writer's back.
  std::unordered_map<FileId, FileId> files_;
  std::thread thread_;
};

}  // namespace helpforge::output
