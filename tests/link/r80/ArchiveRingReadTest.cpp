// Ring-read arithmetic: which slots are asked, in which order the records
// arrive, and that no answer can drive the counts or the copy astray.
#include <gtest/gtest.h>

#include <vector>

#include "link/r80/ArchiveRingRead.h"

namespace {

struct Request {
  uint32_t offset;
  uint32_t bytes;
};

// Runs a read against a ring whose slot s holds the value s, answering each
// request with exactly what it asks. Returns the slots in delivery order.
std::vector<uint32_t> Drive(const RingShape& shape, uint32_t counter, uint32_t last, uint32_t count,
                            std::vector<Request>* requests = nullptr) {
  std::vector<uint32_t> slots;
  RingReadState st;
  if (!StartRingRead(st, shape, 0x1000, counter, last, count)) return slots;
  for (int guard = 0; guard < 10000; ++guard) {
    if (requests) requests->push_back({st.RingOffset, st.ChunkSize});
    EXPECT_EQ(RingRequestAddress(st), 0x1000 + st.RingOffset);
    const uint32_t firstSlot = st.RingOffset / shape.stride;
    const RingStep step = AdvanceRingRead(st, shape, st.ChunkSize, kMaxRingRecords - slots.size());
    for (uint32_t j = 0; j < step.records; ++j) slots.push_back(firstSlot + j);
    if (step.done) return slots;
  }
  ADD_FAILURE() << "read never completed";
  return slots;
}

std::vector<uint32_t> Expected(uint32_t capacity, uint32_t start, uint32_t records) {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i < records; ++i) v.push_back((start + i) % capacity);
  return v;
}

const RingShape kHourLongV1{1080, 4, 4, false};
const RingShape kHourShortV1{1080, 2, 2, false};
const RingShape kDayLongV1{550, 4, 4, false};

struct RingCase {
  const char* name;
  RingShape shape;
  uint32_t counter, last, count;
  uint32_t startSlot, records;
};

class RingReadCases : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingReadCases, DeliversTheRightSlotsInTimeOrder) {
  const RingCase& c = GetParam();
  EXPECT_EQ(Drive(c.shape, c.counter, c.last, c.count), Expected(c.shape.capacity, c.startSlot, c.records));
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingReadCases,
    ::testing::Values(
        RingCase{"WrappedPastLastStartsAtOldest", kHourLongV1, 1500, 100, 0, 420, 1080},
        RingCase{"TenNewRecords", kHourShortV1, 1000, 990, 0, 990, 10},
        RingCase{"LastAboveCounterIsEmpty", kHourLongV1, 10, 20, 0, 0, 0},
        RingCase{"NothingNew", kDayLongV1, 777, 777, 0, 0, 0},
        RingCase{"EmptyRing", kDayLongV1, 0, 0, 0, 0, 0},
        RingCase{"CountLimitsTheRead", kDayLongV1, 50, 10, 5, 10, 5},
        RingCase{"CrossesTheEndWithoutWrapPastLast", kDayLongV1, 560, 540, 0, 540, 20},
        RingCase{"ExactlyFullRingFromSlotZero", kDayLongV1, 550, 0, 0, 0, 550},
        RingCase{"V2LongLastZeroSkipsOldest", RingShape{1080, 4, 4, true}, 1500, 0, 0, 421, 1079},
        RingCase{"V2LongLastSetKeepsOldest", RingShape{1080, 4, 4, true}, 1500, 100, 0, 420, 1080},
        RingCase{"V2SkipOfTheLastSlotWrapsToStart", RingShape{1080, 4, 4, true}, 2159, 0, 0, 0, 1079},
        RingCase{"V2DayShortCountsStoredWidth", RingShape{550, 3, 2, false}, 20, 0, 0, 0, 20},
        RingCase{"Large2618RingNoSkip", RingShape{2160, 3, 4, false}, 3000, 0, 0, 840, 2160}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RingRead, RequestsFollowTheRingAndWrapToItsStart) {
  std::vector<Request> reqs;
  Drive(kHourLongV1, 1500, 100, 0, &reqs);
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.front().offset, 420u * 4);
  EXPECT_EQ(reqs.front().bytes, 160u);
  uint32_t total = 0;
  bool wrapped = false;
  for (const Request& r : reqs) {
    EXPECT_LE(r.bytes, 160u);
    EXPECT_LE(r.offset + r.bytes, 4320u) << "a request runs past the ring end";
    if (r.offset == 0) wrapped = true;
    total += r.bytes;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(total, 4320u);

  reqs.clear();
  Drive(kHourShortV1, 1000, 990, 0, &reqs);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].offset, 1980u);
  EXPECT_EQ(reqs[0].bytes, 20u);

  // 2618 hourly ring of 3-byte records: starts at byte 2520.
  reqs.clear();
  Drive(RingShape{2160, 3, 4, false}, 3000, 0, 0, &reqs);
  EXPECT_EQ(reqs.front().offset, 2520u);
}

TEST(RingRead, ZeroWidthIsRefused) {
  RingReadState st;
  EXPECT_FALSE(StartRingRead(st, RingShape{1080, 0, 4, true}, 0, 1500, 0, 0));
  EXPECT_EQ(st.ChunkSize, 0u);
}

// Only the chunk's own length is the chunk: an answer longer or shorter than
// asked (a cut chunk, the archive counters' 12 bytes, an identification's 14,
// a late chunk of another size) takes no record and leaves the read where it
// stood, to ask the same chunk again.
TEST(RingRead, AnswerOfAnotherLengthThanTheChunkIsNoChunk) {
  for (const RingShape& shape : {kHourShortV1, kHourLongV1}) {
    RingReadState st;
    ASSERT_TRUE(StartRingRead(st, shape, 0, 1500, 100, 0));
    ASSERT_EQ(st.ChunkSize, 160u);
    for (uint32_t length : {7u, 12u, 14u, 159u, 161u, 252u}) {
      const RingReadState before = st;
      const RingStep step = AdvanceRingRead(st, shape, length, kMaxRingRecords);
      EXPECT_EQ(step.records, 0u) << length;
      EXPECT_TRUE(step.again) << length;
      EXPECT_FALSE(step.done) << length;
      EXPECT_EQ(RingRequestAddress(st), RingRequestAddress(before)) << length;
      EXPECT_EQ(st.FirstRun, before.FirstRun) << length;
      EXPECT_EQ(st.RecordsReceived, 0u) << length;
    }
    const RingStep chunk = AdvanceRingRead(st, shape, 160, kMaxRingRecords);
    EXPECT_EQ(chunk.records, 160u / shape.outWidth);
    EXPECT_FALSE(chunk.again);
  }
  // A last chunk shorter than 160 is whole at its own length.
  RingReadState st;
  ASSERT_TRUE(StartRingRead(st, kHourShortV1, 0, 1000, 990, 0));
  ASSERT_EQ(st.ChunkSize, 20u);
  EXPECT_TRUE(AdvanceRingRead(st, kHourShortV1, 252, kMaxRingRecords).again);
  const RingStep last = AdvanceRingRead(st, kHourShortV1, 20, kMaxRingRecords);
  EXPECT_EQ(last.records, 10u);
  EXPECT_TRUE(last.done);
}

// An answer without a whole record leaves the read where it stood: the same
// chunk is to be asked again, and the read is not complete.
TEST(RingRead, AnswerWithoutAWholeRecordAsksTheSameChunkAgain) {
  for (const RingShape& shape : {kHourShortV1, kHourLongV1, RingShape{550, 3, 8, false}}) {
    for (uint32_t length : {0u, shape.outWidth - 1}) {
      RingReadState st;
      ASSERT_TRUE(StartRingRead(st, shape, 0x1000, 1000, 990, 0));
      const RingReadState before = st;
      const RingStep step = AdvanceRingRead(st, shape, length, kMaxRingRecords);
      EXPECT_EQ(step.records, 0u);
      EXPECT_FALSE(step.done) << length;
      EXPECT_TRUE(step.again) << length;
      EXPECT_EQ(RingRequestAddress(st), RingRequestAddress(before));
      EXPECT_EQ(st.ChunkSize, before.ChunkSize);
      EXPECT_EQ(st.FirstRun, before.FirstRun);
      EXPECT_EQ(st.SecondRun, before.SecondRun);
      EXPECT_EQ(st.RecordsReceived, 0u);
      // The repeated request's full answer completes the read.
      const RingStep rest = AdvanceRingRead(st, shape, st.ChunkSize, kMaxRingRecords);
      EXPECT_TRUE(rest.done);
      EXPECT_EQ(st.RecordsReceived, 10u);
    }
  }
}

TEST(RingRead, FullArrayEndsTheRead) {
  RingReadState st;
  ASSERT_TRUE(StartRingRead(st, kHourLongV1, 0, 1500, 100, 0));
  const RingStep step = AdvanceRingRead(st, kHourLongV1, 160, 25);
  EXPECT_EQ(step.records, 25u);
  EXPECT_TRUE(step.done);
}

}  // namespace
