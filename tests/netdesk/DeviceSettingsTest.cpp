// Device settings dialog: every check box and the comment land in the right
// key of the right registry file, and what was written shows again after a
// rescan.
#include <QLineEdit>
#include <cerrno>
#include <filesystem>
#include <QListWidget>

#include "netdesk/ConnectTexts.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFSetupDevice.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"

using netdesk::TFSetupDevice;

namespace netdesk_test {
namespace {

// The position in this array is the row in CheckListReadLog: row i is saved under kRead[i], so row
// 6 is ReadLogMonth. The loops below use one index for both, and a changed order here would
// compare rows with the wrong keys.
const char* const kRead[7] = {"ReadInfo",    "ReadLogHoure", "ReadLogDay", "ReadLogError",
                              "ReadLogEdit", "ReadLogUser",  "ReadLogMonth"};
// Paired by position with the rows of CheckListViewUser in the same way.
const char* const kView[3] = {"ViewUserComment", "ViewDataRead", "ViewNameK47"};

// The tests share one path: write the registry files of the folder 55&7, build a record from them,
// hand its raw pointer to the dialog, let FormShow fill the widgets, change some, save with
// Button1Click, then open the file again and compare. The order matters, since a record shows the
// files as they stood when it was built and FormShow refills the widgets from the selected record.
class DeviceSettingsTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    // Set before each test, so the texts do not depend on a language an earlier test chose.
    netdesk::Settings().Language = 0;
  }
  std::string DeviceFolder() const { return Path("net/55&7"); }
  // Each call builds a new record from the folder as it is now, so a second call after a save
  // stands in for a rescan. The caller owns the record and must keep it alive while the dialog
  // points at it.
  std::unique_ptr<TR80M_DataDevice> Device() {
    return std::make_unique<TR80M_DataDevice>(Path("net"), DeviceFolder(), Path("lib"), nullptr, 0);
  }
  std::unique_ptr<TK47NetWork> Network() {
    return std::make_unique<TK47NetWork>(DeviceFolder(), nullptr, nullptr, Path("lib"));
  }
  // Gives the ticks in row order, so a result can be compared with a literal list; a partly
  // checked row would count as unticked.
  static std::vector<bool> Ticks(QListWidget* list) {
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->checkState() == Qt::Checked);
    return out;
  }
  // The name is taken relative to the device folder, so "#1/ModuleReestr.ini" reaches the file of
  // the first module too.
  platform::TIniFile File(const char* name) { return platform::TIniFile(DeviceFolder() + "/" + name); }
};

// Each read item alone unticked: exactly its key drops to 0, in the device's
// file and in the record.
TEST_F(DeviceSettingsTest, EachReadItemLandsInItsOwnDeviceKey) {
  // Written once, before the loop: each later pass starts from what the pass before saved. With
  // off = 1, ReadInfo stands at 0 from the first pass and has to come back as 1.
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"IDDevice", "7"}});
  for (int off = 0; off < 7; ++off) {
    SCOPED_TRACE(kRead[off]);
    auto device = Device();
    TFSetupDevice dlg;
    dlg.SelectedDevice = device.get();
    dlg.FormShow();
    // Every row is set, not just the one under test, because the rows show the values left by the
    // previous pass.
    for (int i = 0; i < 7; ++i)
      dlg.CheckListReadLog->item(i)->setCheckState(i == off ? Qt::Unchecked : Qt::Checked);
    dlg.Button1Click();
    platform::TIniFile ini = File("DeviceReestr.ini");
    for (int i = 0; i < 7; ++i) {
      // The default "?" equals neither expected value, so a key that was not written fails instead
      // of passing for a 0 or a 1.
      EXPECT_EQ(ini.ReadString("DeviceInfo", kRead[i], "?"), i == off ? "0" : "1") << kRead[i];
    }
    EXPECT_EQ(device->ReadLogMonth, off == 6 ? 0 : 1);
    // Both kinds of record keep their files in the same folder; saving a device must not create
    // the network's file.
    EXPECT_FALSE(platform::FileExists(DeviceFolder() + "/K47Reestr.ini"));
  }
}

TEST_F(DeviceSettingsTest, EachViewItemLandsInItsOwnKeyForBothRecordKinds) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  WriteIni(DeviceFolder() + "/K47Reestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  for (const char* file : {"DeviceReestr.ini", "K47Reestr.ini"}) {
    for (int on = 0; on < 3; ++on) {
      SCOPED_TRACE(std::string(file) + " " + kView[on]);
      auto device = Device();
      auto network = Network();
      TFSetupDevice dlg;
      // Just one of the two pointers is set, and that choice decides which file the save goes to.
      if (std::string(file) == "K47Reestr.ini") dlg.SelectedNetwork = network.get();
      else dlg.SelectedDevice = device.get();
      dlg.FormShow();
      for (int i = 0; i < 3; ++i)
        dlg.CheckListViewUser->item(i)->setCheckState(i == on ? Qt::Checked : Qt::Unchecked);
      dlg.Button1Click();
      // The device passes run first, so K47Reestr.ini has no view keys when its turn comes. Had
      // those saves gone to the wrong file, the reads here would give "?" or the values of an
      // earlier pass.
      platform::TIniFile ini = File(file);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ini.ReadString("DeviceInfo", kView[i], "?"), i == on ? "1" : "0") << kView[i];
    }
  }
}

TEST_F(DeviceSettingsTest, DeviceMonthArchiveOffShowsUntickedAfterRescan) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo",
           {{"SerialDevice", "55"}, {"ReadLogMonth", "1"}, {"ViewUserComment", "1"}});
  TFSetupDevice dlg;
  {
    // The record lives only in this block. After it the dialog still holds the old pointer, so it
    // must get the new record before FormShow is called again.
    auto device = Device();
    dlg.SelectedDevice = device.get();
    dlg.FormShow();
    // The file holds two of the ten keys, ReadLogMonth and ViewUserComment. The other eight are
    // missing and still show ticked: a missing key counts as on.
    EXPECT_EQ(Ticks(dlg.CheckListReadLog), std::vector<bool>(7, true));
    EXPECT_EQ(Ticks(dlg.CheckListViewUser), (std::vector<bool>{true, true, true}));
    dlg.CheckListReadLog->item(6)->setCheckState(Qt::Unchecked);
    dlg.LabeledEdit1->setText("2500");
    dlg.UserNameComment->setText("boiler room");
    dlg.Button1Click();
  }
  platform::TIniFile ini = File("DeviceReestr.ini");
  // One save fills two sections: the time-out goes to DeviceConnect, the comment and the ticks to
  // DeviceInfo.
  EXPECT_EQ(ini.ReadString("DeviceConnect", "ReadDataTimeOut", ""), "2500");
  EXPECT_EQ(ini.ReadString("DeviceInfo", "UserNameComment", ""), "boiler room");
  auto again = Device();  // the rescan
  dlg.SelectedDevice = again.get();
  dlg.FormShow();
  EXPECT_EQ(Ticks(dlg.CheckListReadLog), (std::vector<bool>{true, true, true, true, true, true, false}));
  EXPECT_EQ(dlg.UserNameComment->text().toStdString(), "boiler room");
  EXPECT_EQ(dlg.LabeledEdit1->text().toStdString(), "2500");
}

TEST_F(DeviceSettingsTest, NetworkKeepsNoUserArchiveAndStoresItsComment) {
  WriteIni(DeviceFolder() + "/K47Reestr.ini", "DeviceInfo",
           {{"SerialDevice", "55"}, {"UserComment", "old"}, {"ReadLogUser", "1"}});
  // Adds a second section to the same file; the keys of the first call stay, as the "old" comment
  // shown below proves.
  WriteIni(DeviceFolder() + "/K47Reestr.ini", "DeviceConnect",
           {{"ModemString", "5551234"}, {"PortName", "COM3"}});
  TFSetupDevice dlg;
  auto network = Network();
  dlg.SelectedNetwork = network.get();
  dlg.FormShow();
  EXPECT_EQ(dlg.StrInitModem->text().toStdString(), "5551234");
  EXPECT_EQ(dlg.StrComPort->text().toStdString(), "COM3");
  EXPECT_EQ(dlg.UserNameComment->text().toStdString(), "old");
  // Item 6 belongs to devices only.
  EXPECT_EQ(Ticks(dlg.CheckListReadLog), (std::vector<bool>{true, true, true, true, true, true, false}));
  // Ticked on purpose although a network has no such item: the save must leave ReadLogMonth out of
  // the file.
  dlg.CheckListReadLog->item(6)->setCheckState(Qt::Checked);
  dlg.UserNameComment->setText("gas station 4");
  dlg.StrComPort->setText("COM9");  // shown only, never saved
  dlg.Button1Click();

  platform::TIniFile ini = File("K47Reestr.ini");
  // The file held 1 and row 5 was shown ticked, yet a network is saved with 0 here, whatever the
  // row says.
  EXPECT_EQ(ini.ReadString("DeviceInfo", "ReadLogUser", ""), "0");
  EXPECT_FALSE(ini.ValueExists("DeviceInfo", "ReadLogMonth"));
  // The comment has a different key for each kind of record: UserComment for a network,
  // UserNameComment for a device.
  EXPECT_FALSE(ini.ValueExists("DeviceInfo", "UserNameComment"));
  EXPECT_EQ(ini.ReadString("DeviceInfo", "UserComment", ""), "gas station 4");
  EXPECT_EQ(ini.ReadString("DeviceConnect", "PortName", ""), "COM3");
  EXPECT_FALSE(platform::FileExists(DeviceFolder() + "/DeviceReestr.ini"));

  auto again = Network();
  dlg.SelectedNetwork = again.get();
  dlg.FormShow();
  EXPECT_EQ(dlg.UserNameComment->text().toStdString(), "gas station 4");
}

TEST_F(DeviceSettingsTest, CommentTheFilesCannotHoldIsRefusedAndTheStoredOneStays) {
  WriteIni(DeviceFolder() + "/K47Reestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"UserComment", "old"}});
  TFSetupDevice dlg;
  auto network = Network();
  dlg.SelectedNetwork = network.get();
  dlg.FormShow();
  // The Cyrillic letters can be stored, the other two characters cannot. The emoji takes two
  // UTF-16 units in a QString but has to be reported as one character, U+1F600.
  dlg.UserNameComment->setText(QString::fromUtf8("котельная ✓ 😀"));
  // A valid change beside the refused comment: it must not be saved either, so the refusal covers
  // the whole save and not just one field.
  dlg.CheckListViewUser->item(0)->setCheckState(Qt::Checked);
  dlg.Button1Click();
  const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("«✓» U+2713, «😀» U+1F600"), std::string::npos) << boxes[0];
  platform::TIniFile ini = File("K47Reestr.ini");
  EXPECT_EQ(ini.ReadString("DeviceInfo", "UserComment", ""), "old");
  EXPECT_FALSE(ini.ValueExists("DeviceInfo", "ViewUserComment"));
  // Cyrillic and the number sign are the page's own.
  dlg.UserNameComment->setText(QString::fromUtf8("котельная №3"));
  // The same dialog saves again without another FormShow, so a refusal leaves it usable for a
  // corrected text.
  dlg.Button1Click();
  EXPECT_EQ(File("K47Reestr.ini").ReadString("DeviceInfo", "UserComment", ""), "котельная №3");
}

TEST_F(DeviceSettingsTest, ModuleCommentGoesToDeviceAndModuleFiles) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  WriteIni(DeviceFolder() + "/#1/ModuleReestr.ini", "DeviceInfo", {{"UserNameComment", "module text"}});
  auto device = Device();
  // Folder #1 becomes Modules[0]. The check stops the test here, before the dialog is given a null
  // module.
  ASSERT_NE(device->Modules[0], nullptr);
  TFSetupDevice dlg;
  dlg.SelectedDevice = device.get();
  dlg.SelectedModule = device->Modules[0];
  dlg.FormShow();
  // With a device and a module both selected, the field shows the module's comment.
  EXPECT_EQ(dlg.UserNameComment->text().toStdString(), "module text");
  dlg.UserNameComment->setText("north line");
  dlg.Button1Click();
  EXPECT_EQ(File("DeviceReestr.ini").ReadString("DeviceInfo", "UserNameComment", ""), "north line");
  EXPECT_EQ(File("#1/ModuleReestr.ini").ReadString("DeviceInfo", "UserNameComment", ""), "north line");
}

TEST_F(DeviceSettingsTest, CommentWithLineBreaksStaysOneValue) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  auto device = Device();
  TFSetupDevice dlg;
  dlg.SelectedDevice = device.get();
  dlg.FormShow();
  // Written as it stands, this text would end the comment at "a", open a section DeviceConnect and
  // set NetAddress in it. The three checks below ask for no line break in the value, no loss of
  // the later text and no such key.
  dlg.UserNameComment->setText("a\r\n[DeviceConnect]\nNetAddress=1");
  dlg.Button1Click();
  platform::TIniFile ini = File("DeviceReestr.ini");
  const std::string comment = ini.ReadString("DeviceInfo", "UserNameComment", "");
  EXPECT_EQ(comment.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(comment.find("NetAddress=1"), std::string::npos);
  EXPECT_FALSE(ini.ValueExists("DeviceConnect", "NetAddress"));
}

// A time-out the reader cannot take (not a whole number; below 1000, which
// would be read as 3000) writes nothing and is said once, naming the field.
TEST_F(DeviceSettingsTest, TimeOutThatIsNoNumberWritesNothing) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  // Comparing the bytes of the whole file also catches a changed key that no check names.
  const std::string before = testsupport::ReadFileBytes(DeviceFolder() + "/DeviceReestr.ini");
  // 999 is one below the lowest accepted value. 2147483648 is one more than a 32-bit int holds, so
  // it must be refused and not wrap round to a negative number.
  for (const char* typed : {"25o0", "-5", "3 000", "", "999", "2147483648", "2.5"}) {
    SCOPED_TRACE(typed);
    auto device = Device();
    TFSetupDevice dlg;
    dlg.SelectedDevice = device.get();
    dlg.FormShow();
    dlg.LabeledEdit1->setText(typed);
    // A valid change made together with the bad time-out; ReadInfo staying 1 in the record shows
    // that it was dropped too.
    dlg.CheckListReadLog->item(0)->setCheckState(Qt::Unchecked);
    // The recorder collects boxes across passes, so without this the count of one would fail from
    // the second pass on.
    testsupport::DialogRecorder::Instance().Clear();
    EXPECT_NO_THROW(dlg.Button1Click());
    EXPECT_EQ(testsupport::ReadFileBytes(DeviceFolder() + "/DeviceReestr.ini"), before);
    EXPECT_EQ(device->ReadInfo, 1);
    const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], netdesk::Tr(netdesk::dlgtxt::AnswerTimeOut) + ": \"" + typed + "\" - " +
                            netdesk::Tr(netdesk::dlgtxt::WholeNumberFrom) + "1000" +
                            netdesk::Tr(netdesk::dlgtxt::WholeNumberTo) + "600000");
  }
}

TEST_F(DeviceSettingsTest, WithoutRecordOnlyTheModuleCommentIsWritten) {
  WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  WriteIni(DeviceFolder() + "/#1/ModuleReestr.ini", "DeviceInfo", {{"ModuleNumber", "1"}});
  auto device = Device();
  const std::string before = testsupport::ReadFileBytes(DeviceFolder() + "/DeviceReestr.ini");
  TFSetupDevice dlg;
  // No device is selected, but the module pointer comes from one, so that record stays in scope
  // until the end of the test.
  dlg.SelectedModule = device->Modules[0];
  dlg.FormShow();
  dlg.UserNameComment->setText("only here");
  dlg.Button1Click();
  EXPECT_EQ(testsupport::ReadFileBytes(DeviceFolder() + "/DeviceReestr.ini"), before);
  EXPECT_EQ(File("#1/ModuleReestr.ini").ReadString("DeviceInfo", "UserNameComment", ""), "only here");
}

// A registry file the dialog cannot write (a full or failing disk): a box in
// the window's language names the file, the file keeps its earlier bytes
// with no temporary beside it, and the record keeps the settings it had
// (they used to change though the file did not).
TEST_F(DeviceSettingsTest, AFileThatCannotBeWrittenIsSaidAndTheRecordKeepsItsSettings) {
  struct Case {
    const char* file;
    const char* op;
    int error;
    const char* words;  // of the box
    int language;
  };
  // The cases fail a save at four different steps: writing, flushing, closing and renaming.
  // Between them they also cover the three registry files and the three languages.
  const std::vector<Case> cases = {
      {"DeviceReestr.ini", "write", ENOSPC, "was not written: the disk is full", 0},
      {"DeviceReestr.ini", "fsync", EIO, "не записан: ошибка ввода-вывода", 1},
      {"K47Reestr.ini", "rename", ENOSPC, "не записано: диск заповнений", 2},
      {"ModuleReestr.ini", "close", EIO, "was not written: input/output error", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " of " + c.file);
    // Each case starts from fresh files, since the module case leaves a changed device file
    // behind.
    std::filesystem::remove_all(DeviceFolder());
    WriteIni(DeviceFolder() + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"IDDevice", "7"}});
    WriteIni(DeviceFolder() + "/K47Reestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"UserComment", "old"}});
    WriteIni(DeviceFolder() + "/#1/ModuleReestr.ini", "DeviceInfo", {{"UserNameComment", "module text"}});
    const bool module = std::string(c.file) == "ModuleReestr.ini";
    // For the module case this gives the folder, then /#1/ModuleReestr.ini; the other two files
    // lie directly in the folder. The box has to name this full path.
    const std::string path = DeviceFolder() + (module ? "/#1/" : "/") + c.file;
    const std::string before = testsupport::ReadFileBytes(path);
    platform::UseQtLanguage(c.language);
    auto device = Device();
    auto network = Network();
    TFSetupDevice dlg;
    if (std::string(c.file) == "K47Reestr.ini") dlg.SelectedNetwork = network.get();
    else dlg.SelectedDevice = device.get();
    if (module) dlg.SelectedModule = device->Modules[0];
    dlg.FormShow();
    // The records start with these items at 1. Unticking them all means a record that took over
    // the settings in spite of the failure would show 0 in the checks below.
    for (int i = 0; i < dlg.CheckListReadLog->count(); ++i) dlg.CheckListReadLog->item(i)->setCheckState(Qt::Unchecked);
    dlg.UserNameComment->setText("north line");
    testsupport::DialogRecorder::Instance().Clear();
    {
      // The fault is confined to this block, so reading the files back afterwards does not run
      // into it.
      faultshim::TArmed armed(c.op, 1, c.error, c.file);
      dlg.Button1Click();
      // Tells a fault that did not fire apart from a dialog that handled it wrongly.
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached";
    }
    const auto texts = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(c.words), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(path), std::string::npos) << texts[0];
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    for (const auto& e : std::filesystem::recursive_directory_iterator(DeviceFolder()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    if (module) {
      // The files are saved one by one, the device's before the module's. A failure at the second
      // does not undo the first, so the device file already holds the new comment.
      EXPECT_EQ(File("DeviceReestr.ini").ReadString("DeviceInfo", "UserNameComment", ""), "north line");
    } else if (dlg.SelectedNetwork) {
      EXPECT_EQ(network->ReadLogDay, 1);
    } else {
      EXPECT_EQ(device->ReadLogDay, 1);
      EXPECT_EQ(device->ReadInfo, 1);
    }
  }
  // The last case leaves the language at 0 already; setting it here keeps later tests independent
  // of the order of the cases.
  platform::UseQtLanguage(0);
}

}  // namespace
}  // namespace netdesk_test
