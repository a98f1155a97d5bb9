// The simulated 07.01 corrector's side of the configurator's writes: what
// lands where for an accepted variable, and the verdicts a test relies on
// when it makes the corrector refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/K470701Model.h"

namespace {

using sim::Bytes;

// Copies the float as the host holds it, so the bytes agree with the low-byte-first order of U32
// on a little-endian host.
Bytes F32(float f) {
  Bytes b(4);
  std::memcpy(b.data(), &f, 4);
  return b;
}
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Each test gets its own model, so writes, refusals and the command log never carry over. The
// password set in the constructor must match SetVar's default argument, or every write without an
// explicit password would be refused.
struct Model0701 : ::testing::Test {
  std::shared_ptr<sim::K470701CorrectorModel> model = sim::MakeK470701ArchiveModel(201, 2, 800000000);

  Model0701() { model->ConfiguratorPassword = 4242; }

  // 0x92: variable, password, value; the verdict byte of the answer.
  int SetVar(uint8_t variable, const Bytes& value, uint32_t password = 4242) {
    sim::Request r;
    r.destination = 201;
    r.code = 0x92;
    r.params = {variable};
    // The password goes between the variable number and the value, low byte first; whatever
    // follows these five bytes is the value, so its length is told only by the length of the
    // request.
    const Bytes p = U32(password);
    r.params.insert(r.params.end(), p.begin(), p.end());
    r.params.insert(r.params.end(), value.begin(), value.end());
    r.source = 240;
    const sim::Reply reply = model->Answer(r);
    EXPECT_EQ(reply.kind, sim::Reply::kAck);
    // An empty answer gives -1, which keeps it apart from the refusal verdict 0x00 that several
    // tests expect.
    return reply.bytes.empty() ? -1 : reply.bytes[0];
  }
  // Returns a copy, so a range taken before a write can be compared with the same range after it.
  Bytes Ram(uint16_t address, size_t n) const {
    return Bytes(model->Ram.begin() + address, model->Ram.begin() + address + long(n));
  }
};

TEST_F(Model0701, AcceptedValuesLandInTheSystemRecord) {
  // Addresses are the record's start at RAM 0x200 plus the field's offset. The values range from
  // one to six bytes, and the check reads back just as many as were sent.
  const struct {
    uint8_t variable;
    Bytes value;
    uint16_t address;
  } cases[] = {
      {29, F32(0.7f), 0x200 + 70},        {27, F32(1.5f), 0x200 + 62},      {34, F32(293.16f), 0x200 + 50},
      {15, U32(250), 0x200 + 78},         {18, U32(160000), 0x200 + 86},    {42, U32(0xFFFFFFFF), 0x200 + 212},
      {51, U32(123456), 0x200},           {37, {15}, 0x200 + 156},          {25, {9}, 0x200 + 160},
      {26, {0xD2, 4, 0, 0, 0x37, 2}, 0x200 + 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variable));
    EXPECT_EQ(SetVar(c.variable, c.value), 0xFF);
    EXPECT_EQ(Ram(c.address, c.value.size()), c.value);
  }
  // Each write adds one entry to the log, in the order sent, so entry 0 belongs to the first case.
  ASSERT_EQ(model->Commands.size(), std::size(cases));
  EXPECT_EQ(model->Commands[0].code, 0x92);
  EXPECT_EQ(model->Commands[0].password, 4242u);
  EXPECT_TRUE(model->Commands[0].accepted);
}

TEST_F(Model0701, ModeBitsChangeOnlyTheirOwnBit) {
  // 0x05 has bits 0 and 2 set. Setting bit 1 gives 0x07 and clearing bit 0 then gives 0x06; bit 2
  // stays set throughout and shows that the rest of the byte is kept.
  model->Ram[0x200 + 162] = 0x05;
  EXPECT_EQ(SetVar(46, {1}), 0xFF);  // temperature in kelvin: bit 1
  EXPECT_EQ(model->Ram[0x200 + 162], 0x07);
  EXPECT_EQ(SetVar(16, {0}), 0xFF);  // contact: bit 0
  EXPECT_EQ(model->Ram[0x200 + 162], 0x06);
}

// Three different grounds for refusal give the same verdict 0x00, and the 362 bytes from 0x200 are
// compared only after all of them. Refused writes are logged too, which is why three commands are
// expected and entry 1 is the one for variable 35.
TEST_F(Model0701, RefusalsLeaveTheRecordAsItWas) {
  const Bytes before = Ram(0x200, 362);
  EXPECT_EQ(SetVar(29, F32(0.9f), 1), 0x00);        // wrong password
  model->RefusedVariables = {35};
  EXPECT_EQ(SetVar(35, U32(77)), 0x00);             // refused by the test
  EXPECT_EQ(SetVar(29, {1, 2, 3}), 0x00);           // a value of the wrong length
  EXPECT_EQ(Ram(0x200, 362), before);
  ASSERT_EQ(model->Commands.size(), 3u);
  EXPECT_FALSE(model->Commands[1].accepted);
  EXPECT_EQ(model->Commands[1].variable, 35);
}

TEST_F(Model0701, ADensityChangeWritesItsLastChangeAndTheAdministratorsRecord) {
  model->PutU32(0x200, 5000);  // the clock
  // The old density and the edit count must be read before the write, since the write replaces one
  // and raises the other.
  const Bytes oldRo = Ram(0x200 + 70, 4);
  const uint16_t edits = uint16_t(model->Ram[0x200 + 130] | model->Ram[0x200 + 131] << 8);
  ASSERT_EQ(SetVar(29, F32(0.7f)), 0xFF);
  // The 14 bytes are the clock (4), the new value (4), the old value (4), the variable number 29
  // and a zero. The same record is expected at both flash places.
  Bytes expected = U32(5000);
  for (uint8_t b : F32(0.7f)) expected.push_back(b);
  expected.insert(expected.end(), oldRo.begin(), oldRo.end());
  expected.push_back(29);
  expected.push_back(0);
  EXPECT_EQ(model->Flash.Read(684, 14), expected);
  EXPECT_EQ(model->Flash.Read(726, 14), expected);
  EXPECT_EQ(uint16_t(model->Ram[0x200 + 130] | model->Ram[0x200 + 131] << 8), edits + 1);
}

TEST_F(Model0701, TextRecordsAndMenuRecordsGoToFlash) {
  // A text value is 26 bytes: the record number low byte first, 20 characters and four zeros. Only
  // the 20 characters are stored, so the zeros must not run into the text that starts at 624.
  Bytes text = {252, 0};
  for (int i = 0; i < 20; ++i) text.push_back(uint8_t('a' + i));
  text.insert(text.end(), 4, 0);
  EXPECT_EQ(SetVar(248, text), 0xFF);
  EXPECT_EQ(model->Flash.Read(604, 20), Bytes(text.begin() + 2, text.begin() + 22));
  EXPECT_EQ(model->Flash.Read(624, 1), Bytes{'U'});  // the next text stays

  // A menu value is 38 bytes, the record number and 36 characters. The length has to suit the
  // record number: record 0 sent with 26 bytes is refused.
  Bytes menu = {7, 0};
  for (int i = 0; i < 36; ++i) menu.push_back(uint8_t(0x41 + i));
  EXPECT_EQ(SetVar(248, menu), 0xFF);
  EXPECT_EQ(model->Flash.Read(1006, 36), Bytes(menu.begin() + 2, menu.end()));
  EXPECT_EQ(SetVar(248, Bytes(26, 0)), 0x00);  // record 0 with a text's length
}

TEST_F(Model0701, VerificationLeavesItsResultAtRam3E4) {
  // Three floats go in, and the results follow as floats at offsets 12, 16 and 20 of the block.
  // The factors are checked by their side of 1 and by the volume being 200 times cf, not by exact
  // figures.
  Bytes value = F32(270.0f);
  for (uint8_t b : F32(2.001f)) value.push_back(b);
  for (uint8_t b : F32(200.0f)) value.push_back(b);
  ASSERT_EQ(SetVar(104, value), 0xFF);
  const Bytes out = Ram(0x3E4, 24);
  float vc, k, cf;
  std::memcpy(&vc, &out[12], 4);
  std::memcpy(&k, &out[16], 4);
  std::memcpy(&cf, &out[20], 4);
  EXPECT_GT(cf, 1.0f);
  EXPECT_LT(k, 1.0f);
  EXPECT_FLOAT_EQ(vc, 200.0f * cf);
}

// The new address must reach both the model's own setting and its byte in the system record.
// SetVar goes on sending to 201, so a further write placed here would still carry the old address.
TEST_F(Model0701, AnAcceptedAddressMovesTheCorrector) {
  ASSERT_EQ(SetVar(50, {17}), 0xFF);
  EXPECT_EQ(model->NetAddress, 17);
  EXPECT_EQ(model->Ram[0x200 + 157], 17);
}

// The display text is two lines of 16 characters padded with spaces: the time to the minute,
// without seconds, then the condition.
TEST_F(Model0701, AlarmDisplaysHoldTheTimeOfTheLastAlarm) {
  // Qmin: the day before `now` (800000000 s is 08/05/25 06:13:20).
  const Bytes qmin = model->MenuRecord(7);
  EXPECT_EQ(std::string(qmin.begin(), qmin.begin() + 16), "07/05/25 06:13  ");
  EXPECT_EQ(std::string(qmin.begin() + 16, qmin.begin() + 32), "  Qw < Qmin     ");
}

}  // namespace
