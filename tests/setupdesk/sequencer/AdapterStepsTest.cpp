// Steps 900 and 901: the K47A adapter's settings record read into the gas
// edits and written back from them, on a pseudo-terminal to a simulated
// adapter at 203 whose line returns no echo; afterwards the corrector's
// address is the protocol's again.
#include <cstring>

#include "platform/Convert.h"
#include "setupdesk/exchange/AdapterSettings.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "support/EventLoop.h"
#include "support/Packed.h"

namespace {

using setupdesk::SAdapterSettings_K47A;
using setupdesk::kAdapterAddress;
using setupdesk::kAdapterSettingsAddress;
using setupdesk::kCorrectorAddress;

std::shared_ptr<sim::K47AdapterModel> MakeAdapter() {
  return std::make_shared<sim::K47AdapterModel>(0x0E00, kAdapterAddress);
}

// Sequencer fixture whose simulated device is an adapter. The base and the adapter member share
// one model, so a test can change the memory that the exchange reads and writes.
struct AdapterSteps : seqtest::Sequencer {
  testsupport::DecimalSeparatorScope point{'.'};
  std::shared_ptr<sim::K47AdapterModel> adapter;
  // Delegates so that the model exists before the base class is built. Bases are initialized
  // before members, so the adapter member could not be created first and then handed to the base.
  AdapterSteps() : AdapterSteps(MakeAdapter()) {}
  explicit AdapterSteps(std::shared_ptr<sim::K47AdapterModel> a) : seqtest::Sequencer(a), adapter(std::move(a)) {
    device->Slave().SetEcho(false);
  }
  // Stores the record as its raw bytes. Two single bytes, a 32-bit password and three floats make
  // 18 bytes without padding, the length that step 900 requests.
  void PutRecord(const SAdapterSettings_K47A& r) {
    adapter->Change([&] { adapter->Flash.Write(kAdapterSettingsAddress, reinterpret_cast<const uint8_t*>(&r), sizeof(r)); });
  }
  // Reads back what the adapter holds now, independent of what the sequencer believes it has
  // written.
  SAdapterSettings_K47A StoredRecord() {
    SAdapterSettings_K47A r{};
    adapter->Change([&] {
      const sim::Bytes b = adapter->Flash.Read(kAdapterSettingsAddress, sizeof(r));
      std::memcpy(&r, b.data(), sizeof(r));
    });
    return r;
  }
  // Starts a step and waits until the exchange is idle again. The ASSERT leaves this helper alone;
  // the calling test goes on with its own checks.
  void Run(uint16_t step) {
    state.ExchangeStep = step;
    seq->Transf();
    ASSERT_TRUE(WaitIdle());
  }
  // The first byte (the destination) of every frame sent so far.
  std::vector<int> Destinations() {
    std::vector<int> out;
    // The list is grouped by log direction, not by time across the groups: frames logged as
    // kFromMaster come first and those logged as kOtherAddress follow.
    for (auto direction : {sim::LogEntry::kFromMaster, sim::LogEntry::kOtherAddress})
      for (const sim::Bytes& f : Slave().Frames(direction)) out.push_back(f[0]);
    return out;
  }
};

// The last three arguments are in the order of the edits adv_ro, adv_xa and adv_xy.
SAdapterSettings_K47A Record(uint8_t b0, uint8_t b1, int32_t password, float ro, float xa, float xy) {
  SAdapterSettings_K47A r{};
  r.Unused[0] = b0;
  r.Unused[1] = b1;
  r.Password = password;
  r.Density = ro;
  r.Nitrogen = xa;
  r.CarbonDioxide = xy;
  return r;
}

TEST_F(AdapterSteps, ReadShowsTheRecordAndLeavesTheCorrectorAddressed) {
  // Overrides the fixture's point for this test, to show that the edits are filled with the
  // regional separator: 0.7 becomes "0,70000".
  testsupport::DecimalSeparatorScope comma(',');
  PutRecord(Record(0x12, 0x34, 777, 0.7f, 1.5f, 0.25f));
  view.down["adv_reload"] = true;
  // Establishes the starting address, so the same check at the end shows that it was restored
  // after the frame to the adapter.
  ASSERT_EQ(proto.GetSlaveNetAddress(), kCorrectorAddress);
  Run(900);
  EXPECT_EQ(Requests(), (std::vector<seqtest::Sent>{{0x31, kAdapterSettingsAddress, 18}}));
  EXPECT_EQ(Destinations(), std::vector<int>{kAdapterAddress});
  EXPECT_EQ(view.texts["adv_ro"], "0,70000");
  EXPECT_EQ(view.texts["adv_xa"], "1,5000");
  EXPECT_EQ(view.texts["adv_xy"], "0,2500");
  EXPECT_EQ(view.status, "Чтение данных из адаптера выполнено");
  EXPECT_EQ(view.log, std::vector<std::string>{" data read from adapter executed"});
  EXPECT_FALSE(view.down["adv_reload"]);
  EXPECT_EQ(view.gauge, setupdesk::sequencer::kGaugeMaximum);
  // Not the corrector's read that a settings write needs.
  EXPECT_FALSE(state.DeviceDataRead);
  EXPECT_EQ(proto.GetSlaveNetAddress(), kCorrectorAddress);
  EXPECT_FALSE(proto.Receiving_back);
  EXPECT_EQ(proto.WorkType, wtNet4800);
}

// The adapter holds 0x12 and 0x34, but step 900 has not run, so the sequencer does not know them
// and its write replaces them with zeros.
TEST_F(AdapterSteps, WriteWithoutAReadSendsZeroInItsFirstBytes) {
  PutRecord(Record(0x12, 0x34, 1, 1.0f, 1.0f, 1.0f));
  view.texts = {{"adv_ro", "0.68000"}, {"adv_xa", "0.8858"}, {"adv_xy", "0.0668"}, {"passwdText", "4321"}};
  view.down["adv_savedata"] = true;
  Run(901);
  const SAdapterSettings_K47A r = StoredRecord();
  EXPECT_EQ(r.Unused[0], 0);
  EXPECT_EQ(r.Unused[1], 0);
  // EXPECT_EQ binds references to its arguments, which must not refer to a field of a packed
  // record that may lie unaligned. Copy hands over a value instead.
  EXPECT_EQ(testsupport::Copy(r.Password), 4321);
  EXPECT_EQ(testsupport::Copy(r.Density), 0.68f);
  EXPECT_EQ(testsupport::Copy(r.Nitrogen), 0.8858f);
  EXPECT_EQ(testsupport::Copy(r.CarbonDioxide), 0.0668f);
  EXPECT_EQ(view.log, std::vector<std::string>{" data in adapter saved  "});
  EXPECT_FALSE(view.down["adv_savedata"]);
  EXPECT_EQ(Destinations(), std::vector<int>{kAdapterAddress});
  EXPECT_EQ(proto.GetSlaveNetAddress(), kCorrectorAddress);
}

// Runs the read first, so the two bytes it brought in go back unchanged with the write. The
// password is taken from the edit, not from the record.
TEST_F(AdapterSteps, WriteAfterAReadKeepsWhatTheReadLeftInItsFirstBytes) {
  PutRecord(Record(0xAB, 0xCD, 5, 0.7f, 1.5f, 0.25f));
  Run(900);
  view.texts["adv_ro"] = "0.73";
  // Larger than the greatest int32_t, 2147483647. The record's signed field keeps the same 32
  // bits, so the check converts it back to uint32_t.
  view.texts["passwdText"] = "4000000000";  // the corrector's 32 bits, as they stand
  Run(901);
  const SAdapterSettings_K47A r = StoredRecord();
  EXPECT_EQ(r.Unused[0], 0xAB);
  EXPECT_EQ(r.Unused[1], 0xCD);
  EXPECT_EQ(uint32_t(r.Password), 4000000000u);
  EXPECT_EQ(testsupport::Copy(r.Density), 0.73f);
  EXPECT_EQ(testsupport::Copy(r.Nitrogen), 1.5f);
}

// The edits show the record rounded: a write sends only what the operator
// changed, and the record keeps the exact values of the edits left alone.
TEST_F(AdapterSteps, WriteSendsTheRecordOnlyForAChangeAndKeepsTheUntouchedValuesExact) {
  // The values have more digits than the edits show: 0.680123 appears as "0.68012". Parsing that
  // text again would give a different float, so an untouched edit must not count as a change.
  PutRecord(Record(1, 2, 4321, 0.680123f, 0.88585f, 0.066849f));
  // Equal to the password in the record; any other text would itself be a change and cause a
  // write.
  view.texts["passwdText"] = "4321";
  Run(900);
  EXPECT_EQ(view.texts["adv_ro"], "0.68012");
  view.log.clear();
  view.down["adv_savedata"] = true;
  Run(901);
  EXPECT_EQ(Requests().size(), 1u);  // the read only
  // Nothing differed: said so, not a write.
  EXPECT_EQ(view.log, std::vector<std::string>{" The adapter holds these data already, nothing written"});
  EXPECT_FALSE(view.down["adv_savedata"]);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);

  // Changes a single edit. The whole record is sent, with the exact density and carbon dioxide
  // from the read and not their rounded texts.
  view.texts["adv_xa"] = "1.5";
  Run(901);
  ASSERT_EQ(Requests().size(), 2u);
  SAdapterSettings_K47A r = StoredRecord();
  EXPECT_EQ(testsupport::Copy(r.Density), 0.680123f);
  EXPECT_EQ(testsupport::Copy(r.Nitrogen), 1.5f);
  EXPECT_EQ(testsupport::Copy(r.CarbonDioxide), 0.066849f);
  // Accepted: the same again is nothing new.
  Run(901);
  EXPECT_EQ(Requests().size(), 2u);
  // Another password is a change of the record.
  view.texts["passwdText"] = "99";
  // After an accepted write the comparison is with the data just written, so the new password is
  // the one difference here and the density still keeps its exact value.
  Run(901);
  ASSERT_EQ(Requests().size(), 3u);
  r = StoredRecord();
  EXPECT_EQ(testsupport::Copy(r.Password), 99);
  EXPECT_EQ(testsupport::Copy(r.Density), 0.680123f);
}

// A refusal must end the step as completely as a success does: button released, step idle and the
// corrector's address back in place. The single request shows that the write is not repeated.
TEST_F(AdapterSteps, ARefusedWriteGoesIdleAndReleasesTheButton) {
  // Makes the simulated adapter answer the write with a byte that the sequencer takes as a
  // refusal.
  adapter->Change([&] { adapter->AckByte = 0x00; });
  view.texts = {{"adv_ro", "0.68000"}, {"adv_xa", "0.8858"}, {"adv_xy", "0.0668"}};
  view.down["adv_savedata"] = true;
  Run(901);
  EXPECT_EQ(view.log, std::vector<std::string>{" No access: Invalid password."});
  EXPECT_FALSE(view.down["adv_savedata"]);
  EXPECT_EQ(state.ExchangeStep, 0xFFFF);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(proto.GetSlaveNetAddress(), kCorrectorAddress);
}

// "1-2" begins with a valid digit, so reading just the leading number would yield 1. The entry has
// to be rejected as a whole, and the two valid fields are not sent either.
TEST_F(AdapterSteps, AnEntryThatIsNoNumberSendsNothing) {
  view.texts = {{"adv_ro", "0.68000"}, {"adv_xa", "1-2"}, {"adv_xy", "0.0668"}, {"adv_xa_text", "N2, %"}};
  view.down["adv_savedata"] = true;
  Run(901);
  // Gives a request time to arrive before the list is checked; otherwise an empty list might just
  // mean that it was checked too early.
  Settle();
  EXPECT_TRUE(Requests().empty());
  // The field is named by its caption.
  EXPECT_EQ(view.log, std::vector<std::string>{" Not a number, nothing is sent to the adapter: N2, % \"1-2\""});
  EXPECT_FALSE(view.down["adv_savedata"]);
}

TEST_F(AdapterSteps, TheNextRequestAfterTheAdapterGoesToTheCorrector) {
  PutRecord(Record(0, 0, 0, 0.7f, 1.5f, 0.25f));
  Run(900);
  // Differs from the record just read, 0.68 against 0.7 for instance. With equal data step 901
  // would send nothing and the second adapter frame would be missing.
  view.texts = {{"adv_ro", "0.68000"}, {"adv_xa", "0.8858"}, {"adv_xy", "0.0668"}};
  Run(901);
  state.ExchangeStep = 0;  // the identification, as a corrector read starts
  seq->Transf();
  // Waits for the third frame rather than for idle, because the simulated device listens at the
  // adapter's address and does not answer for the corrector. BreakTransmit then ends the open
  // exchange.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Destinations().size() == 3; }, 5000));
  proto.BreakTransmit();
  EXPECT_EQ(Destinations(), (std::vector<int>{kAdapterAddress, kAdapterAddress, kCorrectorAddress}));
}

}  // namespace
