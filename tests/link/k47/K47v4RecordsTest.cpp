// Decoding of the corrector's record fields.
#include <gtest/gtest.h>

#include <cstring>

#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4Records.h"
#include "link/protocol/ModuleInfoRAM.h"

namespace {

TEST(K47v4Records, PtWordUnpacksPressureAndTemperature) {
  struct Case {
    uint32_t pt;
    double pressure;
    bool hasTemperature;
    double celsius;
  };
  const Case cases[] = {
      {k47v4::PackPT(0u, 6315u), 0.0, true, 20.00},
      {k47v4::PackPT(10132u, 4315u), 1.0132, true, 0.0},
      {k47v4::PackPT(262143u, 2315u), 26.2143, true, -20.00},
      {k47v4::PackPT(5000u, 0u), 0.5, false, 0.0},  // raw 0: no temperature
      {0xFFFFFFFFu, 26.2143, true, (16383 - 4315) / 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pt);
    EXPECT_NEAR(k47v4::UnpackPressure(c.pt), c.pressure, 1e-9);
    double t = -999;
    EXPECT_EQ(k47v4::UnpackTemperature(c.pt, &t), c.hasTemperature);
    if (c.hasTemperature) {
      EXPECT_NEAR(t, c.celsius, 1e-9);
    }
  }
  // The word's bit split: temperature 6315 sits above the 18 pressure bits.
  EXPECT_EQ(k47v4::PackPT(0u, 6315u), 6315u << 18);
  EXPECT_EQ(k47v4::PackPT(0.35, 20.0), (6315u << 18) | 3500u);
  // A temperature below what the field can hold is stored as "none".
  double t = 0;
  EXPECT_FALSE(k47v4::UnpackTemperature(k47v4::PackPT(0.1, -50.0), &t));
}

TEST(K47v4Records, Uint24FieldsAreLittleEndianAndWidenedWithZeroTop) {
  STEMPDayERRORSInFlash_K47v4xx rec{};
  const uint8_t bytes[3] = {0x56, 0x34, 0xF2};
  std::memcpy(reinterpret_cast<uint8_t*>(&rec) + 36 + 26, bytes, 3);  // module 1 TimePmax
  EXPECT_EQ(k47v4::Uint24(rec.Module[1].TimePmax), 0xF23456u);
  k47v4::SetUint24(rec.Module[0].TimeTmax, 0x01ABCDEFu);  // the top byte is cut
  EXPECT_EQ(k47v4::Uint24(rec.Module[0].TimeTmax), 0xABCDEFu);
  EXPECT_EQ(rec.Module[0].VolPmin, 0u);
}

TEST(K47v4Records, TextFieldsAreCp1251AndMayFillTheirField) {
  SDeviceInfo_K47v4xx info{};
  k47v4::SetFieldText(info.NameSupplier, "Газпоставка");
  EXPECT_EQ(static_cast<unsigned char>(info.NameSupplier[0]), 0xC3);  // "Г" in cp1251
  EXPECT_EQ(k47v4::FieldText(info.NameSupplier), "Газпоставка");
  // 20 characters fill the field without a NUL; the next field is not read.
  k47v4::SetFieldText(info.NameSupplier, "АБВГДЕЖЗИКЛМНОПРСТУФХЦ");
  k47v4::SetFieldText(info.NameConsumer, "X");
  EXPECT_EQ(k47v4::FieldText(info.NameSupplier), "АБВГДЕЖЗИКЛМНОПРСТУФ");
}

TEST(K47v4Records, LayoutsMatchTheCorrectorsBytes) {
  // A pointer block given as 23 little-endian words lands on the named fields.
  uint8_t raw[92];
  for (int i = 0; i < 23; ++i) {
    const uint32_t w = 0x01000000u * uint32_t(i) + uint32_t(i);
    std::memcpy(raw + 4 * i, &w, 4);
  }
  SLOGinFlash_K47v4xx b;
  std::memcpy(&b, raw, sizeof b);
  EXPECT_EQ(b.CountHour, 0x03000003u);
  EXPECT_EQ(b.CountError[1], 0x07000007u);
  EXPECT_EQ(b.AddrDayErr, 0x10000010u);
  EXPECT_EQ(b.SizeError, 0x16000016u);

  uint8_t hour[64] = {};
  const float k = 1.25f;
  std::memcpy(hour + 34 + 24, &k, 4);
  hour[34 + 28] = 0x34;
  hour[34 + 29] = 0x12;
  STEMPHoureInFlash_K47v4xx h;
  std::memcpy(&h, hour, sizeof h);
  EXPECT_FLOAT_EQ(h.Module[1].K, 1.25f);
  EXPECT_EQ(h.Module[1].CRC, 0x1234);

  SModuleInfoRAM mi;
  uint8_t m[20] = {0x01, 0x0B, 0x90, 0x01, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x00, 0x20, 0, 0, 1, 201};
  std::memcpy(&mi, m, 20);
  EXPECT_EQ(mi.TypeDevice, 0x0B01);
  EXPECT_EQ(mi.VersionDevice, 400);
  EXPECT_EQ(uint32_t{mi.pFlash}, 0x2000u);  // a copy: the packed field may sit unaligned
  EXPECT_EQ(mi.ReadNotDone, 1);
  EXPECT_EQ(mi.NetAddress, 201);
}

TEST(K47v4Records, CurrentDataValuesAreReadAtTheirOffsets) {
  SCurrentData cd{};
  const double volume = 12345.678;
  std::memcpy(reinterpret_cast<uint8_t*>(&cd) + k47v4::cd::VolumeWorking(1), &volume, 8);
  const uint32_t now = 850000000u;
  std::memcpy(cd.Configuration, &now, 4);
  EXPECT_DOUBLE_EQ(k47v4::cd::Value<double>(cd, 684), volume);
  EXPECT_EQ(k47v4::cd::Value<uint32_t>(cd, k47v4::cd::CurrentDateTime), now);
  EXPECT_EQ(k47v4::cd::Pmin(1), 492u);
  EXPECT_EQ(k47v4::cd::PressureConstant(1), 962u);
  // Offsets past the block read as zero instead of beyond it.
  EXPECT_EQ(k47v4::cd::Value<uint32_t>(cd, 1572), 0u);
}

}  // namespace
