// Texts written on a thread of their own: each arrives whole, as it was when handed, in the
// order handed, whatever the bound; with no thread each is written as it is handed. How a
// failure of the writing ends it and reaches the writer is the hand-over queue's, tested with
// it.
#include "writing/texts_behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "support/runstop.h"
#include "support/threads.h"

namespace helpforge::writing {
namespace {

// Hands `count` texts, each topic reused and changed after it is handed, as the facts pass
// reuses its own.
void HandTexts(TextsBehind& behind, int count) {
  document::Topic topic;
  document::Heading heading;
  document::Structure structure;
  for (int n = 0; n < count; ++n) {
    topic.number = static_cast<std::uint16_t>(n);
    topic.text = "text " + std::to_string(n) + std::string(static_cast<std::size_t>(n) * 10, 'x');
    heading.text = "heading " + std::to_string(n);
    const std::vector<std::uint16_t> topics = {static_cast<std::uint16_t>(n)};
    behind.Add({topic, heading, structure, topics});
    topic.text = "changed";
  }
}

std::string Written(const document::TextSeen& text) {
  return std::to_string(text.topic.number) + " " + text.topic.text + " " + text.heading.text + " " +
         std::to_string(text.topics.front());
}

// What `Written` makes of the first `count` texts `HandTexts` hands.
std::vector<std::string> Direct(int count) {
  std::vector<std::string> direct;
  for (int n = 0; n < count; ++n) {
    direct.push_back(std::to_string(n) + " text " + std::to_string(n) +
                     std::string(static_cast<std::size_t>(n) * 10, 'x') + " heading " +
                     std::to_string(n) + " " + std::to_string(n));
  }
  return direct;
}

TEST(TextsBehind, TextsArriveWholeAndInOrderWhateverTheBound) {
  const std::vector<std::string> direct = Direct(200);
  // A bound below one text makes every hand-over wait for the one before.
  for (const std::size_t bound : {std::size_t{1}, TextsBehind::QueueBytes}) {
    std::vector<std::string> written;
    ThreadStarter threads;
    TextsBehind behind(
        threads, [&](const document::TextSeen& text) { written.push_back(Written(text)); }, bound);
    HandTexts(behind, 200);
    behind.Finish();
    EXPECT_EQ(written, direct) << bound;
  }
}

// The system starts no thread: each text is written as it is handed, on the writer's thread,
// and a failure is thrown by the hand-over of its text, as by a writer that writes its texts
// itself; nothing after it is written.
TEST(TextsBehind, WithNoThreadEachTextIsWrittenAsItIsHanded) {
  const ThreadRefusal refusal([](unsigned) { return true; });
  ThreadStarter threads;
  const std::thread::id writer = std::this_thread::get_id();
  std::vector<std::string> written;
  TextsBehind behind(threads, [&](const document::TextSeen& text) {
    EXPECT_EQ(std::this_thread::get_id(), writer);
    if (text.topic.number == 57) throw RunStop(39, "write OUT.json", 28);
    written.push_back(Written(text));
  });
  EXPECT_EQ(threads.Refused(), 1u);
  EXPECT_EQ(threads.Reason(), EAGAIN);
  EXPECT_THROW(HandTexts(behind, 200), RunStop);
  EXPECT_EQ(written, Direct(57));
  EXPECT_NO_THROW(behind.Finish());
}

}  // namespace
}  // namespace helpforge::writing
