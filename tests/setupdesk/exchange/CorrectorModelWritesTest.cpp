// The simulated K47 V4 corrector as the configurator's writes meet it: what
// a variable write does inside the corrector, the control sum over the
// calculation-module RAM, and the refusals a test asks for.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/K47v4Models.h"

namespace {

using sim::Bytes;

struct CorrectorModel : ::testing::Test {
  sim::K47v4CorrectorModel model{sim::MakePlausibleArchive(800000000, 1, 1), 201};
  CorrectorModel() { model.ConfiguratorPassword = 777; }

  sim::Reply SetVar(uint8_t module, uint8_t variable, const Bytes& value, uint32_t password = 777,
                    uint8_t code = 0x95) {
    sim::Request r;
    r.code = code;
    r.params = {module, module, variable, uint8_t(password), uint8_t(password >> 8), uint8_t(password >> 16),
                uint8_t(password >> 24)};
    r.params.insert(r.params.end(), value.begin(), value.end());
    return model.Answer(r);
  }
  sim::Reply Write(uint8_t code, uint32_t address, const Bytes& data) {
    sim::Request r;
    r.code = code;
    r.params = {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16), uint8_t(address >> 24)};
    if (code == 0x20) r.params.resize(2);
    r.params.push_back(uint8_t(data.size()));
    r.params.insert(r.params.end(), data.begin(), data.end());
    return model.Answer(r);
  }
};

Bytes F32s(std::initializer_list<float> values) {
  Bytes b;
  for (float f : values) {
    uint8_t x[4];
    std::memcpy(x, &f, 4);
    b.insert(b.end(), x, x + 4);
  }
  return b;
}

TEST_F(CorrectorModel, VariablesActInsideTheCorrector) {
  // 51 sets the clock, which the live values show.
  EXPECT_EQ(SetVar(0, 51, {0x10, 0x20, 0x30, 0x31}).bytes, Bytes{0xFF});
  EXPECT_EQ(model.Clock, (Bytes{0x10, 0x20, 0x30, 0x31}));
  EXPECT_EQ(model.Ram[584 + 3], 0x31);

  // 104 fills the module's verification record at 10088 + 24 m.
  EXPECT_EQ(SetVar(1, 104, F32s({270.f, 2.001f, 200.f})).bytes, Bytes{0xFF});
  const Bytes record = model.Flash.Read(10112, 24);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 12), F32s({270.f, 2.001f, 200.f}));
  EXPECT_EQ(Bytes(record.begin() + 12, record.end()),
            F32s({model.VerificationVc, model.VerificationK, model.VerificationCf}));
  EXPECT_EQ(model.Flash.Read(10088, 1), Bytes{0xFF});  // module 0 untouched

  // 248 keeps the text record by its number.
  Bytes menu(38, 0x41);
  menu[0] = 17;
  SetVar(0, 248, menu);
  ASSERT_EQ(model.TextRecords.count(17), 1u);
  EXPECT_EQ(model.TextRecords[17], menu);

  // The 0x8D form answers [variable, verdict].
  EXPECT_EQ(SetVar(0, 51, {1, 2, 3, 4}, 777, 0x8D).bytes, (Bytes{51, 0xFF}));
  EXPECT_EQ(SetVar(0, 51, {1, 2, 3, 4}, 778, 0x8D).bytes, (Bytes{51, 0x00}));
}

TEST_F(CorrectorModel, ControlSumIsTheByteSumOfTheModuleRam) {
  Bytes chunk(64);
  for (size_t i = 0; i < 64; ++i) chunk[i] = uint8_t(200 + i);
  uint32_t want = 0;
  for (uint32_t a = 0x1600; a < 0x3000; a += 64) {
    EXPECT_EQ(Write(0x20, a, chunk).bytes, Bytes{0xFF});
    for (uint8_t b : chunk) want += b;
  }
  Write(0x20, 0x3000, chunk);  // past the module: not counted
  sim::Request sum;
  sum.code = 0x07;
  sum.params = {0, 0};
  const sim::Reply r = model.Answer(sum);
  ASSERT_EQ(r.bytes.size(), 4u);
  EXPECT_EQ(uint32_t(r.bytes[0] | r.bytes[1] << 8 | r.bytes[2] << 16 | uint32_t(r.bytes[3]) << 24), want);
}

TEST_F(CorrectorModel, RefusalsByPlaceAndPassword) {
  model.RefusedWrites = {2, 3};
  model.RefusalVerdict = 0x01;
  EXPECT_EQ(Write(0x41, 10774, Bytes(64, 7)).bytes, Bytes{0xFF});
  EXPECT_EQ(Write(0x41, 10838, Bytes(64, 8)).bytes, Bytes{0x01});  // refused: nothing lands
  EXPECT_EQ(model.Flash.Read(10838, 1), Bytes{0xFF});
  EXPECT_EQ(SetVar(0, 23, {5}).bytes, Bytes{0x01});
  EXPECT_EQ(model.Variables.count(std::make_pair(0, 23)), 0u);
  EXPECT_EQ(SetVar(0, 23, {5}).bytes, Bytes{0xFF});  // refused once only
  EXPECT_EQ(SetVar(0, 23, {6}, 1).bytes, Bytes{0x00});  // a wrong password
  EXPECT_EQ(model.Variables[std::make_pair(0, 23)], Bytes{5});

  ASSERT_EQ(model.Commands.size(), 5u);
  EXPECT_EQ(model.Commands[1].code, 0x41);
  EXPECT_EQ(model.Commands[1].address, 10838u);
  EXPECT_FALSE(model.Commands[1].accepted);
  EXPECT_EQ(model.Commands[3].value, Bytes{5});
  EXPECT_TRUE(model.Commands[3].accepted);
}

}  // namespace
