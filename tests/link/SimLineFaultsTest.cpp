// The simulator's faults of a line that answers past any window, on an
// in-memory transport: a request and its copy each answered as late as its
// own lateness says, an instrument that answers twice, a good frame of
// another command before the answer.
#include <gtest/gtest.h>

#include "sim/FrameSlave.h"

namespace {

using sim::Bytes;
using sim::Fault;
using sim::FrameSlave;
using sim::LogEntry;

struct LateSlave : ::testing::Test {
  Bytes out;
  std::vector<Bytes> writes;
  FrameSlave slave{[this](const uint8_t* d, size_t n) {
    out.insert(out.end(), d, d + n);
    writes.emplace_back(d, d + n);
  }};
  std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0B01, 7);

  void SetUp() override { slave.AddModel(model); }
  void Send(const Bytes& b) { slave.Feed(b.data(), b.size()); }
};

TEST_F(LateSlave, CopiesLateEachByItsOwnAnswerTwiceAndAnotherCommandFirst) {
  slave.DriveClock(0);
  const Bytes count = sim::BuildRequest(7, 0x08, {}, 0xF0);
  const Bytes id = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  const Bytes countAnswer = sim::BuildAnswer(0xF0, {2}, 7);
  const Bytes idAnswer = sim::BuildAnswer(0xF0, model->Identification(), 7);
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };

  // The first copy just past a time-out of 1000, the resend's 2500 after it.
  slave.InjectFault(Fault::LateBy(1050).ThenLateBy(2500).ForCode(0x08));
  Send(count);
  slave.ReachTime(1000);
  Send(count);
  slave.ReachTime(1049);
  EXPECT_TRUE(out.empty());
  slave.ReachTime(1050);
  EXPECT_EQ(out, countAnswer);
  // The next request's answer waits behind the resend's.
  Send(id);
  slave.ReachTime(3499);
  EXPECT_EQ(out, countAnswer);
  slave.ReachTime(3500);
  EXPECT_EQ(out, cat({countAnswer, countAnswer, idAnswer}));
  // Worn off: the third copy is answered at once.
  out.clear();
  Send(count);
  EXPECT_EQ(out, countAnswer);

  out.clear();
  slave.InjectFault(Fault::Twice(50));
  Send(count);
  EXPECT_EQ(out, countAnswer);
  slave.ReachTime(3510);
  Send(id);
  EXPECT_EQ(out, countAnswer) << "the copy goes before the next request's answer";
  slave.ReachTime(3550);
  EXPECT_EQ(out, cat({countAnswer, countAnswer, idAnswer}));

  out.clear();
  writes.clear();
  slave.InjectFault(Fault::OtherAnswerFirst(0x0F));
  Send(count);
  EXPECT_EQ(out, cat({idAnswer, countAnswer}));
  EXPECT_EQ(writes.size(), 1u) << "both in one write";
  const auto answers = slave.Frames(LogEntry::kToMaster);
  ASSERT_GE(answers.size(), 2u);
  EXPECT_EQ(answers[answers.size() - 2], idAnswer);
  EXPECT_EQ(answers.back(), countAnswer);
}

}  // namespace
