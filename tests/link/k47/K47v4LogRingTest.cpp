// Which ring slots a log read asks for, in which order the records arrive,
// and what happens with answers that are not what was asked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/k47/K47v4LogRing.h"

namespace {

using k47v4::PlanRingRead;
using k47v4::RingPlan;
using k47v4::TK47v4RingRead;

TEST(K47v4LogRing, PlanTable) {
  struct Case {
    const char* what;
    uint32_t counter, last;
    int count;
    uint32_t size, capacity;
    uint32_t start, first, second;
  };
  const Case cases[] = {
      {"nothing new", 10, 10, 0, 100, 4000, 10, 0, 0},
      {"last above counter", 10, 25, 0, 100, 4000, 10, 0, 0},
      {"new records, no wrap", 15, 5, 0, 100, 4000, 5, 10, 0},
      {"exact end is one run", 100, 90, 0, 100, 4000, 90, 10, 0},
      {"wrap", 1005, 998, 0, 1000, 4000, 998, 2, 5},
      {"more new than the ring holds", 1234, 0, 0, 100, 4000, 34, 66, 34},
      {"whole ring, counter a multiple of size", 300, 0, 0, 100, 4000, 0, 100, 0},
      {"count below the new ones", 15, 5, 3, 100, 4000, 5, 3, 0},
      {"count above the new ones", 15, 5, 50, 100, 4000, 5, 10, 0},
      {"count with a wrap", 1005, 990, 12, 1000, 4000, 990, 10, 2},
      {"negative count means all", 15, 5, -1, 100, 4000, 5, 10, 0},
      {"ring of size 0 is empty", 50, 0, 0, 0, 4000, 0, 0, 0},
      {"ring above the buffer: newest", 9000, 0, 0, 8500, 4000, 5000, 3500, 500},
      {"new ones above the buffer", 6000, 1000, 0, 8000, 4000, 2000, 4000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RingPlan p = PlanRingRead(c.counter, c.last, c.count, c.size, c.capacity);
    EXPECT_EQ(p.startSlot, c.start);
    EXPECT_EQ(p.firstRun, c.first);
    EXPECT_EQ(p.secondRun, c.second);
  }
}

// A ring of `size` 16-byte records in flash at kRing; slot s holds a record
// whose first word is its record number, as the corrector wrote them.
constexpr uint32_t kRing = 0x10000;
constexpr uint32_t kSize = 16;

struct Harness {
  std::vector<uint32_t> requests;
  // Where the read stood as it sent each request.
  std::vector<TK47v4RingRead::Mark> marks;
  std::vector<std::string> texts;
  std::vector<uint32_t> perRecord;
  int doneCount = -1;
  const uint8_t* doneFirst = nullptr;
  // `held`: records held back from the record event (see TK47v4RingRead::Port).
  explicit Harness(uint32_t held = 0)
      : reader({[this](uint32_t a, uint8_t n) {
                  EXPECT_EQ(n, kSize);
                  requests.push_back(a);
                  marks.push_back(reader.Here());
                },
                [this](const std::string& t) { texts.push_back(t); }, held, {}}) {}
  TK47v4RingRead reader;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * kSize);

  void Start(uint32_t counter, uint32_t last, int count, uint32_t size) {
    reader.Start(PlanRingRead(counter, last, count, size, 64), kRing, kSize, "L", buffer.data(),
                 [this](const uint8_t* r) {
                   uint32_t n;
                   std::memcpy(&n, r, 4);
                   perRecord.push_back(n);
                 },
                 [this](int n, const uint8_t* first) {
                   doneCount = n;
                   doneFirst = first;
                 });
  }
  // Answers every request from a ring that holds records up to `counter`.
  void Serve(uint32_t counter, uint32_t size, int answerLength = kSize) {
    for (size_t i = 0; reader.Active() && i < 1000; ++i) {
      const uint32_t slot = (requests.back() - kRing) / kSize;
      // the number of the newest record written to this slot
      uint32_t number = (counter - 1) - ((counter - 1 - slot) % size);
      std::vector<uint8_t> rec(std::max<int>(answerLength, 4), 0xEE);
      std::memcpy(rec.data(), &number, 4);
      reader.Answer(answerLength, rec.data());
    }
  }
  // Answers the request out with record `number`.
  void AnswerWith(uint32_t number) {
    std::vector<uint8_t> rec(kSize, 0xEE);
    std::memcpy(rec.data(), &number, 4);
    reader.Answer(kSize, rec.data());
  }
  uint32_t Delivered(size_t i) const {
    uint32_t n;
    std::memcpy(&n, buffer.data() + i * kSize, 4);
    return n;
  }
};

TEST(K47v4LogRing, WrappedReadAsksTheSlotsInOrderAndDeliversOldestFirst) {
  Harness h;
  h.Start(1005, 998, 0, 1000);
  h.Serve(1005, 1000);
  const std::vector<uint32_t> slots = {998, 999, 0, 1, 2, 3, 4};
  ASSERT_EQ(h.requests.size(), slots.size());
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(h.requests[i], kRing + slots[i] * kSize);
  EXPECT_EQ(h.doneCount, 7);
  EXPECT_EQ(h.doneFirst, h.buffer.data());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(h.Delivered(i), 998u + i);  // records 998..1004
  EXPECT_EQ(h.perRecord, (std::vector<uint32_t>{998, 999, 1000, 1001, 1002, 1003, 1004}));
  const std::vector<std::string> texts = {"L1", "L5", "L4", "L3", "L2", "L1"};
  EXPECT_EQ(h.texts, texts);  // between requests only: none at start or at the end
}

TEST(K47v4LogRing, WholeRingWhenMoreAreNewThanItHolds) {
  Harness h;
  h.Start(37, 0, 0, 10);
  h.Serve(37, 10);
  EXPECT_EQ(h.doneCount, 10);
  EXPECT_EQ(h.requests.front(), kRing + 7 * kSize);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(h.Delivered(i), 27u + i);
}

TEST(K47v4LogRing, NothingToReadEndsBeforeStartReturns) {
  Harness h;
  h.Start(5, 5, 0, 10);
  EXPECT_EQ(h.doneCount, 0);
  EXPECT_EQ(h.doneFirst, h.buffer.data());
  EXPECT_TRUE(h.requests.empty());
  EXPECT_FALSE(h.reader.Active());
}

TEST(K47v4LogRing, OddAnswerLengthsCountOneRecordEach) {
  for (int length : {0, 3, 200}) {
    SCOPED_TRACE(length);
    Harness h;
    h.buffer.assign(h.buffer.size(), 0x77);
    h.Start(4, 0, 0, 10);
    h.Serve(4, 10, length);
    EXPECT_EQ(h.requests.size(), 4u);
    EXPECT_EQ(h.doneCount, 4);
    // Each record is what came, cut to the record or padded with zeros;
    // nothing beyond the four records is touched.
    for (int i = 0; i < 4; ++i) {
      const uint8_t* r = h.buffer.data() + i * kSize;
      const int kept = std::min<int>(length, kSize);
      for (int b = 4; b < int(kSize); ++b) EXPECT_EQ(r[b], b < kept ? 0xEE : 0x00);
    }
    EXPECT_EQ(h.buffer[4 * kSize], 0x77);
  }
}

TEST(K47v4LogRing, AnswersAfterTheEndAreIgnored) {
  Harness h;
  h.Start(2, 0, 0, 10);
  h.Serve(2, 10);
  ASSERT_EQ(h.doneCount, 2);
  uint8_t stray[16] = {9};
  h.reader.Answer(16, stray);
  EXPECT_EQ(h.requests.size(), 2u);
  EXPECT_EQ(h.Delivered(0), 0u);
}

// The read goes back to where it stood as it sent a request (that request's
// answer was another's): across the wrap, the records from there on are
// taken again in their places and each is handed on once, in order. The
// last `held` records are held back from the record event, so a read never
// goes back past a record handed on (it refuses, and asks nothing), and a
// read that stops hands on none of those it held.
TEST(K47v4LogRing, GoingBackTakesTheRecordsAgainAndHandsEachOnOnce) {
  Harness h(3);
  h.Start(1005, 996, 0, 1000);  // slots 996..999, then 0..4
  for (uint32_t n = 996; n < 1000; ++n) h.AnswerWith(n);
  h.AnswerWith(999);   // slot 0 took the duplicate of the record before
  h.AnswerWith(1000);  // slot 1 took slot 0's late answer
  EXPECT_EQ(h.perRecord, (std::vector<uint32_t>{996, 997, 998}));
  // Back past a record handed on: refused.
  const size_t asked = h.requests.size();
  EXPECT_FALSE(h.reader.BackTo(h.marks[2]));
  EXPECT_EQ(h.requests.size(), asked);
  // Back to slot 0's request: asked again, and the read goes on from it.
  ASSERT_TRUE(h.reader.BackTo(h.marks[4]));
  EXPECT_EQ(h.requests.back(), kRing + 0 * kSize);
  h.Serve(1005, 1000);
  EXPECT_EQ(h.doneCount, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(h.Delivered(i), 996u + i);
  EXPECT_EQ(h.perRecord, (std::vector<uint32_t>{996, 997, 998, 999, 1000, 1001, 1002, 1003, 1004}));

  Harness stopped(3);
  stopped.Start(1005, 996, 0, 1000);
  for (uint32_t n = 996; n < 1001; ++n) stopped.AnswerWith(n);
  stopped.reader.Stop();
  EXPECT_EQ(stopped.perRecord, (std::vector<uint32_t>{996, 997}));
  EXPECT_FALSE(stopped.reader.BackTo(stopped.marks[3]));
}

}  // namespace
