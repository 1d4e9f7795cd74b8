// A sink whose file operations other threads perform: the writer renders its pages in topic
// order and hands their bytes over, while the files are created, filled and closed behind it in
// the order they were asked for. With a second way into the same output, two threads do it,
// each file wholly by one of them, as file creation in one directory gains from a second
// thread (not from more). What waits is bounded in bytes, so memory stays that of the bound
// whatever the output's size. The first failure in the order asked is the one told: it stops
// what came after it, and it reaches the writer at its next hand-over of a batch, or at
// `Finish`, as the sink threw it. Where the system starts fewer threads than asked, those that
// started write every file; where it starts none, each operation is done at once on the
// writer's thread, as without this sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/sink.h"
#include "support/handover_queue.h"
#include "support/threads.h"

namespace helpforge::output {

class WriteBehind final : public Sink {
 public:
  // Bytes that may wait at once: a few of the writers' 32 KiB buffers, far below the memory a
  // run may take, and enough that neither side waits for the other at every page.
  static constexpr std::size_t QueueBytes = std::size_t{4} * 1024 * 1024;
  // Operations go over in batches of about this many bytes: a hand-over per page would wake
  // the other thread, and wait for it, some 20000 times on a large help file.
  static constexpr std::size_t BatchBytes = std::size_t{256} * 1024;

  // `second`, where given, is a second way into the output of `sink` (its own files, the same
  // place and names), which a second thread writes through. The threads come from `threads`.
  WriteBehind(ThreadStarter& threads, Sink& sink, Sink* second = nullptr,
              std::size_t queueBytes = QueueBytes);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Drops what still waits and ends the threads: the run has stopped on the writer's side.
  ~WriteBehind() override = default;

  FileId Create(std::string_view name) override;
  void Append(FileId file, std::string_view bytes) override;
  void Close(FileId file) override;
  // Only where one thread writes: a directory must be there before the files in it.
  void CreateDirectory(std::string_view name) override;

  // Waits until everything handed over is done and ends the threads; the first failure, if one
  // came, is thrown here. The sinks behind are then the caller's alone again.
  void Finish();

 private:
  struct Operation {
    enum class Kind : std::uint8_t { Create, Append, Close, CreateDirectory };
    Kind kind = Kind::Create;
    FileId file = 0;
    std::string bytes;  // the name, or what is appended
  };
  // What a thread writes through: the files whose ids it takes (id modulo the number of lanes).
  struct Lane {
    explicit Lane(Sink& laneSink) : sink(laneSink) {}
    Sink& sink;
    // The thread's own: the sink's file of each file handed out here. Ids are never used
    // twice, so no id can name a file closed behind the writer's back.
    std::unordered_map<FileId, FileId> files;
  };
  using Queue = HandOverQueue<Operation>;

  static std::size_t Cost(const Operation& operation);
  static std::vector<Lane> MakeLanes(Sink& sink, Sink* second);
  std::vector<Queue::Consumer> Consumers();
  void Add(FileId file, Operation::Kind kind, std::string_view bytes);
  static void Perform(Lane& lane, const Operation& operation);

  std::vector<Lane> lanes_;  // those the queue's threads use are the first ones
  Queue queue_;
  Sink* direct_ = nullptr;  // where no thread started: the sink, asked at once
  FileId nextFile_ = 0;     // the writer's own
};

}  // namespace helpforge::output
