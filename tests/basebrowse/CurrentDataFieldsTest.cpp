// Reads of the current-data block: bounded by each text's field and by the
// block handed over, the module's Pmax for module 0 or 1 only.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "basebrowse/CurrentDataFields.h"

namespace {

using basebrowse::TCurrentDataFields;

TEST(CurrentDataFields, TextsStopAtTheirFieldsAndTheBlock) {
  std::vector<uint8_t> block(1574, 0);
  std::memset(block.data(), 'F', 85);           // the firm fills its field
  std::memset(block.data() + 85, 'A', 85);      // so does the address
  std::memcpy(block.data() + 170, "G\xc0\x0G", 4);  // cp1251 "GА", then a zero
  struct Case {
    size_t size;
    size_t firm, address;
    std::string gas;
  } cases[] = {
      {1574, 85, 85, "GА"},
      {100, 85, 15, ""},  // a block cut inside the address
      {0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const TCurrentDataFields f(block.data(), c.size);
    EXPECT_EQ(f.FirmName(), std::string(c.firm, 'F')) << c.size;
    EXPECT_EQ(f.Address(), std::string(c.address, 'A')) << c.size;
    EXPECT_EQ(f.GasMeter(), c.gas) << c.size;
  }
  const TCurrentDataFields none(nullptr);
  EXPECT_EQ(none.FirmName(), "");
  EXPECT_EQ(none.ContractHour(), 0);
  EXPECT_FALSE(none.Density().Made());
}

TEST(CurrentDataFields, NumbersModulesAndCorrections) {
  std::vector<uint8_t> block(1574, 0);
  const float pmax0 = 1.6f, pmax1 = 2.5f, density = 0.68f;
  std::memcpy(block.data() + 456, &pmax0, 4);
  std::memcpy(block.data() + 496, &pmax1, 4);
  const uint32_t sensor = 700101, never = 0xFFFFFFFFu, when = 12345;
  std::memcpy(block.data() + 280, &sensor, 4);
  block[284] = 0x2C;
  block[285] = 0x01;  // DN 300
  block[287] = 23;
  std::memcpy(block.data() + 1192, &when, 4);
  std::memcpy(block.data() + 1196, &density, 4);
  std::memcpy(block.data() + 1208, &never, 4);
  const TCurrentDataFields f(block.data());
  EXPECT_EQ(f.PressureSensor(), 700101);
  EXPECT_EQ(f.DN(), 300);
  EXPECT_EQ(f.ContractHour(), 23);
  struct Case {
    int module;
    float pmax;
  } cases[] = {{0, 1.6f}, {1, 2.5f}, {2, 1.6f}, {-1, 1.6f}, {255, 1.6f}};
  for (const Case& c : cases) EXPECT_EQ(f.Pmax(c.module), c.pmax) << c.module;
  EXPECT_TRUE(f.Density().Made());
  EXPECT_EQ(f.Density().New, 0.68f);
  EXPECT_FALSE(f.Nitrogen().Made());      // 0xFFFFFFFF
  EXPECT_FALSE(f.CarbonDioxide().Made());  // 0
}

}  // namespace
