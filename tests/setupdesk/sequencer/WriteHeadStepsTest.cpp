// The head of a settings write and the calculation-module upload against the
// simulated corrector: gas values, the deferred entry, substitute values and
// the method, each only when changed; a method change with the upload armed
// sends the module file, its control sum, and reads the corrector's own sum.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <optional>

#include "WriteScreens.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/sequencer/CalculationModules.h"
#include "setupdesk/sequencer/ModuleUploadSteps.h"
#include "setupdesk/sequencer/SettingsWriteSteps.h"
#include "setupdesk/sequencer/WriteHeadSteps.h"
#include "support/Scopes.h"
#include "support/TempDir.h"
#include "support/Packed.h"

namespace {

using namespace writetest;

struct WriteHead : ::testing::Test {
  testsupport::TempDir folder;
  testsupport::ProgramDirScope programDir{folder.Path()};
  Host host;
  setupdesk::WriteHeadSteps head;
  setupdesk::ModuleUploadSteps upload;
  setupdesk::SettingsWriteSteps settings;

  WriteHead() {
    host.groups = {GroupOf(head), GroupOf(upload), GroupOf(settings)};
    KnownSettings(host);
    ShowImages(host);
  }
  void PutModule(int method, const Bytes& bytes) {
    std::ofstream(folder.Path() + "/" + setupdesk::CalculationModuleFile(method), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void ChooseMethod(int index, bool upload) {
    host.screen.items["adv_method"] = index;
    host.screen.texts["adv_method"] = "AGA8-92DC";
    host.screen.checked["LoadMethod"] = upload;
  }
};

TEST_F(WriteHead, NothingChangedGoesStraightToTheSettings) {
  host.screen.items["adv_viewt"] = 1;  // the one change: step 100's
  ASSERT_TRUE(host.Run(1000));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].variable, 46);
  EXPECT_EQ(host.step, 173);
}

TEST_F(WriteHead, GasAndSubstituteValues) {
  // 20 C is the stored 293.15 K (29314 hundredths both): nothing; 293.16 differs.
  host.images.SetupRam.Limits[0].Ta = 293.16f;
  host.screen.texts["adv_ro"] = "0,7";
  ASSERT_TRUE(host.Run(1000));
  auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].variable, 29);
  EXPECT_EQ(sent[0].value, F32(0.7f));
  EXPECT_EQ(sent[1].variable, 34);
  EXPECT_EQ(sent[1].value, F32(293.15f));
  EXPECT_EQ(testsupport::Copy(host.images.CurrentRam.State[0].Ro), 0.7f);
  EXPECT_TRUE(host.Logged(" Installed ro = 0,7"));
  ASSERT_TRUE(host.Run(1000));
  EXPECT_TRUE(host.NewCommands().empty());
}

// The constant pressure is compared in thousandths of MPa, each side truncated.
TEST_F(WriteHead, ConstantPressureComparesInThousandths) {
  for (const auto& [text, sent] : {std::pair{"0.505", true}, std::pair{"0.5004", false}}) {
    SCOPED_TRACE(text);
    KnownSettings(host);
    host.images.CurrentRam.State[0].Pa = 0.5f;
    ShowImages(host);
    host.screen.texts["adv_pa"] = text;
    ASSERT_TRUE(host.Run(1000));
    const auto commands = host.NewCommands();
    ASSERT_EQ(commands.size(), sent ? 1u : 0u);
    if (sent) { EXPECT_EQ(commands[0].variable, 33); }
  }
}

TEST_F(WriteHead, DeferredEntry) {
  host.screen.checked["adv_exe"] = true;
  host.screen.texts["adv_pre_ro"] = "0.72";
  host.screen.texts["adv_pre_hour"] = "6";
  ASSERT_TRUE(host.Run(1000));
  auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].variable, 41);
  EXPECT_EQ(sent[1].variable, 38);
  EXPECT_EQ(sent[1].value, U32(setupdesk::DateTimeToSec_adv({15, 3, 13, 6, 0, 0})));
  EXPECT_FALSE(host.screen.Checked("adv_exe"));
  // Unchecked, the deferred values are not looked at.
  host.screen.texts["adv_pre_ro"] = "0.9";
  ASSERT_TRUE(host.Run(1000));
  EXPECT_TRUE(host.NewCommands().empty());
}

TEST_F(WriteHead, MethodChangeWithoutUpload) {
  for (uint16_t firmware : {405, 440}) {
    KnownSettings(host);
    ShowImages(host);
    host.firmware = firmware;
    ChooseMethod(2, false);
    ASSERT_TRUE(host.Run(1000));
    const auto sent = host.NewCommands();
    ASSERT_EQ(sent.size(), 1u) << firmware;
    EXPECT_EQ(sent[0].variable, 24);
    EXPECT_EQ(sent[0].value, (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(host.images.SetupRam.Limits[0].Method, 2);
    EXPECT_EQ(host.step, 173);
  }
}

TEST_F(WriteHead, MethodChangeUploadsTheModule) {
  const Bytes module = SyntheticModule(521394);
  PutModule(2, module);
  ChooseMethod(2, true);
  ASSERT_TRUE(host.Run(1000));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 1u + 104u + 1u);
  EXPECT_EQ(sent[0].variable, 82);
  for (size_t k = 0; k < 104; ++k) {
    const auto& c = sent[1 + k];
    ASSERT_EQ(c.code, 0x20);
    EXPECT_EQ(c.address, 0x1600 + 64 * k);
    EXPECT_EQ(c.value, Bytes(module.begin() + long(64 * k), module.begin() + long(64 * k + 64))) << k;
  }
  EXPECT_EQ(sent.back().variable, 83);
  EXPECT_EQ(sent.back().value, U32(521394));
  EXPECT_EQ(host.screen.Text("LabeledEdit2"), "521394");  // the corrector's own sum, read back
  EXPECT_TRUE(host.Logged(" Контрольная сумма считана  = 521394"));
  EXPECT_EQ(host.screen.positions["ProgressBarLoadMethod"], 6656);
  EXPECT_FALSE(host.screen.uploadTimer);
  EXPECT_EQ(host.step, 173);
}

TEST_F(WriteHead, ARefusedControlSumStillReadsTheDevicesSum) {
  PutModule(1, SyntheticModule(691458));
  host.images.SetupRam.Limits[0].Method = 0;
  ChooseMethod(1, true);
  host.model->Change([&] { host.model->RefusedWrites = {106}; });
  ASSERT_TRUE(host.Run(1000));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 106u);
  EXPECT_FALSE(sent.back().accepted);
  EXPECT_TRUE(host.Logged(" Error CRC  "));
  EXPECT_EQ(host.screen.Text("LabeledEdit2"), "691458");
  EXPECT_EQ(host.step, 173);
  EXPECT_EQ(host.log.back(), " Not everything written: only the values logged above are set");
}

TEST_F(WriteHead, ARefusedChunkIsSentAgain) {
  const Bytes module = SyntheticModule(586470);
  PutModule(0, module);
  ChooseMethod(0, true);
  host.model->Change([&] { host.model->RefusedWrites = {1 + 50}; });  // the method, then the 50th chunk
  ASSERT_TRUE(host.Run(1000));
  const auto sent = host.NewCommands();
  ASSERT_EQ(sent.size(), 1u + 105u + 1u);
  EXPECT_FALSE(sent[50].accepted);
  EXPECT_EQ(sent[50].address, 0x2240u);
  EXPECT_EQ(sent[51].address, 0x2240u);
  EXPECT_EQ(sent[51].value, sent[50].value);
  // The progress stood at 49 chunks while the refused one went again.
  const auto refusal = std::find(host.statuses.begin(), host.statuses.end(), "Ошибка записи");
  ASSERT_NE(refusal, host.statuses.end());
  EXPECT_EQ(*(refusal - 1), "Записано: 3136(0)");
  host.model->Change([&] {
    EXPECT_EQ(Bytes(host.model->Ram.begin() + 0x1600, host.model->Ram.begin() + 0x3000), module);
  });
}

// The corrector takes a new method at once, so the method goes out only
// when its module is there to follow it: a missing file or one that is not
// the module sends nothing of the change, names the file it looked for, and
// the other changed settings are written as ever.
TEST_F(WriteHead, AMethodWhoseModuleIsNotThereIsNotSentAndTheRestIsWritten) {
  const struct {
    const char* what;
    std::optional<Bytes> bytes;  // none: no file
    const char* logged;
  } files[] = {{"no file", std::nullopt, ": cannot be read"},
               {"short", SyntheticModule(521394, 6655), ": not 6656 bytes"},
               {"long", SyntheticModule(521394, 6657), ": not 6656 bytes"},
               {"wrong sum", SyntheticModule(521395), ": byte sum 521395, expected 521394"}};
  const std::string path = folder.Path() + "/" + setupdesk::CalculationModuleFile(2);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    std::remove(path.c_str());
    if (f.bytes) PutModule(2, *f.bytes);
    KnownSettings(host);
    ShowImages(host);
    host.images.SetupRam.Limits[0].Method = 1;
    ChooseMethod(2, true);
    host.screen.texts["adv_xa"] = "2";       // a head value before the method
    host.screen.items["adv_viewt"] = 1;      // and a setting after it
    host.log.clear();
    host.screen.written.clear();
    ASSERT_TRUE(host.Run(1000));
    const auto sent = host.NewCommands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].variable, 27);
    EXPECT_EQ(sent[1].variable, 46);
    for (const auto& c : sent) EXPECT_NE(c.code, 0x20);
    EXPECT_EQ(host.images.SetupRam.Limits[0].Method, 1);
    EXPECT_FALSE(host.screen.written.count("adv_method"));
    EXPECT_TRUE(host.Logged("Calculation module missing, the method is not written: " + path + f.logged));
    EXPECT_EQ(host.step, 173);
    // The method stayed behind: the end does not say all was set.
    EXPECT_EQ(host.log.back(), " Not everything written: only the values logged above are set");
  }
}

TEST_F(WriteHead, NoMethodChosenUploadsNothing) {
  host.screen.items["adv_method"] = -1;
  ASSERT_TRUE(host.Run(7000));
  EXPECT_TRUE(host.NewCommands().empty());
  EXPECT_EQ(host.step, 173);
  // Nor does the head take "no method" for a change.
  ASSERT_TRUE(host.Run(1000));
  EXPECT_TRUE(host.NewCommands().empty());
}

TEST_F(WriteHead, ARefusedValueStopsTheWrite) {
  host.screen.texts["adv_xa"] = "2";
  host.screen.texts["adv_xy"] = "1";
  host.model->Change([&] { host.model->RefusedWrites = {1}; });
  ASSERT_TRUE(host.Run(1000));
  EXPECT_EQ(host.NewCommands().size(), 1u);
  EXPECT_EQ(host.step, 0xFFFF);
  EXPECT_EQ(testsupport::Copy(host.images.CurrentRam.State[0].Xa), 1.5f);
  host.screen.texts["adv_xa"] = "x";
  host.screen.checked["adv_savedata"] = true;
  ASSERT_TRUE(host.Run(1000));
  EXPECT_TRUE(host.NewCommands().empty());
  EXPECT_FALSE(host.screen.Checked("adv_savedata"));
}

}  // namespace
