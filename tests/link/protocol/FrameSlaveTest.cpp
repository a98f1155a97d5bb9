// The simulator's slave side on an in-memory transport.
#include <gtest/gtest.h>

#include "sim/FrameSlave.h"

namespace {

using sim::Bytes;
using sim::Fault;
using sim::FrameSlave;
using sim::LogEntry;

struct SlaveFixture : ::testing::Test {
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

TEST(FrameBuilding, RequestAndAnswerBytes) {
  EXPECT_EQ(sim::BuildRequest(7, 0x0F, {}, 0xF0), (Bytes{0x07, 0x01, 0x0F, 0xF0, 0x07, 0x01}));
  EXPECT_EQ(sim::BuildAnswer(0xF0, {0xAA, 0xBB}, 0x07),
            (Bytes{0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02}));
}

TEST_F(SlaveFixture, AnswersIdentificationOfItsOwnAddressOnly) {
  model->SerialDevice = 123456;
  Send(sim::BuildRequest(8, 0x0F, {}, 0xF0));
  EXPECT_TRUE(out.empty());
  Send(sim::BuildRequest(7, 0x0F, {}, 0xF0));
  ASSERT_EQ(out.size(), 19u);
  EXPECT_EQ(out[0], 0xF0);
  EXPECT_EQ(out[1], 14);
  EXPECT_EQ(out[2] | (out[3] << 8), 0x0B01);
  EXPECT_EQ(out[10] | (out[11] << 8) | (out[12] << 16) | (out[13] << 24), 123456);
  EXPECT_EQ(out[16], 7);
  EXPECT_EQ(slave.Count(LogEntry::kOtherAddress), 1u);
  EXPECT_EQ(slave.Frames(LogEntry::kToMaster).back(), out);
}

TEST_F(SlaveFixture, DropsBadSumAndSkipsWakeBytes) {
  Bytes bad = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  bad.back() ^= 1;
  Send(bad);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(slave.Count(LogEntry::kBadFrame), 1u);
  Bytes woken{0x00, 0x10, 0x5A};
  const Bytes req = sim::BuildRequest(7, 0x08, {}, 0xF0);
  woken.insert(woken.end(), req.begin(), req.end());
  Send(woken);
  EXPECT_EQ(out, sim::BuildAnswer(0xF0, {2}, 7));
}

TEST_F(SlaveFixture, ReadsAndWritesRamAndSparseFlash) {
  Send(sim::BuildRequest(7, 0x20, {0x48, 0x02, 3, 1, 2, 3}, 0xF0));
  EXPECT_EQ(out, Bytes{0x06});
  out.clear();
  Send(sim::BuildRequest(7, 0x10, {0x48, 0x02, 4}, 0xF0));
  EXPECT_EQ(out, sim::BuildAnswer(0xF0, {1, 2, 3, 0}, 7));
  out.clear();
  Send(sim::BuildRequest(7, 0x41, {0x00, 0x00, 0x01, 0x00, 2, 0x55, 0x66}, 0xF0));
  out.clear();
  Send(sim::BuildRequest(7, 0x31, {0xFF, 0xFF, 0x00, 0x00, 4}, 0xF0));
  EXPECT_EQ(out, sim::BuildAnswer(0xF0, {0xFF, 0x55, 0x66, 0xFF}, 7));
  EXPECT_EQ(model->Flash.StoredBytes(), 2u);
}

TEST_F(SlaveFixture, EchoesEveryByteBeforeTheAnswer) {
  slave.SetEcho(true);
  const Bytes req = sim::BuildRequest(7, 0x08, {}, 0xF0);
  Send(req);
  Bytes expected = req;
  const Bytes answer = sim::BuildAnswer(0xF0, {2}, 7);
  expected.insert(expected.end(), answer.begin(), answer.end());
  EXPECT_EQ(out, expected);
}

TEST_F(SlaveFixture, FaultsApplyPerRequestThenWearOff) {
  const Bytes req = sim::BuildRequest(7, 0x08, {}, 0xF0);
  const Bytes good = sim::BuildAnswer(0xF0, {2}, 7);
  struct Case {
    Fault fault;
    Bytes expected;
  };
  Bytes badSum = good;
  badSum[badSum.size() - 2] ^= 1;
  Bytes garbage{0x11, 0x22};
  garbage.insert(garbage.end(), good.begin(), good.end());
  const std::vector<Case> cases = {
      {Fault::Drop(), {}},
      {Fault::BadSum(), badSum},
      {Fault::Garbage({0x11, 0x22}), garbage},
      {Fault::Truncate(3), Bytes(good.begin(), good.begin() + 3)},
  };
  for (const auto& c : cases) {
    out.clear();
    slave.InjectFault(c.fault);
    Send(req);
    EXPECT_EQ(out, c.expected) << "fault kind " << c.fault.kind;
    out.clear();
    Send(req);
    EXPECT_EQ(out, good) << "after fault kind " << c.fault.kind;
  }
  // A fault for another code leaves this one alone.
  slave.InjectFault(Fault::Drop().ForCode(0x0F));
  out.clear();
  Send(req);
  EXPECT_EQ(out, good);
}

// A late answer goes out when the slave's clock reaches its time; the
// answers of requests that came meanwhile wait behind it, in their order. A
// wrong length byte keeps the data and makes the sum over itself.
TEST_F(SlaveFixture, LateAnswersKeepTheirOrderOnTheSlavesClock) {
  slave.DriveClock(1000);
  slave.InjectFault(Fault::LateBy(300));
  const Bytes ask = sim::BuildRequest(7, 0x08, {}, 0xF0);
  const Bytes id = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  Send(ask);
  slave.ReachTime(1100);
  Send(id);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(slave.NextDue(), 1300);
  slave.ReachTime(1299);
  EXPECT_TRUE(out.empty());
  slave.ReachTime(1300);
  Bytes both = sim::BuildAnswer(0xF0, {2}, 7);
  const Bytes identification = sim::BuildAnswer(0xF0, model->Identification(), 7);
  both.insert(both.end(), identification.begin(), identification.end());
  EXPECT_EQ(out, both);
  EXPECT_EQ(slave.NextDue(), -1);

  out.clear();
  slave.InjectFault(Fault::LengthByte(13));
  Send(id);
  Bytes odd = identification;
  odd[1] = 13;
  const uint16_t sum = sim::FrameSum(odd.data(), odd.size() - 2);
  odd[odd.size() - 2] = uint8_t(sum & 0xFF);
  odd[odd.size() - 1] = uint8_t(sum >> 8);
  EXPECT_EQ(out, odd);
}

TEST_F(SlaveFixture, SplitAnswerGoesOutByteByByte) {
  slave.InjectFault(Fault::Split(1));
  Send(sim::BuildRequest(7, 0x08, {}, 0xF0));
  EXPECT_EQ(writes.size(), 6u);
  EXPECT_EQ(out, sim::BuildAnswer(0xF0, {2}, 7));
}

// A line that goes quiet after two requests and comes back with another
// instrument of the same type and address: the silence swallows two copies,
// then the other serial answers; with the same model it is a silence alone.
TEST_F(SlaveFixture, SilenceThenAnotherInstrumentOnTheLine) {
  model->SerialDevice = 1001;
  std::shared_ptr<sim::InstrumentModel> other = sim::MakeModel(0x0B01, 7);
  other->SerialDevice = 2002;
  slave.InjectFault(Fault::SilenceThen(other, 2).After(2));
  const Bytes id = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  const auto serialAnswered = [&] {
    out.clear();
    Send(id);
    return out.size() < 14 ? -1 : int(out[10] | (out[11] << 8) | (out[12] << 16) | (out[13] << 24));
  };
  EXPECT_EQ(serialAnswered(), 1001);
  EXPECT_EQ(serialAnswered(), 1001);
  EXPECT_EQ(serialAnswered(), -1);
  EXPECT_EQ(serialAnswered(), -1);
  EXPECT_EQ(serialAnswered(), 2002);
  EXPECT_EQ(slave.Model(0), other);
}

// The simulator's faults of a line that answers past any window, on an
// in-memory transport: a request and its copy each answered as late as its
// own lateness says, an instrument that answers twice, a good frame of
// another command before the answer.
TEST_F(SlaveFixture, CopiesLateEachByItsOwnAnswerTwiceAndAnotherCommandFirst) {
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

// A device frozen at a step of a transfer: counting every request asked,
// or each step once, whatever a loaded machine makes the protocol ask
// again (a resend, a few requests gone back to, the identification a
// recheck asks after a repetition). A request far back is a new step (a
// transfer reading the same bytes again for another module).
TEST_F(SlaveFixture, AFrozenDeviceCountsEachStepOnceWhereAskedSo) {
  const auto read = [](int n) { return sim::BuildRequest(7, 0x10, {uint8_t(n * 2), 0, 2}, 0xF0); };
  const Bytes id = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  struct Ask {
    Bytes frame;
    bool answeredCountingEach;  // answered where every request counts
    bool answeredCountingSteps;
  };
  // Frozen after 11 requests (steps).
  const std::vector<Ask> asks = {
      {id, true, true},         // step 1
      {read(0), true, true},    // 2
      {read(0), true, true},    // sent again right behind itself
      {read(1), true, true},    // 3
      {read(0), true, true},    // gone back one
      {read(2), true, true},    // 4
      {read(3), true, true},    // 5
      {read(4), true, true},    // 6
      {read(5), true, true},    // 7
      {read(6), true, true},    // 8
      {read(7), true, true},    // 9: the eleventh request
      {id, false, true},        // the recheck's question, long after the first
      {read(8), false, true},   // 10
      {read(9), false, true},   // 11
      {read(0), false, false},  // far back: step 12
  };
  for (const bool countsRepeats : {true, false}) {
    SCOPED_TRACE(countsRepeats);
    std::shared_ptr<sim::InstrumentModel> device = sim::MakeModel(0x0B01, 7);
    device->FreezeAfter = 11;
    device->FreezeCountsRepeats = countsRepeats;
    FrameSlave line{[this](const uint8_t* d, size_t n) { out.insert(out.end(), d, d + n); }};
    line.AddModel(device);
    for (size_t i = 0; i < asks.size(); ++i) {
      SCOPED_TRACE(i);
      out.clear();
      line.Feed(asks[i].frame.data(), asks[i].frame.size());
      EXPECT_EQ(!out.empty(), countsRepeats ? asks[i].answeredCountingEach : asks[i].answeredCountingSteps);
    }
  }
}

// A fault after two steps of a transfer: counting every request, a resend
// and the recheck's identification move it to an earlier step; counting
// steps, it starts at the third step and takes its copy too.
TEST_F(SlaveFixture, AFaultAfterStepsStartsAtItsStepWhateverWasAskedAgain) {
  const auto read = [](int n) { return sim::BuildRequest(7, 0x10, {uint8_t(n * 2), 0, 2}, 0xF0); };
  const Bytes id = sim::BuildRequest(7, 0x0F, {}, 0xF0);
  struct Ask {
    Bytes frame;
    bool answeredAfterRequests;
    bool answeredAfterSteps;
  };
  const std::vector<Ask> asks = {
      {id, true, true},        // step 1
      {read(0), true, true},   // 2
      {read(0), false, true},  // sent again right behind itself
      {id, false, true},       // the recheck's question
      {read(1), true, false},  // 3: silent
      {read(1), true, false},  // its copy
      {read(2), true, true},
  };
  for (const bool bySteps : {false, true}) {
    SCOPED_TRACE(bySteps);
    std::shared_ptr<sim::InstrumentModel> device = sim::MakeModel(0x0B01, 7);
    FrameSlave line{[this](const uint8_t* d, size_t n) { out.insert(out.end(), d, d + n); }};
    line.AddModel(device);
    line.InjectFault(bySteps ? Fault::Drop(2).AfterSteps(2) : Fault::Drop(2).After(2));
    for (size_t i = 0; i < asks.size(); ++i) {
      SCOPED_TRACE(i);
      out.clear();
      line.Feed(asks[i].frame.data(), asks[i].frame.size());
      EXPECT_EQ(!out.empty(), bySteps ? asks[i].answeredAfterSteps : asks[i].answeredAfterRequests);
    }
  }
}

}  // namespace
