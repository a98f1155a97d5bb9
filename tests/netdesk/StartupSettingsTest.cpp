// First start (dialog cancelled or accepted), an existing RizAV.ini, and
// Resetting, through the real main window on a temporary program folder.
#include <QCoreApplication>
#include <functional>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/SystemPorts.h"
#include "netdesk/TFR80K47MMain.h"
#include "components/EDAdd.h"
#include "components/FormStatus.h"
#include "link/serial/VQCheckListDevicePresence.h"
#include "netdesk/TFR80MSetup.h"
#include "platform/Cp1251.h"
#include "platform/FileAsideReport.h"
#include "platform/IniFile.h"
#include "platform/QtTranslations.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "netdesk/NetDeskTexts.h"
#include "platform/FileNotRead.h"

#include <cerrno>
#include <filesystem>
#include <optional>

using netdesk::Settings;
using netdesk::TDeskDialog;
using netdesk::TFR80MSetup;

namespace netdesk_test {
namespace {

class StartupSettingsTest : public DeskFixture {
 protected:
  std::vector<std::string> SettingsLines() {
    std::string bytes = testsupport::ReadFileBytes(Path("RizAV.ini"));
    std::vector<std::string> lines;
    for (std::string& l : platform::Split(platform::FromCp1251(bytes), '\n')) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (!l.empty()) lines.push_back(l);
    }
    return lines;
  }
};

TEST_F(StartupSettingsTest, CancelledFirstStartWritesTheDefaults) {
  // The operator picks English and then cancels: the language stays.
  OnModal([](TDeskDialog& d) {
    static_cast<TFR80MSetup&>(d).RadioButton1->click();
    return int(QDialog::Rejected);
  });
  netdesk::TFR80K47MMain window;
  window.FormShow();
  EXPECT_EQ(modalCount_, 1);

  std::vector<std::string> lines = SettingsLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "[Date of creation]");
  EXPECT_TRUE(lines[1].rfind("Date=", 0) == 0 && lines[1].size() == 13) << lines[1];  // dd.mm.yy
  EXPECT_TRUE(lines[2].rfind("Time=", 0) == 0 && lines[2].size() == 13) << lines[2];  // hh:mm:ss
  std::vector<std::string> expected = {
      "[Adjustments Main]",
      // The libraries beside the executable, the settings and databases where
      // SUITE_PROGRAM_DIR puts them.
      "PathLib=" + platform::JoinPath(platform::ExecutableFolder(), "Lib"),
      "PathBazaNet=" + Path("BazaNet"),
      "PathBazaLoger=" + Path("BazaLoger"),
      "PathBazaZip=" + Path("BazaZip"),
      "Language=0"};
  for (int i = 1; i <= 16; ++i) {
    expected.push_back("ConnectCOM" + std::to_string(i) + "=0");
    expected.push_back("ConnectCOM" + std::to_string(i) + "_Name=COM" + std::to_string(i));
  }
  for (const char* tail : {"ShowDataArhive=0", "NewConnectTimeOut=3000", "NewConnectTimeOutModem=3000",
                           "ReadDataTimeOut=1000", "ReadDataTimeOutModem=3000", "Amount_of_repetitions=5"})
    expected.push_back(tail);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
  // The bytes as the ini functions leave them: cp1251, CRLF after every
  // line, one blank line between the two sections, nothing else.
  std::string bytes;
  for (int i = 0; i < 3; ++i) bytes += platform::ToCp1251(lines[i]) + "\r\n";
  bytes += "\r\n";
  for (const std::string& l : expected) bytes += platform::ToCp1251(l) + "\r\n";
  EXPECT_EQ(testsupport::ReadFileBytes(Path("RizAV.ini")), bytes);

  for (const char* f : {"BazaNet", "BazaLoger", "BazaZip"})
    EXPECT_TRUE(platform::DirectoryExists(Path(f))) << f;
  EXPECT_FALSE(platform::DirectoryExists(Path("Lib")));
  EXPECT_EQ(window.windowTitle().toStdString(), "NetK47Ver.№7.021.004");
  EXPECT_EQ(window.Grups1->text().toStdString(), "Grups");
}

TEST_F(StartupSettingsTest, AcceptedFirstStartTakesTheDialogsChoices) {
  netdesk::SetSystemPortsSeam({[] { return std::vector<std::string>{"COM1", "COM3", "COM7"}; },
                               [](const std::string&) { return false; }});
  OnModal([this](TDeskDialog& d) {
    auto& setup = static_cast<TFR80MSetup&>(d);
    // The dialog ticks the first port itself; the operator ticks the second.
    EXPECT_EQ(setup.VQCheckListDevicePresence1->item(0)->checkState(), Qt::Checked);
    setup.VQCheckListDevicePresence1->item(1)->setCheckState(Qt::Checked);
    setup.RadioButton3->click();
    // Qt's own dialogs switch with the language buttons, before OK.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Скасувати");
    setup.Edit2->setText(QString::fromStdString(Path("db/net")));
    setup.RadioButton5->setChecked(true);
    setup.EDAdd1->setText("2500");
    return int(QDialog::Accepted);
  });
  netdesk::TFR80K47MMain window;
  window.FormShow();

  platform::TIniFile ini(Path("RizAV.ini"));
  const char* sec = "Adjustments Main";
  EXPECT_EQ(ini.ReadString(sec, "ConnectCOM1", ""), "1");
  EXPECT_EQ(ini.ReadString(sec, "ConnectCOM2", ""), "1");
  EXPECT_EQ(ini.ReadString(sec, "ConnectCOM3", ""), "0");
  EXPECT_EQ(ini.ReadString(sec, "ConnectCOM2_Name", "?"), "COM3");
  EXPECT_EQ(ini.ReadString(sec, "ConnectCOM3_Name", "?"), "COM7");
  for (int i = 4; i <= 16; ++i) {
    EXPECT_EQ(ini.ReadString(sec, "ConnectCOM" + std::to_string(i), ""), "0");
    EXPECT_TRUE(ini.ValueExists(sec, "ConnectCOM" + std::to_string(i) + "_Name"));
    EXPECT_EQ(ini.ReadString(sec, "ConnectCOM" + std::to_string(i) + "_Name", "?"), "");
  }
  EXPECT_EQ(ini.ReadInteger(sec, "Language", -1), 2);
  EXPECT_EQ(ini.ReadString(sec, "PathBazaNet", ""), Path("db/net"));
  EXPECT_TRUE(platform::DirectoryExists(Path("db/net")));
  EXPECT_EQ(ini.ReadInteger(sec, "ShowDataArhive", -1), 1);
  EXPECT_EQ(ini.ReadInteger(sec, "NewConnectTimeOut", -1), 2500);
  EXPECT_EQ(ini.ReadInteger(sec, "NewConnectTimeOutModem", -1), 2500);
  EXPECT_EQ(window.ShowDataArhive, 1);
  EXPECT_EQ(window.windowTitle().toStdString(), "Net47Ver.№7.021.004");
  // Export and save dialogs of the desk and its libraries open in the network database.
  EXPECT_EQ(platform::FileDialogFolder(), Path("db/net"));
}

TEST_F(StartupSettingsTest, SettingsThatCannotBeWrittenAreReported) {
  // A program folder the desk cannot write (it lies under a file, so not even
  // root can): each folder it cannot make and the settings file it cannot
  // write are said, and nothing is left behind.
  testsupport::WriteFileBytes(Path("file"), "x");
  const std::string program = Path("file/program");
  setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  OnModal([](TDeskDialog&) { return int(QDialog::Rejected); });
  {
    netdesk::TFR80K47MMain window;
    window.FormShow();
  }
  setenv("SUITE_PROGRAM_DIR", ProgramDir().c_str(), 1);
  const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_FALSE(boxes.empty());
  // In the window's language, with why (a part of the path is a file).
  platform::UseQtLanguage(1);
  EXPECT_EQ(boxes.back(), platform::FileNotSavedText(platform::JoinPath(program, "RizAV.ini"), ENOTDIR));
  EXPECT_EQ(boxes.back().rfind("Файл ", 0), 0u) << boxes.back();
  for (const std::string& box : boxes) EXPECT_EQ(box.find("Cannot"), std::string::npos) << box;
  EXPECT_FALSE(platform::FileExists(platform::JoinPath(program, "RizAV.ini")));
}

TEST_F(StartupSettingsTest, FolderTheSettingsFileCannotHoldIsRefusedWhereItIsTyped) {
  OnModal([this](TDeskDialog& d) {
    auto& setup = static_cast<TFR80MSetup&>(d);
    setup.Edit2->setText(QString::fromStdString(Path("Net✓")));
    setup.BitBtn2->click();
    EXPECT_NE(setup.result(), int(QDialog::Accepted));
    const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) { EXPECT_NE(boxes[0].find("✓"), std::string::npos) << boxes[0]; }
    setup.Edit2->setText(QString::fromStdString(Path("Net")));
    setup.BitBtn2->click();
    return setup.result();
  });
  netdesk::TFR80K47MMain window;
  window.FormShow();
  EXPECT_EQ(platform::TIniFile(Path("RizAV.ini")).ReadString("Adjustments Main", "PathBazaNet", ""), Path("Net"));
  EXPECT_FALSE(platform::DirectoryExists(Path("Net✓")));
}

// What the settings cannot use is refused where it is typed, naming the
// field, in the window's language; the dialog stays open and nothing of it
// is stored until every field can be used.
TEST_F(StartupSettingsTest, SettingsThatCannotBeUsedAreRefusedNamingTheField) {
  testsupport::WriteFileBytes(Path("a-file"), "x");
  struct Case {
    const char* what;
    std::function<void(TFR80MSetup&)> type;
    std::function<std::string(TFR80MSetup&)> field;
  };
  const Case cases[] = {
      {"empty time-out", [](TFR80MSetup& d) { d.EDAdd1->clear(); },
       [](TFR80MSetup& d) { return d.GBTimeOut->title().toStdString(); }},
      {"time-out past int", [](TFR80MSetup& d) { d.EDAdd1->setText("2147483648"); },
       [](TFR80MSetup& d) { return d.GBTimeOut->title().toStdString(); }},
      {"time-out 0", [](TFR80MSetup& d) { d.EDAdd1->setText("0"); },
       [](TFR80MSetup& d) { return d.GBTimeOut->title().toStdString(); }},
      {"database that is a file", [this](TFR80MSetup& d) { d.Edit2->setText(QString::fromStdString(Path("a-file"))); },
       [](TFR80MSetup& d) { return d.Label2->text().toStdString(); }},
      {"database under a file",
       [this](TFR80MSetup& d) { d.Edit3->setText(QString::fromStdString(Path("a-file/Loger"))); },
       [](TFR80MSetup& d) { return d.Label3->text().toStdString(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(Path("RizAV.ini").c_str());
    OnModal([&](TDeskDialog& d) {
      auto& setup = static_cast<TFR80MSetup&>(d);
      testsupport::DialogRecorder::Instance().Clear();
      c.type(setup);
      setup.BitBtn2->click();
      EXPECT_NE(setup.result(), int(QDialog::Accepted));
      const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
      EXPECT_EQ(boxes.size(), 1u);
      if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].rfind(c.field(setup) + ": ", 0), 0u) << boxes[0];
        // The first start speaks Russian.
        EXPECT_TRUE(boxes[0].find("введите целое число от 1 до 600000") != std::string::npos ||
                    boxes[0].find("папку нельзя создать: ") != std::string::npos)
            << boxes[0];
      }
      setup.EDAdd1->setText("2500");
      setup.Edit2->setText(QString::fromStdString(Path("Net")));
      setup.Edit3->setText(QString::fromStdString(Path("Loger")));
      setup.BitBtn2->click();
      return setup.result();
    });
    netdesk::TFR80K47MMain window;
    window.FormShow();
    EXPECT_EQ(Settings().NewConnectTimeOut, 2500);
    const platform::TIniFile ini(Path("RizAV.ini"));
    EXPECT_EQ(ini.ReadInteger("Adjustments Main", "NewConnectTimeOut", -1), 2500);
    EXPECT_EQ(ini.ReadString("Adjustments Main", "PathBazaNet", ""), Path("Net"));
    EXPECT_EQ(ini.ReadString("Adjustments Main", "PathBazaLoger", ""), Path("Loger"));
  }
  EXPECT_EQ(testsupport::ReadFileBytes(Path("a-file")), "x");
}

TEST_F(StartupSettingsTest, ExistingFileIsReadWithDefaultsForMissingKeys) {
  WriteIni(Path("RizAV.ini"), "Adjustments Main",
           {{"PathLib", "/opt/lib"}, {"PathBazaNet", Path("net")}, {"Language", "0"},
            {"NewConnectTimeOut", "2500"}, {"ReadDataTimeOutModem", "4500"}, {"ConnectCOM5", "1"}});
  netdesk::TFR80K47MMain window;
  window.FormShow();
  EXPECT_EQ(modalCount_, 0);
  const auto& s = Settings();
  EXPECT_EQ(s.PathLib, "/opt/lib");
  EXPECT_EQ(netdesk::LoadSettings(platform::TIniFile(Path("none.ini")), ProgramDir()).PathLib,
            platform::JoinPath(platform::ExecutableFolder(), "Lib"));
  EXPECT_EQ(s.PathBazaLoger, Path("Baza"));
  EXPECT_EQ(s.PathBazaZip, Path("Baza"));
  EXPECT_EQ(s.NewConnectTimeOut, 2500);
  EXPECT_EQ(s.NewConnectTimeOutModem, 1000);
  EXPECT_EQ(window.ReadDataTimeOutModem, 4500);
  EXPECT_EQ(window.Amount_of_repetitions, 5);
  EXPECT_TRUE(s.ConnectCOM[4]);
  EXPECT_EQ(s.ConnectCOMName[4], "COM5");
  EXPECT_EQ(window.windowTitle().toStdString(), "NetK47Ver.№7.021.004");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
  EXPECT_EQ(platform::FileDialogFolder(), Path("net"));
}

TEST_F(StartupSettingsTest, LanguageOutsideTheThreeGivesTheDefault) {
  for (const char* bad : {"3", "-1", "255"}) {
    WriteIni(Path("RizAV.ini"), "Adjustments Main", {{"PathBazaNet", Path("net")}, {"Language", bad}});
    netdesk::TFR80K47MMain window;
    window.FormShow();
    EXPECT_EQ(Settings().Language, 1) << bad;
  }
}

// A number the desk cannot use is named once, with its file, in the
// window's language; the default stands in for it, and the window places'
// own values are written over it at the close.
TEST_F(StartupSettingsTest, NumbersThatCannotBeUsedAreNamedOnce) {
  WriteIni(Path("RizAV.ini"), "Adjustments Main",
           {{"PathBazaNet", Path("net")}, {"Language", "abc"}, {"NewConnectTimeout", "2147483648"},
            {"ConnectCOM3", "x"}});
  std::string places;
  {
    netdesk::TFR80K47MMain probe;
    places = probe.FormStatus1->FileName();
  }
  WriteIni(places, "FR80K47MMain", {{"Left", "10"}, {"Width", "abc"}});
  testsupport::DialogRecorder::Instance().Clear();
  {
    netdesk::TFR80K47MMain window;
    window.FormShow();
    EXPECT_EQ(Settings().Language, 1);
    EXPECT_EQ(Settings().NewConnectTimeOut, 1000);
    const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Эти значения не являются числами, которые программа может использовать; вместо каждого "
                        "взято значение по умолчанию:\n" +
                            Path("RizAV.ini") +
                            ":\n  [Adjustments Main] Language=abc\n  [Adjustments Main] ConnectCOM3=x\n"
                            "  [Adjustments Main] NewConnectTimeout=2147483648\n" +
                            places + ":\n  [FR80K47MMain] Width=abc");
    window.close();
  }
  EXPECT_NE(platform::TIniFile(places).ReadInteger("FR80K47MMain", "Width", 0), 0);
  std::remove(Path("RizAV.ini").c_str());
  WriteIni(Path("RizAV.ini"), "Adjustments Main", {{"PathBazaNet", Path("net")}, {"Language", "0"}});
  testsupport::DialogRecorder::Instance().Clear();
  netdesk::TFR80K47MMain again;
  again.FormShow();
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{});
}

// Every tool bar button but the zip button tells what it does, in the
// window's language; the zip button carries no hint by design.
TEST_F(StartupSettingsTest, EveryToolBarButtonButTheZipButtonHasAHint) {
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    WriteIni(Path("RizAV.ini"), "Adjustments Main",
             {{"PathBazaNet", Path("net")}, {"Language", std::to_string(language)}});
    netdesk::TFR80K47MMain window;
    window.FormShow();
    for (QToolButton* b : window.Panel2->findChildren<QToolButton*>())
      if (b != window.SBBreak) { EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString(); }
    EXPECT_TRUE(window.SBBreak->toolTip().isEmpty());
  }
}

TEST_F(StartupSettingsTest, ResettingAsksAgainAndReplacesTheFile) {
  netdesk::TFR80K47MMain window;
  window.FormShow();  // cancelled: defaults
  ASSERT_EQ(modalCount_, 1);
  OnModal([this](TDeskDialog& d) {
    static_cast<TFR80MSetup&>(d).Edit1->setText(QString::fromStdString(Path("otherlib")));
    return int(QDialog::Accepted);
  });
  window.ResettingClick();
  EXPECT_EQ(modalCount_, 2);
  EXPECT_EQ(platform::TIniFile(Path("RizAV.ini")).ReadString("Adjustments Main", "PathLib", ""), Path("otherlib"));
  EXPECT_EQ(Settings().PathLib, Path("otherlib"));
}

TEST_F(StartupSettingsTest, TreeKeepsAtLeastTenPixels) {
  netdesk::TFR80K47MMain window;
  window.resize(400, 500);
  window.show();
  window.Splitter1->setSizes({4, 400});
  window.Splitter1Moved();
  EXPECT_EQ(window.Splitter1->sizes()[0], 10);
}

}  // namespace
}  // namespace netdesk_test

namespace netdesk_test {
namespace {

// RizAV.ini there but not readable (no permission, a failing disk, a folder
// of its name): said once, in a box naming the file, why and what the desk
// does without it; the desk neither asks for settings as at a first start
// nor takes the defaults for the operator's database: nothing of the
// default folder is shown, made or written, no port is opened, and the file
// stays as it was.
TEST_F(StartupSettingsTest, SettingsThatCannotBeReadAreSaidAndNoDatabaseIsGuessed) {
  DeviceFolderFixture d;  // in the folder the defaults take for the database
  d.Folder = "77&1";
  d.Serial = "77";
  WriteDevice(Path("Baza"), d);
  struct Case {
    const char* what;
    const char* op;  // nullptr: a folder named RizAV.ini
    int error;
  };
  for (const Case& c : {Case{"no permission", "open", EACCES}, Case{"a failing disk", "read", EIO},
                        Case{"a folder", nullptr, EISDIR}}) {
    SCOPED_TRACE(c.what);
    testsupport::DialogRecorder::Instance().Clear();
    modalCount_ = 0;
    netdesk::Settings() = netdesk::TNetDeskSettings{};
    const std::string path = Path("RizAV.ini");
    std::filesystem::remove_all(path);
    std::string before;
    if (c.op) {
      WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"), 0, {{"ConnectCOM1", "1"}});
      before = testsupport::ReadFileBytes(path);
    } else {
      std::filesystem::create_directory(path);
    }
    {
      std::optional<faultshim::TArmed> armed;
      if (c.op) armed.emplace(c.op, 1, c.error, "RizAV.ini", true);
      netdesk::TFR80K47MMain window;
      window.FormShow();
      const std::string notRead = platform::FileNotReadText(path, c.error, 1);
      EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
                std::vector<std::string>{notRead + netdesk::txt::SettingsUnread[1]});
      EXPECT_EQ(modalCount_, 0);
      EXPECT_EQ(window.SettingsReadError, c.error);
      EXPECT_EQ(window.DeviceCount, 0);
      EXPECT_EQ(window.TreeView1->topLevelItem(0)->childCount(), 0);
      EXPECT_EQ(window.LStatus->text().toStdString(), notRead);
      EXPECT_TRUE(window.OpenPortNames.empty());
      EXPECT_FALSE(window.SBNewConnect->isEnabled());
      EXPECT_FALSE(window.NewConnect1->isEnabled());
      EXPECT_FALSE(window.SBGrups->isEnabled());
      EXPECT_FALSE(window.SBLoger->isEnabled());
      window.FormClose();
      EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
    }
    if (c.op) EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    else EXPECT_TRUE(std::filesystem::is_directory(path));
    for (const char* made : {"BazaNet", "BazaLoger", "BazaZip", "Baza/ZazudID.ini", "NotShownFolders.txt"})
      EXPECT_FALSE(std::filesystem::exists(Path(made))) << made;
  }
  // Readable again, the operator's settings are what the desk starts on.
  std::filesystem::remove_all(Path("RizAV.ini"));
  WriteSettings(ProgramDir(), Path("lib"), Path("Baza"), Path("Baza"), 0);
  testsupport::DialogRecorder::Instance().Clear();
  netdesk::TFR80K47MMain window;
  window.FormShow();
  EXPECT_EQ(window.SettingsReadError, 0);
  EXPECT_EQ(window.DeviceCount, 1);
  EXPECT_TRUE(window.SBNewConnect->isEnabled());
}

// A settings file that holds no settings (emptied) is asked for as a
// missing one; the first start's write keeps what else it held.
TEST_F(StartupSettingsTest, AnEmptiedSettingsFileIsAskedForAsAMissingOne) {
  for (const char* bytes : {"", "; the operator's note\r\n"}) {
    SCOPED_TRACE(bytes);
    modalCount_ = 0;
    testsupport::WriteFileBytes(Path("RizAV.ini"), bytes);
    netdesk::TFR80K47MMain window;
    window.FormShow();
    EXPECT_EQ(modalCount_, 1);
    EXPECT_EQ(window.SettingsReadError, 0);
    const std::string written = testsupport::ReadFileBytes(Path("RizAV.ini"));
    EXPECT_EQ(written.rfind(bytes, 0), 0u) << written;
    EXPECT_TRUE(platform::TIniFile(Path("RizAV.ini")).SectionExists("Adjustments Main"));
  }
}

// Window places that cannot be read are said at the start, once, in the
// window's language; the windows open at their own places and the close
// neither writes the file nor says so again.
TEST_F(StartupSettingsTest, WindowPlacesThatCannotBeReadAreSaidAtTheStartOnly) {
  WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("net"), 0);
  std::string places;
  {
    netdesk::TFR80K47MMain probe;
    places = probe.FormStatus1->FileName();
  }
  WriteIni(places, "FR80K47MMain", {{"Left", "10"}, {"Width", "500"}});
  const std::string before = testsupport::ReadFileBytes(places);
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed armed("open", 1, EACCES, "_SP.ini", true);
    netdesk::TFR80K47MMain window;
    window.FormShow();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
              std::vector<std::string>{"The file \"" + places + "\" could not be read: permission denied." +
                                       netdesk::txt::PlacesUnread[0]});
    window.FormClose();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(places), before);
}

}  // namespace
}  // namespace netdesk_test
