// Start-up and close of the configurator's window: the settings file
// ConfK47U.ini and the example gas set NewSetGas.ini next to the program,
// the telephone list modem-phone.txt in the current folder.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>

#include "components/EditDigital.h"
#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/FileErrorReason.h"
#include "platform/TextForm.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SideFile.h"
#include "platform/WallClock.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/GasComponents.h"

namespace setupdesk {

namespace {
constexpr const char* kMain = "MainForm_v.4.00";
constexpr const char* kCreated = "Date of creation_v.4.00";
constexpr const char* kSetting = "Setting_v.4.00";
constexpr const char* kPhoneFile = "modem-phone.txt";
constexpr Text3 kFileLoaded = {" Loaded file ", " Загружен файл ", " Завантажено файл "};
constexpr Text3 kFileCreated = {" Created file ", " Создан файл ", " Створено файл "};
// The gateway host the settings start with.
constexpr const char* kDefaultServer = "127.0.0.1";

// The two balance queries a telephone list starts with.
const char* const kDefaultPhoneLines[2] = {
    "AT+CUSD=1,\"*101#\"          проверка баланса (Оператор А)",
    "AT+CUSD=1,\"*111#\"          проверка баланса Операторы Б, В и Г (все тарифы).",
};

// Collects the first failed write of a file, to be reported once.
struct WriteCheck {
  std::string failedFile;
  void operator()(bool ok, const std::string& file) {
    if (!ok && failedFile.empty()) failedFile = file;
  }
};

// The telephone list file into the list box (its items replaced); false,
// with the box as it was, when there is no file to read (or it cannot be
// read: the close then leaves it as it is). The file is text of any form
// an editor gives it (TTextForm).
bool LoadPhoneList(QListWidget* box) {
  std::string text;
  platform::TTextForm form;
  int error = 0;
  if (!platform::ReadTextFile(kPhoneFile, &text, &form, &error)) return false;
  box->clear();
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    box->addItem(QString::fromStdString(text.substr(at, end == std::string::npos ? std::string::npos : end - at)));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return true;
}
}  // namespace

std::string TUserForm::SettingsPath() { return platform::JoinPath(platform::SettingsFolder(), "ConfK47U.ini"); }
std::string TUserForm::GasSetPath() { return platform::JoinPath(platform::SettingsFolder(), "NewSetGas.ini"); }

void TUserForm::ShowSettingsError(const std::string& what) {
  platform::MessageBox(what, "setupdesk", platform::mbOK, platform::miError);
}

void TUserForm::FormShow() {
  const int portChangesBefore = PortChanges;
  adv_AllDataText->clear();
  adv_comment->clear();
  term_comment->clear();
  ModemQueryCommand = "ATI";
  ReferenceTemperature = 293.15;
  ReferencePressure = 0.1013255;
  Blocks.Composition = CheckGas();
  StringGrid1->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(kGasGridHeadings[0])));
  StringGrid1->setItem(0, 1, new QTableWidgetItem(QString::fromUtf8(kGasGridHeadings[1])));
  for (int r = 0; r < kGasComponents; ++r) {
    auto* label = new QTableWidgetItem(QString::fromUtf8(kGasComponentLabels[r]));
    label->setFlags(label->flags() & ~Qt::ItemIsEditable);
    StringGrid1->setItem(r + 1, 0, label);
  }
  // The two-line headings whole.
  StringGrid1->resizeColumnsToContents();
  StringGrid1->resizeRowToContents(0);

  const std::string path = SettingsPath();
  WriteCheck check;
  if (QFile::exists(QString::fromStdString(path))) {
    SettingsIni = std::make_unique<platform::TIniFile>(path);
    platform::TIniFile& ini = *SettingsIni;
    QRect g = geometry();
    g.moveLeft(ini.ReadInteger(kMain, "Left", 50));
    g.moveTop(ini.ReadInteger(kMain, "Top", 50));
    g.setHeight(ini.ReadInteger(kMain, "Height", 545));
    g.setWidth(ini.ReadInteger(kMain, "Width", 658));
    // Bounds from the file are kept on the screen: a window saved on a
    // screen that is gone, or edited by hand, would open out of reach.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      g.setWidth(std::clamp(g.width(), 100, std::max(100, area.width())));
      g.setHeight(std::clamp(g.height(), 100, std::max(100, area.height())));
      g.moveLeft(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() - g.width() + 1)));
      g.moveTop(std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() - g.height() + 1)));
    }
    setGeometry(g);
    Language = static_cast<uint16_t>(ini.ReadInteger(kMain, "Language", 1) & 0xFF);
    // Said in the language the window is about to show.
    Log(kFileLoaded, path);
    adv_net_adr->setText(QString::fromStdString(ini.ReadString(kMain, "Address", "201")));
    adv_port->blockSignals(true);
    adv_port->setEditText(QString::fromStdString(ini.ReadString(kMain, "Port", "COM1")));
    adv_port->blockSignals(false);
    adv_TimeOut->setText(QString::fromStdString(ini.ReadString(kMain, "TimeOut", "2000")));
    ConnectionKind = ini.ReadString(kMain, "TypeConnect", "9600");
    PathLog->setText(QString::fromStdString(ini.ReadString(kMain, "FileLog", "")));
    TimeRepeat->setText(QString::fromStdString(ini.ReadString(kMain, "FileLogPeriod", "")));
    Server->setText(QString::fromStdString(ini.ReadString(kMain, "ServerName", kDefaultServer)));
    Dev->setText(QString::fromStdString(ini.ReadString(kMain, "DevName", "1")));
    // The calculation modules' folder, when they lie elsewhere than the program.
    ModuleFolder = ini.ReadString(kMain, "ModuleFolder", "");
    if (TimeRepeat->text().isEmpty()) TimeRepeat->setText("1");
    if (ini.ReadInteger(kMain, "SaveToLog", 0) != 0) SaveToFile->setChecked(true);
    struct KindButton {
      const char* kind;
      TSpeedButton* button;
      void (TUserForm::*click)();
    };
    const KindButton kinds[] = {{"4800", SpeedButton6, &TUserForm::SpeedButton6Click},
                                {"Irda", SpeedButton4, &TUserForm::SpeedButton4Click},
                                {"9600", SpeedButton5, &TUserForm::SpeedButton5Click},
                                {"115k", SpeedButton11, &TUserForm::SpeedButton11Click},
                                {"INTERNET", Internet, &TUserForm::InternetClick}};
    for (const KindButton& k : kinds) {
      if (ConnectionKind != k.kind) continue;
      k.button->SetDown(true);
      (this->*k.click)();
      break;
    }
    if (!LoadPhoneList(PhoneListBox))
      for (const char* line : kDefaultPhoneLines) PhoneListBox->addItem(QString::fromUtf8(line));
  } else {
    SettingsIni = std::make_unique<platform::TIniFile>(path);
    platform::TIniFile& ini = *SettingsIni;
    const QDateTime now = platform::Now();
    check(ini.WriteString(kCreated, "Date", platform::DateToStr(now.date())), path);
    check(ini.WriteString(kCreated, "Time", platform::TimeToStr(now.time())), path);
    check(ini.WriteInteger(kMain, "Left", 50), path);
    check(ini.WriteInteger(kMain, "Top", 50), path);
    check(ini.WriteInteger(kMain, "Height", 545), path);
    check(ini.WriteInteger(kMain, "Width", 658), path);
    check(ini.WriteInteger(kMain, "Language", 1), path);
    check(ini.WriteString(kMain, "Address", "201"), path);
    check(ini.WriteString(kMain, "Port", "COM2"), path);
    check(ini.WriteString(kSetting, "CommandPhone", "ATP&K0D"), path);
    check(ini.WriteString(kSetting, "TimeOut", "2000"), path);
    check(ini.WriteString(kSetting, "TimePackage", "7"), path);
    check(ini.WriteString(kMain, "TypeConnect", "9600"), path);
    check(ini.WriteString(kMain, "FileLog", ""), path);
    check(ini.WriteInteger(kMain, "SaveToLog", 0), path);
    check(ini.WriteString(kMain, "FileLogPeriod", "1"), path);
    check(ini.WriteString(kMain, "ServerName", kDefaultServer), path);
    check(ini.WriteString(kMain, "DevName", "1"), path);
    Language = 1;
    Log(kFileCreated, path);
    adv_port->blockSignals(true);
    adv_port->setEditText("COM1");
    adv_port->blockSignals(false);
    // The period the file now holds, as a later start shows it.
    TimeRepeat->setText("1");
    SpeedButton5->SetDown(true);
    SpeedButton5Click();
    // The list starts empty, but a list already in the folder is the
    // operator's own (the settings file may be new beside it): it is shown,
    // and the close keeps it.
    LoadPhoneList(PhoneListBox);
  }
  if (!check.failedFile.empty()) ShowSettingsError("Не удалось записать файл " + check.failedFile);

  switch (Language) {
    case 0: SetLanguageEN(); break;
    case 1: SetLanguageRU(); break;
    case 2: SetLanguageUA(); break;
    default: break;
  }
  // The connection kind's handler has opened the port with these settings
  // already: once is enough (and logged once).
  if (!Internet->Down() && PortChanges == portChangesBefore) adv_portChange();

  const std::string gas = GasSetPath();
  if (!QFile::exists(QString::fromStdString(gas))) {
    GasSetIni = std::make_unique<platform::TIniFile>(gas);
    WriteCheck gasCheck;
    gasCheck(GasSetIni->WriteString("SET", "Comment", "Example new gas "), gas);
    gasCheck(GasSetIni->WriteString("SET", "Ro", "0,67990"), gas);
    gasCheck(GasSetIni->WriteString("SET", "Xa", "0,8858"), gas);
    gasCheck(GasSetIni->WriteString("SET", "Xy", "0,0668"), gas);
    if (!gasCheck.failedFile.empty()) ShowSettingsError("Не удалось записать файл " + gas);
  }
}

void TUserForm::FormClose() {
  ZerEdeQZ_K471->BreakTransmit();
  if (NewDevCom1->GetOpen()) NewDevCom1->SetOpen(false);
  if (SettingsIni) {
    platform::TIniFile& ini = *SettingsIni;
    const std::string& path = ini.FileName();
    WriteCheck check;
    const QRect g = geometry();
    check(ini.WriteInteger(kMain, "Left", g.x()), path);
    check(ini.WriteInteger(kMain, "Top", g.y()), path);
    check(ini.WriteInteger(kMain, "Height", g.height()), path);
    check(ini.WriteInteger(kMain, "Width", g.width()), path);
    check(ini.WriteInteger(kMain, "Language", Language), path);
    check(ini.WriteString(kMain, "Address", adv_net_adr->text().toStdString()), path);
    check(ini.WriteString(kMain, "Port", adv_port->currentText().toStdString()), path);
    check(ini.WriteString(kMain, "TimeOut", adv_TimeOut->text().toStdString()), path);
    check(ini.WriteString(kMain, "TypeConnect", ConnectionKind), path);
    check(ini.WriteString(kMain, "FileLog", PathLog->text().toStdString()), path);
    check(ini.WriteString(kMain, "FileLogPeriod", TimeRepeat->text().toStdString()), path);
    check(ini.WriteString(kMain, "ServerName", Server->text().toStdString()), path);
    check(ini.WriteString(kMain, "DevName", Dev->text().toStdString()), path);
    check(ini.WriteInteger(kMain, "SaveToLog", SaveToFile->isChecked() ? 1 : 0), path);
    // A file that cannot be written is reported; the telephone list is
    // still saved.
    if (!check.failedFile.empty()) ShowSettingsError("Не удалось записать файл " + check.failedFile);
  }
  std::string text;
  for (int i = 0; i < PhoneListBox->count(); ++i) text += PhoneListBox->item(i)->text().toStdString() + "\n";
  // Written aside and renamed over the list (in the form its file has), so
  // a crash or a full disk leaves the operator's numbers as they were; a
  // list that exists and cannot be read is not written over.
  std::string before;
  platform::TTextForm form;
  int error = 0;
  if (!platform::ReadTextFile(kPhoneFile, &before, &form, &error) && error != ENOENT)
    ShowSettingsError(std::string("Файл ") + kPhoneFile + " не прочитан (" + platform::FileErrorReason(error) +
                      "), список телефонов в нём не записан");
  else if (!platform::WriteTextFile(kPhoneFile, text, form, &error))
    ShowSettingsError(std::string("Не удалось записать файл ") + kPhoneFile + ": " + platform::FileErrorReason(error));
}

}  // namespace setupdesk
