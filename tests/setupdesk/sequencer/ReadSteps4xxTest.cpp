// The firmware 4.xx read and the collection's poll on a simulated corrector
// at 9600 bd with echo: the requests and their addresses per module, what
// lands in the images and controls, the composition rule, the poll's end,
// and answers of the wrong length.
#include <cmath>
#include <cstring>

#include "link/k47/K47v4Records.h"
#include "platform/Convert.h"
#include "setupdesk/reports/ConfigReport.h"
#include "setupdesk/reports/ReportPane.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "support/EventLoop.h"
#include "support/Packed.h"

namespace seqtest {
namespace {

constexpr uint8_t kIdentify = 0x0F, kModuleCount = 0x08, kRam = 0x10, kFlash = 0x31;

// The requests of a read of module m, in order.
std::vector<Sent> ReadRequests(uint32_t m, bool whole = true) {
  std::vector<Sent> r = {{kIdentify, 0, 0},
                         {kModuleCount, 0, 0},
                         {kFlash, 2740 + 372 * m, 80},
                         {kFlash, 2820 + 372 * m, 80},
                         {kFlash, 2940 + 372 * m, 40},
                         {kFlash, 2900 + 372 * m, 20},
                         {kFlash, 2920 + 372 * m, 20},
                         {kFlash, 2732 + 372 * m, 4},
                         {kFlash, 2736 + 372 * m, 2}};
  for (uint32_t a = 4608; a < 4608 + 320; a += 64) r.push_back({kRam, a, 64});
  r.push_back({kRam, 4928, 16});
  for (uint32_t a = 0x248; a < 0x248 + 576; a += 64) r.push_back({kRam, a, 64});
  r.push_back({kRam, 0x488, 2});
  r.push_back({kFlash, 3516 + 332 * m, 72});
  if (!whole) return r;
  for (uint32_t a : {2980u, 2996u, 3012u, 3044u, 3028u}) r.push_back({kFlash, a + 372 * m, 16});
  r.push_back({kFlash, 9768 + 280 * m, 40});
  return r;
}

struct Read : Sequencer {
  Read() {
    view.texts = {{"adv_net_adr", "201"}, {"adv_TimeOut", "5000"}};
    // The operator's and administrator's last edits told apart.
    model->Change([&] {
      for (uint32_t m = 0; m < 2; ++m) {
        model->Flash.Write(3028 + 372 * m, Bytes(16, uint8_t(0xA0 + m)));
        model->Flash.Write(3044 + 372 * m, Bytes(16, uint8_t(0xB0 + m)));
      }
    });
  }
  Bytes Flash(uint32_t address, size_t count) { return model->Flash.Read(address, count); }
  static Bytes Of(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return Bytes(b, b + n);
  }
};

struct ReadModule : Read, ::testing::WithParamInterface<uint8_t> {};

TEST_P(ReadModule, ReadsEveryRecordOfTheModuleAndShowsIt) {
  const uint8_t m = GetParam();
  const SDeviceInfo_K47v4xx& info = model->Archive().deviceInfo[m];
  state.ModuleIndex = state.BusModule = m;
  seq->adv_reloadClick();
  ASSERT_TRUE(WaitIdle(30000));
  Settle(200);
  EXPECT_EQ(Requests(), ReadRequests(m));  // 32 requests
  EXPECT_EQ(view.gauge, 23);
  EXPECT_EQ(view.viewCurrentData, 1);
  EXPECT_EQ(view.viewCurrentDataRepeat, 0);
  EXPECT_EQ(state.ModuleIndex, m);

  // Passport.
  EXPECT_EQ(view.texts["adv_name_object_str"], "ООО «Теплогаз», котельная №3");
  EXPECT_EQ(view.texts["adv_addr_object_str"], k47v4::FieldText(info.AddressFirm));
  EXPECT_EQ(view.texts["adv_counter_str"], k47v4::FieldText(info.NameFlowMeter));
  EXPECT_EQ(view.texts["adv_boss_str"], "Горгаз");
  EXPECT_EQ(state.SupplierRep, "Горгаз");
  EXPECT_EQ(view.texts["adv_user_str"], m == 0 ? "Котельная" : "Цех 2");
  EXPECT_EQ(state.ConsumerRep, view.texts["adv_user_str"]);
  EXPECT_EQ(testsupport::Copy(state.Blocks.Passport.SerialSensorPressure), testsupport::Copy(info.SerialSensorPressure));
  EXPECT_EQ(view.texts["adv_dn_set"], std::to_string(info.DN));

  // The RAM images, whole, and no more of the settings than its 256 bytes.
  EXPECT_EQ(Of(&state.Blocks.SetupRam, 256), Bytes(model->Ram.begin() + 4608, model->Ram.begin() + 4864));
  EXPECT_EQ(Of(&state.Blocks.CurrentRam, 578), Bytes(model->Ram.begin() + 584, model->Ram.begin() + 584 + 578));
  EXPECT_EQ(state.DeviceClock, 800000000u);
  EXPECT_EQ(state.CorrectedClock, 800000000u);

  // Composition, as read (it adds up).
  EXPECT_EQ(Of(&state.Blocks.Composition, 72), Flash(3516 + 332u * m, 72));
  for (int row = 1; row <= 18; ++row)
    EXPECT_EQ(view.grid[row], platform::FloatToStrFixed(model->Archive().composition[m][size_t(row - 1)], 10, 6));
  EXPECT_EQ(view.gridExit, 1);
  EXPECT_EQ(view.enabled.count("B302"), 0u);

  // Last edits: Ro, Xa, Xy, then the operator's (kept after the administrator's).
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(Of(&state.Blocks.Edits[k], 16), Flash(2980 + 372u * m + 16 * uint32_t(k), 16)) << k;
  EXPECT_EQ(Of(&state.Blocks.Edits[3], 16), Bytes(16, uint8_t(0xB0 + m)));
  EXPECT_EQ(Of(&state.Blocks.Edits[4], 16), Bytes(16, uint8_t(0xA0 + m)));
  EXPECT_EQ(Of(&state.Blocks.EventDates, 40), Flash(9768 + 280u * m, 40));
}

INSTANTIATE_TEST_SUITE_P(Modules, ReadModule, ::testing::Values(uint8_t(0), uint8_t(1)));

// The full report names each last edit by whom it was made, from the records
// as the read leaves them.
TEST_F(Read, FullReportPutsTheOperatorsAndTheAdministratorsLastEditOnTheirLines) {
  auto record = [](uint8_t code, uint32_t now, uint32_t before) {
    Bytes r(16, 0);
    const uint32_t when = 0;  // never dated
    std::memcpy(&r[0], &when, 4);
    std::memcpy(&r[4], &now, 4);
    std::memcpy(&r[8], &before, 4);
    r[12] = code;
    return r;
  };
  model->Change([&] {
    model->Flash.Write(3044, record(16, 1, 0));  // operator: contact type, normally opened
    model->Flash.Write(3028, record(99, 0, 0));  // administrator: a code without a text
  });
  state.ModuleIndex = state.BusModule = 0;
  seq->adv_reloadClick();
  ASSERT_TRUE(WaitIdle(30000));
  setupdesk::LinePane pane;
  setupdesk::reports::ConfigReportInput in;
  in.blocks = &state.Blocks;
  in.moduleRead = 0;
  ASSERT_TRUE(setupdesk::reports::ViewMemoEN(pane, in).written);
  const std::vector<std::string> lines = pane.Lines();
  auto line = [&](const std::string& prefix) {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line("            User: "),
            "            User: --/--/-- --:--:-- It Is Installed Type of contact  =  norm. is opened  (  norm. is closed  )");
  EXPECT_EQ(line("          Admin.: "), "          Admin.: --/--/-- --:--:-- =  (  )");
}

TEST_F(Read, CompositionThatDoesNotAddUpIsReplacedByTheCheckGas) {
  struct Case {
    double scale;  // of a composition that adds up to 1
    bool kept;
  } cases[] = {{0.95, true}, {0.89, false}, {1.95, false}, {NAN, false}};
  state.DeviceIdentity.TypeDevice = 0x0B01;
  for (const Case& c : cases) {
    std::array<float, 18> gas = model->Archive().composition[0];
    for (float& f : gas) f = float(f * c.scale);
    model->Change([&] { model->Flash.Write(3516, reinterpret_cast<const uint8_t*>(gas.data()), 72); });
    view.grid.clear();
    view.enabled.clear();
    view.gridExit = 0;
    const size_t before = Requests().size();
    state.ExchangeStep = 15;
    seq->Transf();
    // After its pause the read goes on with the last edits.
    ASSERT_TRUE(WaitRequests(before + 2)) << c.scale << " step " << state.ExchangeStep << " log "
                                          << (view.log.empty() ? "" : view.log.back());
    seq->SpeedButton7Click();
    Settle(200);
    EXPECT_EQ(view.gridExit, 1);
    if (c.kept) {
      EXPECT_EQ(0, std::memcmp(state.Blocks.Composition.Fraction, gas.data(), 72));
      EXPECT_EQ(view.enabled.count("B302"), 0u);
    } else {
      EXPECT_FLOAT_EQ(state.Blocks.Composition.Fraction[0], 0.982722f) << c.scale;
      EXPECT_FLOAT_EQ(state.Blocks.Composition.Fraction[5], 0.008858f);
      EXPECT_FLOAT_EQ(state.Blocks.Composition.Fraction[17], 0.0f);
      EXPECT_EQ(view.grid[1], platform::FloatToStrFixed(0.982722f, 10, 6));
      EXPECT_TRUE(view.enabled["Panel2"]);
      EXPECT_TRUE(view.enabled["B302"]);
    }
    EXPECT_EQ(Requests()[before + 1], (Sent{kFlash, 2980, 16}));
  }
}

TEST_F(Read, PassportTextsEndAtTheirFirstZeroOrFillTheirField) {
  model->Change([&] {
    model->Flash.Write(2740, Bytes(80, 'A'));  // no zero byte
    Bytes address(80, 'B');
    address[0] = 0;
    model->Flash.Write(2820, address);
    Bytes meter(40, 0);
    std::memcpy(meter.data(), "G25", 3);
    model->Flash.Write(2940, meter);
  });
  state.DeviceIdentity.TypeDevice = 0x0B01;
  state.ExchangeStep = 2;
  seq->Transf();
  ASSERT_TRUE(WaitStep(5));
  seq->SpeedButton7Click();
  Settle(200);
  EXPECT_EQ(view.texts["adv_name_object_str"], std::string(80, 'A'));
  EXPECT_EQ(view.texts["adv_addr_object_str"], "");
  EXPECT_EQ(view.texts["adv_counter_str"], "G25");
  EXPECT_EQ(view.gauge, 3);
}

TEST_F(Read, CollectionPollEndsAtTheCompositionAndWaitsForItsTimer) {
  view.down["Start"] = true;
  state.DeviceDataRead = true;
  state.DeviceIdentity.TypeDevice = 0x0B01;
  state.ModuleIndex = state.BusModule = 1;
  std::memset(&state.Blocks.Composition, 0, sizeof state.Blocks.Composition);
  state.ExchangeStep = 10;
  seq->Transf();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return view.viewCurrentDataRepeat == 1; }, 20000));
  Settle(300);
  std::vector<Sent> expected = ReadRequests(1, false);
  expected.erase(expected.begin(), expected.begin() + 9);  // from the settings RAM on
  EXPECT_EQ(Requests(), expected);
  EXPECT_EQ(state.ExchangeStep, 0);
  EXPECT_EQ(view.repeatTimer, 1);
  EXPECT_EQ(view.viewCurrentData, 0);
  EXPECT_TRUE(state.DeviceDataRead);
  EXPECT_TRUE(view.grid.empty());
  EXPECT_EQ(view.gridExit, 0);
  EXPECT_EQ(state.Blocks.Composition.Fraction[0], 0.0f);
  EXPECT_EQ(Of(&state.Blocks.CurrentRam, 578), Bytes(model->Ram.begin() + 584, model->Ram.begin() + 584 + 578));
}

TEST_F(Read, ReadWithTheCollectionRunningStopsAfterTheComposition) {
  view.down["Start"] = true;
  seq->adv_reloadClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return view.viewCurrentDataRepeat == 1; }, 30000));
  Settle(300);
  EXPECT_EQ(Requests(), ReadRequests(0, false));
  EXPECT_EQ(view.texts["adv_boss_str"], "Горгаз");
  EXPECT_EQ(view.viewCurrentData, 0);
  EXPECT_EQ(state.ExchangeStep, 0);
  EXPECT_EQ(Of(&state.Blocks.EventDates, 40), Bytes(40, 0));
}

TEST_F(Read, SettingsReadNeverWritesPastItsImage) {
  // The 80 bytes read after the settings block are not the block's.
  model->Change([&] {
    for (int i = 4864; i < 4944; ++i) model->Ram[size_t(i)] = 0xAB;
  });
  std::memset(&state.Blocks.CurrentRam, 0xEE, sizeof state.Blocks.CurrentRam);
  state.DeviceIdentity.TypeDevice = 0x0B01;
  state.ExchangeStep = 10;
  seq->Transf();
  ASSERT_TRUE(WaitStep(14));  // the settings are complete
  seq->SpeedButton7Click();
  Settle(200);
  EXPECT_EQ(Of(&state.Blocks.SetupRam, 256), Bytes(model->Ram.begin() + 4608, model->Ram.begin() + 4864));
  EXPECT_EQ(Of(&state.Blocks.CurrentRam, 578), Bytes(578, 0xEE));
  EXPECT_EQ(view.gauge, 6);
}

// An answer of the wrong length (a good frame one byte shorter or longer
// than the step asks) is no answer of the step: the protocol, told the
// request's length by its table, drops it, nothing of it is stored, the
// request is asked again at its time-out, and the step takes its own answer.
TEST_F(Read, AnswerOfTheWrongLengthIsRefusedAndAskedAgain) {
  struct Case {
    int length;
    uint16_t step;
    uint8_t code;
  } cases[] = {{79, 2, kFlash}, {81, 2, kFlash}, {63, 11, kRam}, {65, 11, kRam}};
  state.DeviceIdentity.TypeDevice = 0x0B01;
  proto.SetTimeOut(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    state.Blocks = {};
    view.log.clear();
    Slave().InjectFault(sim::Fault::OverLong(c.length).ForCode(c.code));
    const uint16_t first = c.step == 11 ? 10 : c.step;
    state.ExchangeStep = first;
    const size_t before = FramesSent();
    seq->Transf();
    const Bytes settings(model->Ram.begin() + 4608, model->Ram.begin() + 4608 + 64);
    const std::string name = "ООО «Теплогаз», котельная №3";
    // The step's own answer taken, whatever the read has gone on to since.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          return c.code == kFlash ? view.texts["adv_name_object_str"] == name
                                  : Of(&state.Blocks.SetupRam, 64) == settings;
        },
        10000))
        << LogText();
    seq->SpeedButton7Click();
    Settle(200);
    const std::vector<Bytes> frames = Slave().Frames(sim::LogEntry::kFromMaster);
    ASSERT_GE(frames.size(), before + 2);
    EXPECT_EQ(frames[before + 1], frames[before]);  // asked again
    view.texts.erase("adv_name_object_str");
    for (const std::string& line : view.log) EXPECT_EQ(line.find("Bad answer"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace seqtest
