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
  EXPECT_EQ(first->DateTime, 1000000u + 86400u * 422);
  const auto last = SFormatDay_K470701::Read(m.Answer(FlashRead(42844, 50)).bytes);
  EXPECT_EQ(last->DateTime, 1000000u + 86400u * 580);
  const auto wrapped = SFormatDay_K470701::Read(m.Answer(FlashRead(13894, 50)).bytes);
  EXPECT_EQ(wrapped->DateTime, 1000000u + 86400u * 581);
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

}  // namespace
