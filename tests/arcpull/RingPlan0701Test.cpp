/*
 * Checks how ring archives are read: PlanRing turns the device's newest record number and the last
 * stored one into a count, a first number and an address, and NextRecordAddress steps on from
 * there. Also covered are the time of the next automatic read and TRingBlockBefore, which carries
 * state from block to block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "arcpull/RingPlan0701.h"

using namespace arcpull;

namespace {

// As a counter this means that no record exists yet: the plan is empty even when the table holds
// rows.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The counter is the newest record's number, so 5 with nothing stored gives six records, 0 to 5.
// At 2000 against a stored 100, the day ring holds only the last 580: reading starts at 1421, in
// slot 1421 % 580 = 261. A counter below the stored number is planned as if nothing were stored.
TEST(RingPlan0701, NewRecordsOfARing) {
  struct Case {
    const char* what;
    TRing0701 ring;
    uint32_t counter;
    std::optional<uint32_t> last;
    uint32_t count, first, address;
  } cases[] = {
      {"empty hour table, counter 5", HourRing(50000), 5, std::nullopt, 6, 0, 50000},
      {"empty day table, counter 1000", kDayRing, 1000, std::nullopt, 580, 421, 34944},
      {"three new", kDayRing, 1003, 1000u, 3, 1001, 13894 + 421 * 50},
      {"nothing new", kDayRing, 1000, 1000u, 0, 1001, 13894 + 421 * 50},
      {"more than a ring behind", kDayRing, 2000, 100u, 580, 1421, 13894 + 261 * 50},
      {"hour 0 stored, counter 0", HourRing(50000), 0, 0u, 0, 1, 50028},
      {"restarted archive: read as new", kEditRing, 20, 500u, 21, 0, 4894},
      {"restarted past a ring", kEditRing, 300, 500u, 250, 51, 4894 + 51 * 14},
      {"no record yet", kDayRing, kNone, std::nullopt, 0, 0, 0},
      {"no record yet, table holds rows", kUserRing, kNone, 7u, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TRingPlan0701 p = PlanRing(c.ring, c.counter, c.last);
    EXPECT_EQ(p.Count, c.count) << c.what;
    // An empty plan is judged by its count alone; its first number and address are not compared.
    if (c.count > 0) {
      EXPECT_EQ(p.First, c.first) << c.what;
      EXPECT_EQ(p.Address, c.address) << c.what;
    }
  }
}

TEST(RingPlan0701, TheAddressWrapsAtTheRingEnd) {
  EXPECT_EQ(NextRecordAddress(kDayRing, 42844), 13894u);  // number 579 -> 580
  EXPECT_EQ(NextRecordAddress(kDayRing, 34944), 34994u);
  EXPECT_EQ(kDayRing.End(), 42894u);
  EXPECT_EQ(kEventRing.End(), 13894u);
  EXPECT_EQ(kEditRing.End(), 8394u);
  EXPECT_EQ(kUserRing.End(), 46894u);
  EXPECT_EQ(HourRing(46894).End(), 46894u + 30240);
}

// With hour 0 the interval is added to the later of now and the planned time. A nonzero hour
// ignores the plan and gives that hour on the next day, keeping the minutes of now: 10:15 becomes
// 03:15.
TEST(RingPlan0701, NextAutomaticRead) {
  const uint32_t at1015 = MinuteCount(2013, 3, 5, 10, 15);
  struct Case {
    const char* what;
    int interval, hour;
    std::string next;
    uint32_t want;
  } cases[] = {
      {"interval 0 counts as 1, planned time passed", 0, 0, "0", MinuteCount(2013, 3, 5, 11, 15)},
      {"planned time ahead moves on from it", 2, 0, std::to_string(at1015 + 600),
       at1015 + 600 + 7200},
      {"planned exactly now", 1, 0, std::to_string(at1015), at1015 + 3600},
      {"not a number counts as 0", 1, 0, "soon", MinuteCount(2013, 3, 5, 11, 15)},
      {"daily at 3", 1, 3, "0", MinuteCount(2013, 3, 6, 3, 15)},
      {"daily at 3 whatever was planned", 1, 3, "999999999", MinuteCount(2013, 3, 6, 3, 15)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextAutoReadTime(at1015, c.interval, c.hour, c.next), c.want) << c.what;
}

// The result is in seconds since 1 January 2000: 5 March 2013 10:00 is 4812 * 86400 + 36000 =
// 415792800.
TEST(RingPlan0701, MinuteCountDropsNothingButSeconds) {
  EXPECT_EQ(MinuteCount(2000, 1, 1, 0, 0), 0u);
  EXPECT_EQ(MinuteCount(2013, 3, 5, 10, 0), 415792800u);
  EXPECT_EQ(MinuteCount(2000, 1, 2, 14, 37), 86400u + 14 * 3600 + 37 * 60);
}

// A ring's next block never repeats the block before while that one holds
// data and its records carry their time; erased or zeroed blocks repeat,
// the hour ring's (time counted) may, and once a block repeats the one
// before the ring's records repeat after all.
TEST(RingBlockBefore, SaysTheNextBlockIsNewOnlyAfterATimedBlockHoldingData) {
  using Block = std::vector<uint8_t>;
  const Block a{1, 2, 3, 4}, b{5, 6, 7, 8}, erased(4, 0xFF), zeroed(4, 0);
  TRingBlockBefore before;
  EXPECT_FALSE(before.Anew()) << "no block before";
  const struct {
    const char* name;
    Block block;
    bool timed;
    bool anew;
  } steps[] = {
      {"a timed block of data", a, true, true},   {"an erased block", erased, true, false},
      {"another erased one", erased, true, false}, {"a zeroed block", zeroed, true, false},
      {"data again", b, true, true},              {"an hour block (time counted)", a, false, false},
      {"a timed block after it", b, true, true},  {"the same bytes again", b, true, false},
      {"other data, the ring repeats", a, true, false},
  };
  // The steps share one tracker, so their order matters. Repeated erased blocks do not count
  // against the ring, as the later data block is still new; the repeated b does, and holds until
  // Start().
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    before.Took(s.block, s.timed);
    EXPECT_EQ(before.Anew(), s.anew);
  }
  before.Start();
  EXPECT_FALSE(before.Anew());
  before.Took(a, true);
  EXPECT_TRUE(before.Anew()) << "a new ring forgets the repeats of the one before";
}

}  // namespace
