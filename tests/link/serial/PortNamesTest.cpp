// Device names, the arbiter and virtual-port routines, the setup dialog and
// the presence list.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include "link/serial/PortNames.h"
#include "link/serial/VQCOMFlow_language.h"
#include "link/serial/VQCheckListDevicePresence.h"
#include "link/serial/VQExistsDevName.h"
#include "link/serial/VQRS232_Modem.h"
#include "link/serial/VQRS232_Setup.h"
#include "sim/Pty.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace {

// Packs names the way the finder expects them from a device source: each ends in a NUL and one
// more NUL closes the list, so {"COM1", "LPT1"} gives COM1, NUL, LPT1, NUL, NUL.
std::string Buffer(std::initializer_list<const char*> names) {
  std::string b;
  for (const char* n : names) {
    b += n;
    b.push_back('\0');
  }
  b.push_back('\0');
  return b;
}

// Keeps the program's folder (and so the stores next to the program) in a
// fresh temporary folder for one test.
class ProgramDir {
 public:
  // The member dir is built before this body runs and removed only after the destructor's body, so
  // the variable never names a folder that is already gone. The setting is process-wide; a test
  // needs this object in place before it touches the alias file or the registry store.
  ProgramDir() { setenv("SUITE_PROGRAM_DIR", dir.Path().c_str(), 1); }
  ~ProgramDir() { unsetenv("SUITE_PROGRAM_DIR"); }
  testsupport::TempDir dir;
};

TEST(ExistsDevName, SearchKeepsSystemOrderAndOneList) {
  TVQExistsDevName finder;
  finder.DeviceSource = [] { return Buffer({"COM1", "CNCA0", "com3", "LPT1"}); };
  auto* list = finder.GetDevisesNames("COM");
  // CNCA0 and LPT1 do not contain the text; com3 matches whatever its case and comes back in
  // capitals.
  EXPECT_EQ(*list, (std::vector<std::string>{"COM1", "COM3"}));
  // The list is refilled, not added to: appending would leave four names here. Callers holding the
  // pointer see each new search through it.
  EXPECT_EQ(finder.GetDevisesNames("com"), list);  // the same list object
  EXPECT_EQ(*list, (std::vector<std::string>{"COM1", "COM3"}));
  finder.DeviceSource = [] { return Buffer({"/dev/ttyUSB0", "LPT1"}); };
  finder.GetDevisesNames("usb");
  EXPECT_EQ(*list, (std::vector<std::string>{"/dev/ttyUSB0"}));  // paths keep their case
  finder.DeviceSource = [] () -> std::string { throw std::runtime_error("no devices"); };
  // A source that throws must leave the previous result intact, so the old names may not be
  // cleared before the source has answered.
  EXPECT_THROW(finder.GetDevisesNames("COM"), std::runtime_error);
  EXPECT_EQ(*list, (std::vector<std::string>{"/dev/ttyUSB0"}));  // the last list stays
}

TEST(ExistsDevName, SubstringSteps) {
  // The explicit length 7 keeps the embedded NULs; without it the string would end after AB.
  // Positions count from 1: AB is at 1, its NUL at 3, so the next name starts at 4. CD ends with
  // the NUL at 6, and position 7 holds the closing NUL, which reads as an empty name.
  std::string s("AB\0CD\0\0", 7), sub;
  int pos = 0;
  try {
    TVQExistsDevName::GetNextSubstring(s, pos, sub);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "aStartPos должен быть больше 0");
  }
  pos = 1;
  TVQExistsDevName::GetNextSubstring(s, pos, sub);
  EXPECT_EQ(sub, "AB");
  EXPECT_EQ(pos, 4);
  TVQExistsDevName::GetNextSubstring(s, pos, sub);
  EXPECT_EQ(sub, "CD");
  TVQExistsDevName::GetNextSubstring(s, pos, sub);
  EXPECT_EQ(sub, "");
  // A start beyond the end gives an empty name instead of an error; only a start below 1 raises.
  pos = 50;
  TVQExistsDevName::GetNextSubstring(s, pos, sub);
  EXPECT_EQ(sub, "");
  // With no NUL to find the search yields 0, and the position becomes 0 + 1 = 1. It can therefore
  // move backwards, and a loop has to stop on the empty name, not on the position.
  pos = 2;
  TVQExistsDevName::GetNextSubstring("XYZ", pos, sub);  // no NUL follows
  EXPECT_EQ(sub, "");
  EXPECT_EQ(pos, 1);

  // Built by count, since a "\0" literal would convert to an empty string. Results are 1-based,
  // with 0 for not found: the NUL after abc is at 4, and a search from 5 misses it.
  const std::string nul(1, '\0');
  EXPECT_EQ(TVQExistsDevName::PosEx(nul, std::string("abc\0defgh", 9), 5), 0);
  EXPECT_EQ(TVQExistsDevName::PosEx(nul, std::string("abc\0defgh", 9), 1), 4);
  EXPECT_EQ(TVQExistsDevName::PosEx("b", "abcab", 3), 5);
}

TEST(ExistsDevName, SystemListNamesThisMachinesSerialDevices) {
  ProgramDir program;
  sim::Pty pty;
  testsupport::WriteFileBytes(program.dir.File(kPortAliasFile),
                              "[Aliases]\r\nCOM77=" + pty.SlavePath() + "\r\nCOM78=/nonexistent\r\n");
  TVQExistsDevName finder;
  auto* names = finder.GetDevisesNames("");
  // The machine's own devices differ from one computer to the next, so only the form of their
  // names is checked; the two aliases are the fixed points.
  bool alias = false;
  for (const auto& n : *names) {
    EXPECT_TRUE(n.rfind("COM", 0) == 0 || n.rfind("/dev/", 0) == 0) << n;
    alias = alias || n == "COM77";
    EXPECT_NE(n, "COM78");  // its device does not exist
  }
  EXPECT_TRUE(alias);
  EXPECT_EQ(PortDevicePath("COM77"), pty.SlavePath());
  // Without an alias the number drops by one, as Linux counts from zero: COM2 is ttyS1, LPT1 is
  // lp0. A device path passes through untouched.
  EXPECT_EQ(PortDevicePath("com2"), "/dev/ttyS1");
  EXPECT_EQ(PortDevicePath("/dev/pts/9"), "/dev/pts/9");
  EXPECT_EQ(PortDevicePath("LPT1"), "/dev/lp0");
}

// The database holds one bit per port: COMn is bit (n-1) % 8 of byte (n-1) / 8, so 32 bytes cover
// COM1 to COM256.
TEST(ExistsDevName, ArbiterBits) {
  ProgramDir program;
  TVQExistsDevName finder;
  std::vector<uint8_t> db(32, 0);
  db[0] = 0x01;  // COM1 taken
  finder.Registry()->WriteBinary(kComArbiterKey, "ComDB", db);

  // Despite its name the call changes the database: it sets the port's bit. COM3 is bit 2, so 0x01
  // becomes 0x05.
  EXPECT_FALSE(finder.CheckIsBusy("COM3"));
  auto after = *finder.Registry()->ReadBinary(kComArbiterKey, "ComDB");
  EXPECT_EQ(after[0], 0x05);
  EXPECT_FALSE(finder.CheckIsBusy("COM256"));
  // The counterpart clears the bit, taking 0x05 back to 0x01. COM256, marked just before, is the
  // top bit of byte 31, hence 0x80.
  EXPECT_FALSE(finder.CheckIsAvailable("com3"));
  after = *finder.Registry()->ReadBinary(kComArbiterKey, "ComDB");
  EXPECT_EQ(after[0], 0x01);
  EXPECT_EQ(after[31], 0x80);
  // Numbers outside 1 to 256 have no bit in the block, and names without a COM number have none
  // either; the data must stay byte for byte the same.
  for (const char* ignored : {"COM0", "COM257", "COMX", "LPT1", "COM"}) {
    finder.CheckIsBusy(ignored);
    EXPECT_EQ(*finder.Registry()->ReadBinary(kComArbiterKey, "ComDB"), after) << ignored;
  }
  // Index n-1 stands for COMn, true meaning its bit is set: COM1 and COM256 are, COM3 was
  // released.
  bool ports[256] = {};
  finder.GetStatusPort(ports);
  EXPECT_TRUE(ports[0]);
  EXPECT_FALSE(ports[2]);
  EXPECT_TRUE(ports[255]);

  // The recorder is shared by all tests, so earlier messages are cleared first. A block of 16
  // bytes instead of 32 is reported to the user and left unwritten.
  testsupport::DialogRecorder::Instance().Clear();
  finder.Registry()->WriteBinary(kComArbiterKey, "ComDB", std::vector<uint8_t>(16, 0));
  finder.CheckIsBusy("COM3");
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
            (std::vector<std::string>{"Не верный размер данных"}));
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Requests()[0].caption, "Ошибка");
  EXPECT_EQ(*finder.Registry()->ReadBinary(kComArbiterKey, "ComDB"), std::vector<uint8_t>(16, 0));
}

TEST(ExistsDevName, RenameVirtualPorts) {
  ProgramDir program;
  TVQExistsDevName finder;
  EXPECT_FALSE(finder.ReName("COM5", "COM9"));  // the driver has no ports
  const std::string key = kVirtualComKey;
  // Each virtual port is a subkey of the driver's key with its name in PortName; renaming goes
  // through these values.
  finder.Registry()->WriteString(key + "\\port0", "PortName", "COM5");
  finder.Registry()->WriteString(key + "\\port1", "PortName", "COM6");
  finder.Registry()->WriteString(key + "\\port2", "PortName", "com5");
  EXPECT_TRUE(finder.ReName("COM5", "COM9"));
  EXPECT_EQ(*finder.Registry()->ReadString(key + "\\port0", "PortName"), "COM9");
  EXPECT_EQ(*finder.Registry()->ReadString(key + "\\port1", "PortName"), "COM6");
  EXPECT_EQ(*finder.Registry()->ReadString(key + "\\port2", "PortName"), "com5");  // exact match only
}

TEST(PortSetupTexts, CaptionsByLanguage) {
  EXPECT_STREQ(GetVQMespChar(vqMesSetup), "Настройка");
  EXPECT_STREQ(GetVQMespChar(vqMesFlowControl), "Контроль потока");
  EXPECT_STREQ(GetVQMespChar(vqMesNil), "");
  EXPECT_STREQ(GetVQMespChar(static_cast<TMes>(9)), "");
  // The language is a global, so it is put back to 0 at the end; the dialog test below expects the
  // Russian label.
  CurrentLanguage = 1;
  EXPECT_STREQ(GetVQMespChar(vqMesSetup), "");
  CurrentLanguage = 0;
}

struct Shown {
  std::vector<std::string> texts;
  std::string name, speedLabel;
};

// Runs the dialog, reads what it shows, then presses OK or Cancel (and may
// first pick a speed).
std::optional<TVQPortConfig> RunDialog(const char* dev, TVQPortConfig start, bool ok, Shown* shown,
                                       int pickSpeed = -1) {
  // Queued before the dialog opens, because ShowSetupVQRS232 returns only once it is closed; the
  // dialog's own event loop then runs this. FPort_Setup points to the dialog only while it is
  // open. BitBtn2 is OK, BitBtn1 Cancel.
  QTimer::singleShot(0, [=] {
    ASSERT_NE(FPort_Setup, nullptr);
    for (QComboBox* b : {FPort_Setup->CB_Speed, FPort_Setup->CB_DataBits, FPort_Setup->CB_StopBits,
                         FPort_Setup->CB_Parity, FPort_Setup->CB_FlowControl})
      shown->texts.push_back(b->currentText().toStdString());
    shown->name = FPort_Setup->Ed_PortDevName->text().toStdString();
    shown->speedLabel = FPort_Setup->Lb_Speed->text().toStdString();
    if (pickSpeed >= 0) FPort_Setup->CB_Speed->setCurrentIndex(pickSpeed);
    (ok ? FPort_Setup->BitBtn2 : FPort_Setup->BitBtn1)->click();
  });
  return ShowSetupVQRS232(dev, &start);
}

TEST(PortSetupDialog, ShowsTheIndicesAndHandsBackTheChoice) {
  Shown shown;
  // The indices run speed, data bits, stop bits, parity, flow control: 6 is 9600 and 4 is 8 bits.
  auto r = RunDialog("COM2", {6, 4, 0, 0, 0}, true, &shown);
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"9600", "8", "1", "None", "None"}));
  EXPECT_EQ(shown.name, "COM2");
  EXPECT_EQ(shown.speedLabel, "Скорость");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (TVQPortConfig{6, 4, 0, 0, 0}));
  EXPECT_EQ(FPort_Setup, nullptr);

  Shown cancelled;
  // A speed is picked before Cancel to show that the change is dropped with the dialog.
  EXPECT_FALSE(RunDialog("COM2", {6, 4, 0, 0, 0}, false, &cancelled, 2).has_value());

  Shown picked;
  r = RunDialog("COM2", {6, 4, 0, 0, 0}, true, &picked, 12);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Speed, 12);
}

TEST(PortSetupDialog, IndicesOutsideTheListsStayInsideTheirTables) {
  Shown shown;
  // The speed -1 rises to 0 (110) and the data bits 9 fall to 4 (8 bits); 2, 3 and 4 are valid and
  // come back as given.
  auto r = RunDialog("COM1", {-1, 9, 2, 3, 4}, true, &shown);
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"110", "8", "2", "Mark", "Custom"}));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (TVQPortConfig{0, 4, 2, 3, 4}));  // Mark kept, the rest clamped
}

TEST(PortSetupDialog, ModemShowSetupAppliesTheChoiceAndReopens) {
  sim::Pty pty;
  TVQRS232_Modem modem;
  modem.SetDeviceName(pty.SlavePath());
  modem.SetBaudRate(br19200);
  modem.DataControl()->SetParity(paEven);
  modem.OpenDevice();

  Shown shown;
  QTimer::singleShot(0, [&] {
    for (QComboBox* b : {FPort_Setup->CB_Speed, FPort_Setup->CB_Parity})
      shown.texts.push_back(b->currentText().toStdString());
    FPort_Setup->CB_Speed->setCurrentIndex(5);  // 4800
    FPort_Setup->BitBtn2->click();
  });
  // With no setup passed, the dialog starts from the modem's stored settings: Even appears
  // although an open pseudo-terminal reads back no parity. The br9600 argument shows neither in
  // the dialog nor in the resulting rate, which is the picked 4800.
  TVQPortConfig* chosen = modem.ShowSetup(nullptr, br9600);
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"19200", "Even"}));
  ASSERT_NE(chosen, nullptr);
  // The result points into the modem itself, so the caller must not free it or use it after the
  // modem is gone.
  EXPECT_EQ(chosen, &modem.PortConfig());
  EXPECT_EQ(chosen->Speed, 5);
  EXPECT_TRUE(modem.GetOpened());
  EXPECT_EQ(modem.BaudValue(), 4800u);
  EXPECT_EQ(modem.BaudRate(), br4800);  // read from the device

  QTimer::singleShot(0, [&] { FPort_Setup->BitBtn1->click(); });
  EXPECT_EQ(modem.ShowSetup(nullptr, br9600), nullptr);
  EXPECT_TRUE(modem.GetOpened());  // reopened also on Cancel
  EXPECT_EQ(modem.BaudValue(), 4800u);
}

TEST(PortSetupDialog, GivenSetupStartsTheDialogAndTheRateArgumentApplies) {
  sim::Pty pty;
  TVQRS232_Modem modem;
  modem.SetDeviceName(pty.SlavePath());
  TVQPortConfig start{11, 3, 2, 1, 3};  // 57600, 7 bits, 2 stop bits, odd, software
  std::vector<std::string> texts;
  QTimer::singleShot(0, [&] {
    for (QComboBox* b : {FPort_Setup->CB_Speed, FPort_Setup->CB_DataBits, FPort_Setup->CB_StopBits,
                         FPort_Setup->CB_Parity, FPort_Setup->CB_FlowControl})
      texts.push_back(b->currentText().toStdString());
    FPort_Setup->BitBtn2->click();
  });
  // Under brCustom the speed index decides, so index 11 gives 57600.
  TVQPortConfig* chosen = modem.ShowSetup(&start, brCustom);
  EXPECT_EQ(texts, (std::vector<std::string>{"57600", "7", "2", "Odd", "Software"}));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(*chosen, start);
  EXPECT_TRUE(modem.GetOpened());  // opened although it was closed before
  EXPECT_EQ(modem.BaudValue(), 57600u);
  EXPECT_EQ(modem.DataControl()->StopBits(), sb2);
  EXPECT_EQ(modem.FlowControl(), fcSoftware);

  // With a named rate the speed index only takes effect under brCustom.
  QTimer::singleShot(0, [&] { FPort_Setup->BitBtn2->click(); });
  // The setup still holds index 11, so 2400 can only come from the argument.
  modem.ShowSetup(&start, br2400);
  EXPECT_EQ(modem.BaudValue(), 2400u);
}

TEST(PresenceList, ListsNamesUnchecked) {
  TVQCheckListDevicePresence list;
  list.ExistsDevName()->DeviceSource = [] { return Buffer({"COM1", "COM4", "LPT1"}); };
  list.UpDateList("COM");
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->text().toStdString(), "COM4");
  EXPECT_FALSE(list.Checked(0));
  list.SetChecked(0, true);
  // Row 0 was checked as COM1; the rebuilt row 0 is LPT1 and must not inherit the mark.
  list.UpDateList("LPT");
  ASSERT_EQ(list.count(), 1);
  EXPECT_FALSE(list.Checked(0));
}

}  // namespace
