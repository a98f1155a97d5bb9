// The corrector's blocks as the configurator keeps them: read plans, texts,
// the older firmware's volumes, and the image update after an accepted write.
#include <gtest/gtest.h>

#include <cstring>

#include "link/k47/K47v4CurrentData.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/exchange/DeviceVariables.h"
#include "support/Packed.h"

namespace {

// Reduces a plan to address and length pairs. On the way it checks that each piece goes to its
// distance from the first address, so the pieces join up in the image without gaps or shifts. An
// empty plan gives an empty list, as the first piece is looked up only inside the loop.
std::vector<std::pair<uint32_t, int>> Pieces(const k47v4::PiecePlan& plan) {
  std::vector<std::pair<uint32_t, int>> out;
  for (const auto& p : plan) {
    EXPECT_EQ(p.memory, k47v4::Memory::Ram);
    EXPECT_EQ(p.target, p.address - plan.front().address);
    out.emplace_back(p.address, p.length);
  }
  return out;
}

// The setup block is 5 * 64 + 16 = 336 bytes from 4608, the current block 9 * 64 + 2 = 578 bytes
// from 584. The older firmware's 362 bytes are read as two equal halves, 512 + 181 = 693 being the
// start of the second. A length of 0 plans no read at all.
TEST(CorrectorImages, ReadPlansCutSixtyFoursWithTheRestLast) {
  std::vector<std::pair<uint32_t, int>> setup, current;
  for (uint32_t a = 4608; a < 4608 + 320; a += 64) setup.emplace_back(a, 64);
  setup.emplace_back(4928, 16);
  for (uint32_t a = 584; a < 584 + 576; a += 64) current.emplace_back(a, 64);
  current.emplace_back(1160, 2);
  EXPECT_EQ(Pieces(setupdesk::SetupRamPlan()), setup);
  EXPECT_EQ(Pieces(setupdesk::CurrentRamPlan()), current);
  EXPECT_EQ(Pieces(setupdesk::SetupV3xxPlan()), (std::vector<std::pair<uint32_t, int>>{{512, 181}, {693, 181}}));
  EXPECT_TRUE(k47v4::ChunkPlan(k47v4::Memory::Ram, 0, 0, 64).empty());
}

TEST(CorrectorImages, PassportTextsFillingTheirFieldAreTakenWhole) {
  SPassport_K47 p;
  // Filling the whole record with x leaves no zero byte anywhere, so a text read past the end of
  // its field would show up. A text that fills its field has no terminator and must end by the
  // field's size; a shorter one ends at its first zero byte, as Ivan does.
  std::memset(&p, 'x', sizeof p);
  std::memset(p.NameObject, 'A', 80);
  std::memset(p.NameCounter, 'C', 40);
  std::memset(p.NameSupplier, 'S', 20);
  EXPECT_EQ(setupdesk::PassportText(p.NameObject), std::string(80, 'A'));
  EXPECT_EQ(setupdesk::PassportText(p.NameCounter), std::string(40, 'C'));
  EXPECT_EQ(setupdesk::PassportText(p.NameSupplier), std::string(20, 'S'));
  std::memcpy(p.NameConsumer, "Ivan\0zzz", 8);
  EXPECT_EQ(setupdesk::PassportText(p.NameConsumer), "Ivan");
}

// The second number counts thousandths and needs leading zeros: 5 reads .005, not .5. The largest
// whole part must come out without a sign or rounding.
TEST(CorrectorImages, OlderFirmwareVolumeShowsThreeDecimals) {
  EXPECT_EQ(setupdesk::VolumeText({12, 5}), "12.005");
  EXPECT_EQ(setupdesk::VolumeText({0, 999}), "0.999");
  EXPECT_EQ(setupdesk::VolumeText({4294967295u, 0}), "4294967295.000");
}

// Pulses per m3 and thousandths of m3 per pulse describe one setting, so a write to either
// (variable 15 or 78) must also refresh the other in the image.
TEST(CorrectorImages, AcceptedWritesLandInTheirFields) {
  setupdesk::CorrectorImages im;
  const float factor = 3.0f;
  ASSERT_TRUE(im.StoreAcceptedWrite(1, 15, &factor, 4));
  const auto* setup = reinterpret_cast<const uint8_t*>(&im.SetupRam);
  float f;
  uint32_t u;
  // Setup entries start at offset 114 and take 24 bytes per module; this reads module 1's factor
  // at 4 and its pulse value at 8.
  std::memcpy(&f, setup + 114 + 24 + 4, 4);
  std::memcpy(&u, setup + 114 + 24 + 8, 4);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(u, 333u);  // 1000 / 3 with the fraction cut off
  EXPECT_EQ(testsupport::Copy(im.SetupRam.Setup[0].PulsesPerM3), 0.0f) << "the other module is untouched";

  // The reverse direction: 1000 / 10 gives 100 pulses per m3.
  const uint32_t thousandths = 10;  // 0.01 m3 per pulse
  ASSERT_TRUE(im.StoreAcceptedWrite(0, 78, &thousandths, 4));
  EXPECT_EQ(testsupport::Copy(im.SetupRam.Setup[0].M3PerPulse1000), 10u);
  EXPECT_EQ(testsupport::Copy(im.SetupRam.Setup[0].PulsesPerM3), 100.0f);
  // A factor of 0 cannot be divided by, so the derived value becomes 0 and the 10 stored just
  // before must not remain.
  const float zero = 0;
  ASSERT_TRUE(im.StoreAcceptedWrite(0, 15, &zero, 4));
  EXPECT_EQ(testsupport::Copy(im.SetupRam.Setup[0].M3PerPulse1000), 0u) << "a factor of 0 sets no pulse value";

  // Flag variables set and clear their bit of the module's flags.
  const uint8_t one = 1, off = 0;
  // Both variables share one flags word, so clearing one of them must leave the other's bit set.
  ASSERT_TRUE(im.StoreAcceptedWrite(1, 63, &one, 1));
  ASSERT_TRUE(im.StoreAcceptedWrite(1, 16, &one, 1));
  EXPECT_EQ(testsupport::Copy(im.CurrentRam.Totals[1].Flags), k47flags::kQminNotLogged | k47flags::kContactNormallyOpen);
  ASSERT_TRUE(im.StoreAcceptedWrite(1, 63, &off, 1));
  EXPECT_EQ(testsupport::Copy(im.CurrentRam.Totals[1].Flags), k47flags::kContactNormallyOpen);

  struct Case {
    uint8_t variable;
    int module;
    size_t offset;  // in the block the variable lives in
    bool current;
    std::vector<uint8_t> value;
  };
  // Offsets with a module part are written as start + size * module + field: setup entries 114 +
  // 24, limits 162 + 40, current state 272 + 76. The others are the same for the whole corrector.
  // A change to either RAM structure has to keep these places.
  const std::vector<Case> cases = {
      {23, 0, 0, false, {7}},
      {25, 0, 1, false, {22}},
      {48, 0, 98, false, {0x40, 0x02}},
      {84, 1, 86, false, {1, 2, 3, 4}},
      {17, 1, 114 + 24 + 12, false, {1, 2, 3, 4}},
      {73, 0, 114 + 2, false, {0x10, 0x00}},
      {24, 1, 162 + 40 + 3, false, {2, 0, 0, 0}},
      {38, 0, 162 + 32, false, {9, 8, 7, 6}},
      {43, 0, 246, false, {0xFF, 0xFF, 0xFF, 0xFF}},
      {50, 0, 464, true, {17}},
      {29, 1, 272 + 76 + 68, true, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // A new image for each case, so a match cannot come from an earlier case's write.
    setupdesk::CorrectorImages fresh;
    ASSERT_TRUE(fresh.StoreAcceptedWrite(c.module, c.variable, c.value.data(), c.value.size())) << int(c.variable);
    const auto* block = c.current ? reinterpret_cast<const uint8_t*>(&fresh.CurrentRam)
                                  : reinterpret_cast<const uint8_t*>(&fresh.SetupRam);
    // Variable 24 is sent as four bytes but kept in one, so only its first byte is compared.
    const size_t width = c.variable == 24 ? 1 : c.value.size();
    EXPECT_EQ(0, std::memcmp(block + c.offset, c.value.data(), width)) << int(c.variable);
  }
  // Texts, passwords, presets and the clock live in no RAM block.
  for (uint8_t v : {35, 36, 26, 51, 248, 200}) EXPECT_FALSE(im.StoreAcceptedWrite(0, v, &one, 1)) << int(v);
  // The module index is 0 or 1; 2 is refused although variable 23 itself is known.
  EXPECT_FALSE(im.StoreAcceptedWrite(2, 23, &one, 1));
}

TEST(CorrectorImages, CurrentDataBlockCarriesTheSameFields) {
  // The archive libraries' current-data block holds the two RAM blocks; a
  // value placed through the blocks reads back at the named offsets.
  SSetupRAM_K47 setup{};
  SCurrentRAM_K47 current{};
  // Values are set mostly for module 1, so a wrong distance between modules in the named offsets
  // would show as well as a wrong start.
  setup.Limits[1].Tmax = 313.5f;
  setup.ModeWord = 0x0240;
  current.State[1].Ro = 0.68f;
  current.Totals[0].WorkingFlow = 123456;
  SCurrentData cd{};
  std::memcpy(cd.RamData, &setup, sizeof setup);
  std::memcpy(cd.Configuration, &current, sizeof current);
  EXPECT_EQ(k47v4::cd::Value<float>(cd, k47v4::cd::Tmax(1)), 313.5f);
  EXPECT_EQ(k47v4::cd::Value<uint16_t>(cd, k47v4::cd::AlarmModeFlags), 0x0240);
  EXPECT_EQ(k47v4::cd::Value<float>(cd, k47v4::cd::Density(1)), 0.68f);
  EXPECT_EQ(k47v4::cd::Value<uint32_t>(cd, k47v4::cd::WorkingFlow(0)), 123456u);
}

TEST(DeviceVariables, TableAndControlSums) {
  const auto* pulses = setupdesk::FindDeviceVariable(15);
  ASSERT_NE(pulses, nullptr);
  EXPECT_EQ(pulses->width, 4);
  EXPECT_STREQ(pulses->control, "adv_cimp");
  // The preset is the variable whose width depends on the firmware: 8 bytes, but 6 on V3xx. A
  // caller has to pick the width that fits the corrector.
  const auto* preset = setupdesk::FindDeviceVariable(26);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->width, 8);
  EXPECT_EQ(preset->widthV3xx, 6);
  // A number outside the table gives null, so callers must test the result before using it.
  EXPECT_EQ(setupdesk::FindDeviceVariable(1), nullptr);
  EXPECT_EQ(setupdesk::MethodControlSum(0), 586470u);
  EXPECT_EQ(setupdesk::MethodControlSum(1), 691458u);
  EXPECT_EQ(setupdesk::MethodControlSum(2), 521394u);
  EXPECT_EQ(setupdesk::MethodControlSum(3), 0u);
}

}  // namespace
