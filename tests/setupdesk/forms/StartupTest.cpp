// The configurator's start-up and close: the settings file on a first and a
// later start, the telephone list, the example gas set, and files that
// cannot be written.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <filesystem>
#include <random>

#include "components/EditDigital.h"
#include "setupdesk/forms/DeskFixture.h"
#include "support/FaultShim.h"
#include "support/FileSizeLimit.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include "setupdesk/forms/SpeedButton.h"

namespace {

using desktest::Desk;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

TEST_F(Desk, FirstStartCreatesTheSettingsAndComesUpRussianAt9600) {
  auto& f = Start();
  EXPECT_EQ(Settings(),
            "[Date of creation_v.4.00]\r\nDate=05.03.2026\r\nTime=9:30:00\r\n\r\n"
            "[MainForm_v.4.00]\r\nLeft=50\r\nTop=50\r\nHeight=545\r\nWidth=658\r\nLanguage=1\r\nAddress=201\r\n"
            "Port=COM2\r\nTypeConnect=9600\r\nFileLog=\r\nSaveToLog=0\r\nFileLogPeriod=1\r\nServerName=127.0.0.1\r\n"
            "DevName=1\r\n\r\n"
            "[Setting_v.4.00]\r\nCommandPhone=ATP&K0D\r\nTimeOut=2000\r\nTimePackage=7\r\n");
  const auto messages = Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], " Создан файл " + programDir.File("ConfK47U.ini"));
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("Создан файл") != std::string::npos; }),
            1);
  // The port is opened once, and said once.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find(" COM1 - ") != std::string::npos; }),
            1);
  EXPECT_EQ(f.PortChanges, 1);
  EXPECT_EQ(f.adv_port->currentText(), "COM1");
  EXPECT_TRUE(f.SpeedButton5->Down());
  EXPECT_FALSE(f.SpeedButton6->Down());
  EXPECT_EQ(f.Language, 1);
  EXPECT_EQ(f.ConnectionKind, "9600");
  EXPECT_EQ(f.ZerEdeQZ_K471->WorkType, wtNet9600);
  EXPECT_EQ(f.adv_reload->text().toStdString(), "Обновить");
  EXPECT_EQ(f.PhoneListBox->count(), 0);
  EXPECT_EQ(f.StringGrid1->item(0, 1)->text().toStdString(), "Молярные доли");
  EXPECT_EQ(f.StringGrid1->item(18, 0)->text().toStdString(), "Водяной пар       H2O");
  EXPECT_FLOAT_EQ(f.Blocks.Composition.Fraction[0], 0.982722f);
  EXPECT_EQ(f.ModemQueryCommand, "ATI");
  // The port named COM1 leads nowhere here: the port change logs it closed,
  // and why.
  EXPECT_NE(std::find(messages.begin(), messages.end(), " COM1 - Закрыт (такого порта нет)"), messages.end());
  // The collection's period shows what the new file holds, and the window
  // opens at the size of its own layout (the file's size is the next
  // start's), no wider than the screen.
  EXPECT_EQ(f.TimeRepeat->text(), "1");
  EXPECT_EQ(f.geometry().size(),
            QSize(std::min(999, QGuiApplication::primaryScreen()->availableGeometry().width()), 656));
  EXPECT_EQ(ReadFileBytes(programDir.File("NewSetGas.ini")),
            "[SET]\r\nComment=Example new gas \r\nRo=0,67990\r\nXa=0,8858\r\nXy=0,0668\r\n");

  // Closing at once stores the boxes, the time-out and an empty telephone list.
  f.FormClose();
  const std::string ini = Settings();
  EXPECT_NE(ini.find("Port=COM1\r\n"), std::string::npos);
  EXPECT_NE(ini.find("[MainForm_v.4.00]"), std::string::npos);
  const std::string main = ini.substr(ini.find("[MainForm_v.4.00]"), ini.find("[Setting_v.4.00]") - ini.find("[MainForm_v.4.00]"));
  EXPECT_NE(main.find("TimeOut=2000\r\n"), std::string::npos);
  EXPECT_NE(main.find("SaveToLog=0\r\n"), std::string::npos);
  EXPECT_NE(main.find("Left=" + std::to_string(f.geometry().x()) + "\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(currentDir.File("modem-phone.txt")), "");
}

// A first start (no settings file) beside an operator's telephone list shows
// the list and keeps it, byte for byte.
TEST_F(Desk, FirstStartKeepsAnExistingTelephoneList) {
  const std::string list = "ATD0441234567  boiler house\r\nATD0447654321  \xCA\xCF-3\r\n";  // cp1251
  WriteFileBytes(currentDir.File("modem-phone.txt"), list);
  auto& f = Start();
  ASSERT_EQ(f.PhoneListBox->count(), 2);
  EXPECT_EQ(f.PhoneListBox->item(0)->text().toStdString(), "ATD0441234567  boiler house");
  EXPECT_EQ(f.PhoneListBox->item(1)->text().toStdString(), "ATD0447654321  КП-3");
  f.FormClose();
  EXPECT_EQ(ReadFileBytes(currentDir.File("modem-phone.txt")), list);
}

TEST_F(Desk, LaterStartRestoresTheSettingsAndSeedsTheTelephoneList) {
  WriteSettings("Language=257\r\nPort=COM2\r\nTimeOut=1500\r\nTypeConnect=4800\r\nFileLogPeriod=\r\n"
                "SaveToLog=1\r\nServerName=gw.example\r\nDevName=17\r\nAddress=17\r\n");
  WriteFileBytes(programDir.File("NewSetGas.ini"), "[SET]\r\nRo=1,0\r\n");
  auto& f = Start();
  EXPECT_EQ(f.Language, 1);
  EXPECT_EQ(f.adv_port->currentText(), "COM2");
  EXPECT_EQ(f.adv_TimeOut->text(), "1500");
  EXPECT_EQ(f.ZerEdeQZ_K471->GetTimeOut(), 1500);
  EXPECT_EQ(f.TimeRepeat->text(), "1");
  EXPECT_TRUE(f.SaveToFile->isChecked());
  EXPECT_EQ(f.Server->text(), "gw.example");
  EXPECT_EQ(f.Dev->text(), "17");
  EXPECT_TRUE(f.SpeedButton6->Down());
  EXPECT_EQ(f.ZerEdeQZ_K471->WorkType, wtNet4800);
  EXPECT_EQ(f.ZerEdeQZ_K471->GetSlaveNetAddress(), 17);
  ASSERT_EQ(f.PhoneListBox->count(), 2);
  EXPECT_EQ(f.PhoneListBox->item(0)->text().toStdString().substr(0, 17), "AT+CUSD=1,\"*101#\"");
  EXPECT_EQ(f.PhoneListBox->item(0)->text().size(), 56);
  EXPECT_EQ(f.PhoneListBox->item(1)->text().size(), 76);
  EXPECT_EQ(Messages()[0], " Загружен файл " + programDir.File("ConfK47U.ini"));
  EXPECT_EQ(ReadFileBytes(programDir.File("NewSetGas.ini")), "[SET]\r\nRo=1,0\r\n") << "an existing gas set stays";
  f.FormClose();
  EXPECT_NE(Settings().find("FileLogPeriod=1\r\n"), std::string::npos);
  EXPECT_NE(Settings().find("Language=1\r\n"), std::string::npos);
  const std::string phones = ReadFileBytes(currentDir.File("modem-phone.txt"));
  EXPECT_EQ(std::count(phones.begin(), phones.end(), '\n'), 2);
  EXPECT_NE(phones.find("*111#"), std::string::npos);
}

// A language the window has no texts of would leave the log silent (every
// line is picked by language): the window shows Russian and says so once;
// a kind it does not know applies nothing and is kept.
TEST_F(Desk, AnUnknownLanguageFallsBackToRussianSaidOnceAndAnUnknownKindAppliesNothing) {
  for (const char* language : {"3", "-5"}) {
    WriteSettings(std::string("Language=") + language + "\r\nTypeConnect=irda\r\n");
    WriteFileBytes(currentDir.File("modem-phone.txt"), "ATD123  office\r\nATD456\r\n");
    auto& f = Start();
    EXPECT_EQ(f.Language, 1);
    EXPECT_EQ(f.adv_reload->text().toStdString(), "Обновить");
    const std::string said =
        " Файл настроек называет язык, которого нет в программе, показан русский: Language=" + std::string(language);
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), said), 1) << language;
    for (auto* b : {f.SpeedButton4, f.SpeedButton5, f.SpeedButton11, f.Internet}) EXPECT_FALSE(b->Down());
    EXPECT_TRUE(f.SpeedButton6->Down()) << "the form's initial kind";
    EXPECT_EQ(f.ConnectionKind, "irda");
    ASSERT_EQ(f.PhoneListBox->count(), 2);
    EXPECT_EQ(f.PhoneListBox->item(0)->text(), "ATD123  office");
    // The log speaks: a refusal is said.
    f.adv_net_adr->setText("239");
    emit f.adv_net_adr->editingFinished();
    EXPECT_EQ(Messages().back(), " Сетевой адрес должен быть 1..238, ничего не отправлено по адресу: 239");
    f.FormClose();
    EXPECT_NE(Settings().find("Language=1\r\n"), std::string::npos);
    EXPECT_NE(Settings().find("TypeConnect=irda\r\n"), std::string::npos);
    form.reset();
  }
}

TEST_F(Desk, GatewayKindOpensNoSerialPort) {
  WriteSettings("TypeConnect=INTERNET\r\nServerName=127.0.0.1\r\nDevName=5\r\n");
  auto& f = Start();
  EXPECT_TRUE(f.Internet->Down());
  EXPECT_FALSE(f.NewDevCom1->GetOpen());
  EXPECT_EQ(f.NewDevCom1->GetServerPort(), 7778);
  EXPECT_EQ(f.NewDevCom1->GetDevAddrName(), 5);
  EXPECT_FALSE(f.ZerEdeQZ_K471->Receiving_back);
  for (const std::string& m : Messages()) EXPECT_EQ(m.find(" - Закрыт "), std::string::npos) << m;
}

TEST_F(Desk, WindowBoundsFromTheFileStayOnTheScreen) {
  WriteSettings("Left=-5000\r\nTop=90000\r\nWidth=100000\r\nHeight=545\r\n");
  auto& f = Start();
  const QRect g = f.geometry();
  EXPECT_GE(g.left(), 0);
  EXPECT_GE(g.top(), 0);
  EXPECT_LT(g.top(), 5000);
  EXPECT_LT(g.width(), 100000);
}

// The window opens whole on the screen: a place from the file near the
// right edge, and a first start (at the size its layout takes, 999 wide,
// where the window manager put it) are moved in; on a screen narrower than
// that the window is as wide as the screen.
TEST_F(Desk, TheWindowOpensWholeOnTheScreenAtItsLayoutsSize) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  auto inside = [&](const QRect& g) {
    if (g.width() > area.width()) return g.left() == area.left();
    return g.left() >= area.left() && g.right() <= area.right();
  };
  WriteSettings("Left=" + std::to_string(area.right() - 700) + "\r\nTop=50\r\nWidth=658\r\nHeight=545\r\n");
  auto& f = Start();
  EXPECT_TRUE(inside(f.geometry())) << f.geometry().x() << "+" << f.geometry().width() << " in " << area.width();
  EXPECT_GE(f.geometry().top(), area.top());
  EXPECT_LE(f.geometry().bottom(), std::max(area.bottom(), area.top() + f.geometry().height() - 1));
  form.reset();
  std::filesystem::remove(programDir.File("ConfK47U.ini"));
  Create();
  form->move(area.right() - 600, area.top() + 40);  // where a window manager may put it
  form->FormShow();
  EXPECT_EQ(form->geometry().size(), QSize(std::min(999, area.width()), 656));
  EXPECT_TRUE(inside(form->geometry())) << form->geometry().x() << " in " << area.width();
}

TEST_F(Desk, SettingsThatCannotBeWrittenAreReportedAndTheTelephoneListStillSaved) {
  // A folder stands where the settings file should be: every write fails.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(programDir.File("ConfK47U.ini"))));
  auto& f = Start();
  f.PhoneListBox->addItem("ATD999");
  f.FormClose();
  const auto texts = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("ConfK47U.ini"), std::string::npos);
  const std::string phones = ReadFileBytes(currentDir.File("modem-phone.txt"));
  EXPECT_EQ(phones.substr(phones.size() - 8), "ATD999\r\n");
}

}  // namespace

namespace {

TEST_F(Desk, TheSettingScreensControlsExistFromTheStart) {
  auto& f = Create();
  for (const char* name : {"adv_cimp", "adv_cimp2", "TypeCimp", "adv_method", "TrackBar1", "adv_cort_buttom",
                           "adv_pre_date", "adv_test_v", "passwdText", "SelectDev2", "adv_all_bar", "adv_bit0x8000",
                           "Vw1_now", "adv_control_text", "loadfile"})
    EXPECT_NE(f.Named(name), nullptr) << name;
  EXPECT_FALSE(qobject_cast<QWidget*>(f.Named("adv_cort_buttom"))->isEnabled());
  EXPECT_GT(f.NewDevCom1->GetPort()->ATWaitTimeout, 0u) << "the modem layer's waits are bounded";
}

// A full disk at close leaves the telephone list as it was, names it, and
// leaves no temporary beside it.
TEST_F(Desk, ATelephoneListThatCannotBeWrittenWholeStaysAsItWas) {
  const std::string list = currentDir.File("modem-phone.txt");
  WriteSettings("Language=1\r\n");
  WriteFileBytes(list, "ATD123  office\r\nATD456\r\n");
  auto& f = Start();
  ASSERT_EQ(f.PhoneListBox->count(), 2);
  f.PhoneListBox->addItem("ATD789  workshop");
  testsupport::DialogRecorder::Instance().Clear();
  {
    testsupport::FileSizeLimit full(10);
    f.FormClose();
  }
  EXPECT_EQ(ReadFileBytes(list), "ATD123  office\r\nATD456\r\n");
  const auto texts = testsupport::DialogRecorder::Instance().Texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.find("modem-phone.txt") != std::string::npos; }),
            1);
  for (const auto& e : std::filesystem::directory_iterator(currentDir.Path()))
    EXPECT_EQ(e.path().filename().string().find("modem-phone.txt."), std::string::npos) << e.path();
  // With room again the list is written whole.
  f.FormClose();
  EXPECT_EQ(ReadFileBytes(list), "ATD123  office\r\nATD456\r\nATD789  workshop\r\n");
}

// A telephone list that exists and cannot be read is said once at the
// start, in the window's language, naming the file and why; the two balance
// queries never stand in for the operator's numbers, and the close leaves
// the file as it was without saying so again, unless numbers were added
// that it cannot keep.
TEST_F(Desk, ATelephoneListThatCannotBeReadIsSaidOnceAndNeverReplacedByTheDefaults) {
  const std::string list = currentDir.File("modem-phone.txt");
  const std::string operators = "ATD123  office\r\n";
  const char* const said[3] = {
      "The file \"%1\" could not be read: permission denied. The list is shown empty and the file is not written "
      "over.",
      "Файл \"%1\" не прочитан: доступ запрещён. Список показан пустым, файл не перезаписывается.",
      "Файл \"%1\" не прочитано: доступ заборонено. Список показано порожнім, файл не перезаписується."};
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    WriteSettings("Language=" + std::to_string(language) + "\r\n");
    WriteFileBytes(list, operators);
    testsupport::DialogRecorder::Instance().Clear();
    auto armed = std::make_unique<faultshim::TArmed>("open", 1, EACCES, "modem-phone.txt", true);
    auto& f = Start();
    EXPECT_EQ(f.PhoneListBox->count(), 0);
    const std::string expected =
        QString::fromUtf8(said[language]).arg(QString::fromStdString(f.PhoneListPath())).toStdString();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{expected});
    f.FormClose();
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
    // Numbers added meanwhile cannot be kept: that is said at the close.
    f.PhoneListBox->addItem("ATD789");
    f.FormClose();
    const auto texts = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("modem-phone.txt"), std::string::npos) << texts[1];
    armed.reset();
    EXPECT_EQ(ReadFileBytes(list), operators);
  }
}

// The settings file and the example gas set are built whole and written
// once (a key at a time rewrote the settings eighteen times at a first
// start, fourteen at each close), and not at all when nothing changed.
TEST_F(Desk, TheSettingsFilesAreWrittenWholeOnceAndOnlyWhenChanged) {
  {
    faultshim::TArmed renames("rename", 1000, EIO, "ConfK47U.ini");
    Start();
    EXPECT_EQ(renames.Calls(), 1);
  }
  {
    faultshim::TArmed renames("rename", 1000, EIO, "ConfK47U.ini");
    form->FormClose();  // the window's place differs from the new file's
    EXPECT_EQ(renames.Calls(), 1);
  }
  {
    faultshim::TArmed renames("rename", 1000, EIO, "ConfK47U.ini");
    form->FormClose();
    EXPECT_EQ(renames.Calls(), 0) << "nothing changed";
  }
  {
    faultshim::TArmed renames("rename", 1000, EIO, "modem-phone.txt");
    form->FormClose();
    EXPECT_EQ(renames.Calls(), 0) << "the telephone list did not change";
  }
  form.reset();
  std::remove(programDir.File("NewSetGas.ini").c_str());
  faultshim::TArmed renames("rename", 1000, EIO, "NewSetGas.ini");
  Start();
  EXPECT_EQ(renames.Calls(), 1);
}

// A first start whose writes fail leaves no part of the keys behind: no file
// at all, and one box naming the file whole and why, in the window's language.
TEST_F(Desk, AFirstStartThatCannotWriteTheSettingsLeavesNoPartOfThem) {
  for (const char* op : {"write", "rename", "fsync"}) {
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed failing(op, 1, EIO, "ConfK47U.ini", true);
      Start();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(programDir.File("ConfK47U.ini")))) << op;
    const auto texts = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 1u) << op;
    EXPECT_NE(texts[0].find(programDir.File("ConfK47U.ini")), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("ошибка ввода-вывода"), std::string::npos) << texts[0];
    form.reset();
  }
}

// A close whose write fails keeps the file as it was, whole.
TEST_F(Desk, ACloseThatCannotWriteTheSettingsKeepsThemAsTheyWere) {
  WriteSettings("Language=1\r\nAddress=17\r\nPort=COM2\r\n");
  const std::string before = Settings();
  auto& f = Start();
  f.adv_net_adr->setText("77");
  testsupport::DialogRecorder::Instance().Clear();
  {
    faultshim::TArmed failing("rename", 1, ENOSPC, "ConfK47U.ini", true);
    f.FormClose();
  }
  EXPECT_EQ(Settings(), before);
  const auto texts = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("диск заполнен"), std::string::npos) << texts[0];
  f.FormClose();
  EXPECT_NE(Settings().find("Address=77\r\n"), std::string::npos);
}

// A settings file that exists and cannot be read is not a file read: the
// start says so in the window's language (Russian, the file could not name
// another) with why, in the log and in one box, and goes on with the
// defaults; the close leaves the file as it is and says nothing more.
TEST_F(Desk, ASettingsFileThatCannotBeReadIsSaidAtStartAndNeverWrittenOver) {
  struct Fault {
    const char* op;
    int error;
    const char* why;
  };
  for (const Fault& fault : {Fault{"open", EACCES, "доступ запрещён"}, Fault{"read", EIO, "ошибка ввода-вывода"},
                             Fault{"open", EMFILE, "открыто слишком много файлов"}}) {
    SCOPED_TRACE(fault.why);
    WriteSettings("Language=0\r\nAddress=17\r\nPort=COM2\r\nTypeConnect=115k\r\nServerName=10.0.0.5\r\n");
    const std::string before = Settings();
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed failing(fault.op, 1, fault.error, "ConfK47U.ini", true);
      Start();
    }
    auto& f = *form;
    const std::string said = "Файл настроек не прочитан, окно запущено с настройками по умолчанию, файл оставлен как есть (" +
                             std::string(fault.why) + "): " + programDir.File("ConfK47U.ini");
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), " " + said), 1);
    for (const std::string& m : messages) EXPECT_EQ(m.find("Загружен файл"), std::string::npos) << m;
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{said});
    EXPECT_EQ(f.Language, 1);
    EXPECT_EQ(f.adv_reload->text().toStdString(), "Обновить");
    EXPECT_EQ(f.adv_net_adr->text().toStdString(), "201");
    EXPECT_TRUE(f.SpeedButton5->Down());
    // Readable again by the close: what the window holds are defaults, not
    // the operator's settings.
    f.adv_net_adr->setText("77");
    f.FormClose();
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts().size(), 1u);
    form.reset();
  }
}

// The same for a reader without root's rights: a file of mode 0200.
TEST_F(Desk, AWriteOnlySettingsFileIsSaidAndKeptForAReaderWithoutRoot) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 0200; the shim's cases stand for it";
  WriteSettings("Language=0\r\nAddress=17\r\n");
  const std::string before = Settings();
  ::chmod(programDir.File("ConfK47U.ini").c_str(), 0200);
  auto& f = Start();
  f.FormClose();
  ::chmod(programDir.File("ConfK47U.ini").c_str(), 0600);
  EXPECT_EQ(Settings(), before);
  const auto texts = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("(доступ запрещён): "), std::string::npos) << texts[0];
}

}  // namespace

namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Bytes no editor would call text, read as cp1251: every byte value but the
// line ends, the last one no line end.
std::string BinaryList(size_t size) {
  std::string bytes;
  std::mt19937 random(91);
  while (bytes.size() < size) {
    const char c = static_cast<char>(random() & 0xFF);
    if (bytes.empty() && (c == '\xFF' || c == '\xFE' || c == '\xEF')) continue;  // no byte-order mark
    bytes += c;
  }
  if (bytes.back() == '\n' || bytes.back() == '\r') bytes.back() = 'x';
  return bytes;
}

}  // namespace

// A start and a close with nothing edited leave the telephone list byte for
// byte (not even renamed over itself), whatever form an editor gave it.
TEST_F(Desk, ATelephoneListNothingWasEditedInKeepsItsBytesWhateverItsForm) {
  const std::string list = currentDir.File("modem-phone.txt");
  const struct {
    const char* name;
    std::string bytes;
    int lines;
  } cases[] = {
      {"LF, the last line without its end", "ATD0441234567  boiler\nATD0447654321 KP-3", 2},
      {"CRLF, the last line without its end", "ATD0441234567  boiler\r\nATD0447654321 KP-3", 2},
      {"one number, no line end", "ATD12345678", 1},
      {"CRLF, every line ended", "ATD0441234567  boiler\r\nATD0447654321  \xCA\xCF-3\r\n", 2},
      {"LF, every line ended", "ATD1\nATD2\n", 2},
      {"lone CRs", "ATD1\rATD2\r", 2},
      {"blank lines and trailing blanks", "ATD1  \r\n\r\nATD2\r\n\r\n", 4},
      {"UTF-8 with its mark, no last line end", "\xEF\xBB\xBF" "ATD1  котельная\nATD2", 2},
      {"UTF-16LE with its mark", std::string("\xFF\xFE" "A\0T\0D\0" "1\0\r\0\n\0", 14), 1},
      {"an empty file", "", 0},
      {"binary, 4 KB", BinaryList(4096), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(list, c.bytes);
    const ino_t inode = InodeOf(list);
    auto& f = Start();
    if (c.lines >= 0) {
      EXPECT_EQ(f.PhoneListBox->count(), c.lines);
    }
    f.FormClose();
    form.reset();
    EXPECT_EQ(ReadFileBytes(list), c.bytes);
    EXPECT_EQ(InodeOf(list), inode) << "written over with the same lines";
  }
}

// An edited list is written in the form its file had, a last line without
// its end included.
TEST_F(Desk, AnEditedTelephoneListKeepsTheFormOfItsFile) {
  const std::string list = currentDir.File("modem-phone.txt");
  const struct {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"CRLF, the last line without its end", "ATD1\r\nATD2", "ATD1\r\nATD2\r\nATD3"},
      {"LF, every line ended", "ATD1\nATD2\n", "ATD1\nATD2\nATD3\n"},
      {"UTF-8 with its mark, LF", "\xEF\xBB\xBF" "ATD1 котельная\nATD2", "\xEF\xBB\xBF" "ATD1 котельная\nATD2\nATD3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(list, c.before);
    auto& f = Start();
    f.PhoneListBox->addItem("ATD3");
    f.FormClose();
    form.reset();
    EXPECT_EQ(ReadFileBytes(list), c.after);
  }
}

// The settings file a close wrote, then given another form by an editor
// (its line ends, its mark, its last line, keys spelled with blanks, keys
// of the defaults left out): a start and a close with nothing changed leave
// it byte for byte.
TEST_F(Desk, ASettingsFileNothingWasChangedInKeepsItsBytesWhateverItsForm) {
  Start();
  form->FormClose();
  form.reset();
  const std::string written = Settings();
  ASSERT_NE(written.find("TimeOut=2000\r\n"), std::string::npos);
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
  };
  const std::string lf = replaced(written, "\r\n", "\n");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"as written", written},
      {"the last line without its end", written.substr(0, written.size() - 2)},
      {"LF", lf},
      {"LF, the last line without its end", lf.substr(0, lf.size() - 1)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + lf},
      {"blanks around the equals signs", replaced(replaced(written, "Left=", "Left = "), "Port=", " Port =  ")},
      {"the keys of the defaults left out",
       replaced(replaced(replaced(written, "ServerName=127.0.0.1\r\n", ""), "DevName=1\r\n", ""), "FileLog=\r\n", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(programDir.File("ConfK47U.ini"), c.bytes);
    const ino_t inode = InodeOf(programDir.File("ConfK47U.ini"));
    Start();
    form->FormClose();
    form.reset();
    EXPECT_EQ(Settings(), c.bytes);
    EXPECT_EQ(InodeOf(programDir.File("ConfK47U.ini")), inode);
  }
}
