#include "output/write_behind.h"

namespace helpforge::output {

// What an operation holds in the queue: its bytes, and its record, so that a long run of
// closes and creates of empty files is bounded too.
std::size_t WriteBehind::Cost(const Operation& operation) {
  return sizeof(Operation) + operation.bytes.size();
}

WriteBehind::WriteBehind(ThreadStarter& threads, Sink& sink, Sink* second, std::size_t queueBytes)
    : lanes_(MakeLanes(sink, second)),
      queue_(threads, Consumers(), {.queueBytes = queueBytes, .batchBytes = BatchBytes}) {
  // The lanes left are the first ones, `sink`'s among them where any is: the second way in is
  // never used alone.
  if (queue_.Lanes() == 0) direct_ = &sink;
}

std::vector<WriteBehind::Lane> WriteBehind::MakeLanes(Sink& sink, Sink* second) {
  std::vector<Lane> lanes;
  lanes.emplace_back(sink);
  if (second != nullptr) lanes.emplace_back(*second);
  return lanes;
}

std::vector<WriteBehind::Queue::Consumer> WriteBehind::Consumers() {
  std::vector<Queue::Consumer> consumers;
  for (Lane& lane : lanes_)
    consumers.emplace_back([&lane](const Operation& operation) { Perform(lane, operation); });
  return consumers;
}

FileId WriteBehind::Create(std::string_view name) {
  if (direct_ != nullptr) return direct_->Create(name);
  const FileId file = nextFile_++;
  Add(file, Operation::Kind::Create, name);
  return file;
}

void WriteBehind::Append(FileId file, std::string_view bytes) {
  if (direct_ != nullptr) {
    direct_->Append(file, bytes);
    return;
  }
  Add(file, Operation::Kind::Append, bytes);
}

void WriteBehind::Close(FileId file) {
  if (direct_ != nullptr) {
    direct_->Close(file);
    return;
  }
  Add(file, Operation::Kind::Close, {});
}

void WriteBehind::CreateDirectory(std::string_view name) {
  if (direct_ != nullptr) {
    direct_->CreateDirectory(name);
    return;
  }
  Add(0, Operation::Kind::CreateDirectory, name);
}

void WriteBehind::Finish() {
  queue_.Finish();
}

void WriteBehind::Add(FileId file, Operation::Kind kind, std::string_view bytes) {
  queue_.Add(file % queue_.Lanes(), [&](Operation& operation) {
    operation.kind = kind;
    operation.file = file;
    operation.bytes.assign(bytes);
    return Cost(operation);
  });
}

void WriteBehind::Perform(Lane& lane, const Operation& operation) {
  switch (operation.kind) {
    case Operation::Kind::Create:
      lane.files[operation.file] = lane.sink.Create(operation.bytes);
      break;
    case Operation::Kind::Append:
      lane.sink.Append(lane.files.at(operation.file), operation.bytes);
      break;
    case Operation::Kind::Close: {
      const auto open = lane.files.find(operation.file);
      const FileId file = open->second;
      lane.files.erase(open);
      lane.sink.Close(file);
      break;
    }
    case Operation::Kind::CreateDirectory:
      lane.sink.CreateDirectory(operation.bytes);
      break;
  }
}

}  // namespace helpforge::output
