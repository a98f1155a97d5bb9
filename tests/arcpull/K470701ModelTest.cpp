#include <gtest/gtest.h>

#include "arcpull/Records0701.h"
#include "sim/K470701Model.h"

namespace {

sim::Request FlashRead(uint32_t address, uint8_t count) {
  sim::Request r;
  r.destination = 201;
  r.code = 0x31;
  r.params = {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16),
              uint8_t(address >> 24), count};
  return r;
}

uint32_t Le32(const sim::Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// The model keeps its rings where the corrector does: a day counter of
// 1000 leaves numbers 421..1000, 421 at 34944 and 580 wrapped to 13894.
TEST(K470701Model, RingsAndHeaderLieWhereTheCorrectorKeepsThem) {
  sim::K470701CorrectorModel m;
  m.HeaderTime = 1000000;
  m.FillRing(sim::Ring0701::Day, 1000, [&](uint32_t n) { return m.MadeUpRecord(sim::Ring0701::Day, n); });
  m.FillRing(sim::Ring0701::Hour, 5, [&](uint32_t n) { return m.MadeUpRecord(sim::Ring0701::Hour, n); });
  const sim::Bytes header = m.Answer(FlashRead(0, 44)).bytes;
  ASSERT_EQ(header.size(), 44u);
  EXPECT_EQ(Le32(header, 0), 1000000u);
  EXPECT_EQ(Le32(header, 4), 1000u);       // day
  EXPECT_EQ(Le32(header, 8), 5u);          // hour
  EXPECT_EQ(Le32(header, 12), 0xFFFFFFFFu);  // user: none yet
  EXPECT_EQ(Le32(header, 28), m.HourArea);
  const auto first = SFormatDay_K470701::Read(m.Answer(FlashRead(34944, 50)).bytes);
  ASSERT_TRUE(first);
  // 1000000 s is day 11, 13:46:40; the first gas day closes on day 12 at
  // the contract hour (10:00), and each day record a day later.
  const uint32_t firstClose = 12 * 86400 + 10 * 3600;
  EXPECT_EQ(first->DateTime, firstClose + 86400u * 421);
  const auto last = SFormatDay_K470701::Read(m.Answer(FlashRead(42844, 50)).bytes);
  EXPECT_EQ(last->DateTime, firstClose + 86400u * 579);
  const auto wrapped = SFormatDay_K470701::Read(m.Answer(FlashRead(13894, 50)).bytes);
  EXPECT_EQ(wrapped->DateTime, firstClose + 86400u * 580);
  EXPECT_TRUE(first->PT.HasTemperature());
}

TEST(K470701Model, MadeUpCorrectorAnswersItsIdentityAndMemory) {
  auto m = sim::MakeK470701ArchiveModel(201, 20, 800000000);
  EXPECT_EQ(m->TypeDevice, 0x0701);
  EXPECT_EQ(m->NetAddress, 201);
  EXPECT_EQ(m->Counter(sim::Ring0701::Hour), 20u * 24 - 1);
  EXPECT_EQ(m->Counter(sim::Ring0701::Day), 19u);
  sim::Request ram;
  ram.destination = 201;
  ram.code = 0x10;
  ram.params = {0x00, 0x02, 80};
  const sim::Bytes system = m->Answer(ram).bytes;
  ASSERT_EQ(system.size(), 80u);
  EXPECT_EQ(Le32(system, 0), 800000000u);
  const sim::Bytes passport = m->Answer(FlashRead(436, 8)).bytes;
  EXPECT_EQ(Le32(passport, 0), 5678u);
  const auto ro = SFormatEdit_K470701::Read(m->Answer(FlashRead(684, 14)).bytes);
  ASSERT_TRUE(ro);
  EXPECT_EQ(ro->CodeEdit, 29);
}

// A real corrector stamps a day record at the contract hour that closed
// the gas day; the made-up archive does the same for whatever hour it is
// made at, and its newest day has already ended.
TEST(K470701Model, MadeUpDaysCloseAtTheContractHourOfTheSystemRecord) {
  for (uint32_t now : {800000000u, 800000000u + 5 * 3600, 800000000u + 23 * 3600 + 59 * 60}) {
    SCOPED_TRACE(now);
    auto m = sim::MakeK470701ArchiveModel(201, 20, now);
    sim::Request ram;
    ram.destination = 201;
    ram.code = 0x10;
    ram.params = {0xA0, 0x02, 1};  // the system record's contract hour
    const sim::Bytes hour = m->Answer(ram).bytes;
    ASSERT_EQ(hour.size(), 1u);
    EXPECT_EQ(hour[0], 10);
    const uint32_t newest = m->Counter(sim::Ring0701::Day);
    for (uint32_t n = 0; n <= newest; ++n) {
      const uint32_t close = Le32(m->MadeUpRecord(sim::Ring0701::Day, n), 0);
      EXPECT_EQ(close % 86400, hour[0] * 3600u) << n;
      if (n > 0) { EXPECT_EQ(close - Le32(m->MadeUpRecord(sim::Ring0701::Day, n - 1), 0), 86400u); }
    }
    const uint32_t last = Le32(m->MadeUpRecord(sim::Ring0701::Day, newest), 0);
    EXPECT_LE(last, now);
    EXPECT_GT(last + 86400, now - now % 3600);
  }
}

}  // namespace
