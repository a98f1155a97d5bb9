// The meter's service, analog and calculation commands: exact request
// bytes, answers delivered to the installed handler, and the ADC transfer.
#include <gtest/gtest.h>

#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_6x6.h"

namespace {

using namespace r80test;
using Meter = Bench<TZerEdeQZ_6x6>;
using sim::R80MeterModel;

struct CommandCase {
  const char* name;
  std::function<void(TZerEdeQZ_6x6&)> send;
  Bytes request;
  Bytes answer;  // what reaches the caller's OnReceiveExecuted
};

class R80MeterCommandBytes : public ::testing::TestWithParam<CommandCase> {};

// One table row drives one command: the row's send calls the method, the wait ends at the first
// answer passed to the caller's handler, and only then are the recorded requests compared. The
// whole request list must equal one frame, so an extra or repeated request fails the row too.
TEST_P(R80MeterCommandBytes, RequestAndAnswer) {
  const CommandCase& c = GetParam();
  Meter b;
  // Sets the acknowledge byte before sending, so the rows that expect {0x3C} prove that the
  // model's byte itself reached the caller.
  b.model->Change([&] { b.model->AckByte = 0x3C; });
  c.send(b.proto);
  ASSERT_TRUE(b.Wait([&] { return !b.callerAnswers.empty(); }));
  EXPECT_EQ(b.Requests(), std::vector<Bytes>{c.request});
  EXPECT_EQ(b.callerAnswers.front(), c.answer);
}

// Rows spelled out in bytes pin the framing. SaveData(5): address 7, length 2 (code and one
// argument), 0x80, 5, 0xF0, then the sum of all these, 0x17E, low byte first as 0x7E, 0x01.
// Multi-byte arguments also go low byte first: 0x0506 is sent as 6, 5.
INSTANTIATE_TEST_SUITE_P(
    Commands, R80MeterCommandBytes,
    ::testing::Values(
        CommandCase{"SaveData", [](auto& p) { p.SaveData(5); }, {7, 2, 0x80, 5, 0xF0, 0x7E, 0x01}, {0x3C}},
        CommandCase{"AnalogStart", [](auto& p) { p.AnalogStart(1); }, Request(0x81, {1}), {0x3C}},
        CommandCase{"AnalogRead", [](auto& p) { p.AnalogRead(0, 32); }, {7, 4, 0x82, 0, 0, 0x20, 0xF0, 0x9D, 0x01}, {}},
        CommandCase{"AnalogEnd", [](auto& p) { p.AnalogEnd(); }, Request(0x83, {}), {0x3C}},
        CommandCase{"StartFlowCalculation", [](auto& p) { p.StartFlowCalculation(9); }, Request(0x84, {9}), {0x3C}},
        CommandCase{"StartTermCalculation", [](auto& p) { p.StartTermCalculation(); }, Request(0x85, {}), {0x3C}},
        CommandCase{"GetADCPressData", [](auto& p) { p.GetADCPressData(); }, {7, 1, 0x86, 0xF0, 0x7E, 0x01},
                    {1, 2, 3, 4, 5, 6, 7, 8}},
        CommandCase{"ReadArhiveV2", [](auto& p) { p.ReadArhiveV2(0x01020304, 8, 4); },
                    {7, 7, 0x90, 4, 3, 2, 1, 8, 4, 0xF0, 0xA4, 0x01}, Bytes(8, 0xFF)},
        CommandCase{"TestArhiveV2", [](auto& p) { p.TestArhiveV2(0x11, 0x01020304, 0x0506); },
                    {7, 8, 0x91, 0x11, 4, 3, 2, 1, 6, 5, 0xF0, 0xB6, 0x01}, {0x11, 4, 3, 2, 1, 6, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(R80MeterAdc, FourRequestsAndOneDelivery) {
  Meter b;
  b.proto.GetADCData();
  ASSERT_TRUE(b.Wait([&] { return !b.callerAnswers.empty(); }));
  // The condition is never true, so this just lets time pass in which a second delivery would show
  // up in the size check below.
  b.Wait([] { return false; }, 30);
  const uint16_t f = R80MeterModel::PointerWord(6), ul = R80MeterModel::PointerWord(14);
  EXPECT_EQ(b.Requests(), (std::vector<Bytes>{FlashRead(16, 34), Request(0x85, {}), RamRead(f, 32), RamRead(ul, 32)}));
  ASSERT_EQ(b.callerAnswers.size(), 1u);
  Bytes expected = b.Ram(f, 32);
  const Bytes second = b.Ram(ul, 32);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(b.callerAnswers[0], expected);
  EXPECT_EQ(b.proto.ADCPointers[14], ul);
}

}  // namespace
