// Start-up and close of the configurator's window: the settings file
// ConfK47U.ini and the example gas set NewSetGas.ini next to the program,
// the telephone list modem-phone.txt in the current folder.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>

#include "components/WindowPlacement.h"
#include "components/EditDigital.h"
#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/FileNotRead.h"
#include "platform/IniText.h"
#include "platform/TextForm.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SideFile.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "setupdesk/collect/ChannelTexts.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/exchange/NetAddress.h"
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
// Followed by " (<why>): <path>".
constexpr Text3 kSettingsNotRead = {
    "The settings file was not read, the window starts on its defaults and leaves the file as it is",
    "Файл настроек не прочитан, окно запущено с настройками по умолчанию, файл оставлен как есть",
    "Файл налаштувань не прочитано, вікно запущено з типовими налаштуваннями, файл залишено як є"};
// The gateway host the settings start with.
constexpr const char* kDefaultServer = "127.0.0.1";

// The two balance queries a telephone list starts with.
const char* const kDefaultPhoneLines[2] = {
    "AT+CUSD=1,\"*101#\"          проверка баланса (Оператор А)",
    "AT+CUSD=1,\"*111#\"          проверка баланса Операторы Б, В и Г (все тарифы).",
};

constexpr Text3 kLanguageUnknown = {" The settings file names a language the program does not have, shown in Russian: ",
                                     " Файл настроек называет язык, которого нет в программе, показан русский: ",
                                     " Файл налаштувань називає мову, якої немає в програмі, показано російську: "};
// The language a settings file names when it names none the window has.
constexpr uint16_t kFallbackLanguage = 1;

// A telephone list that exists and cannot be read: said once the window
// speaks its language, after "The file "…" could not be read: <why>.".
constexpr Text3 kPhoneListUnread = {" The list is shown empty and the file is not written over.",
                                    " Список показан пустым, файл не перезаписывается.",
                                    " Список показано порожнім, файл не перезаписується."};

// The telephone list file into the list box (its items replaced): 0, or
// with the box as it was, ENOENT when there is no file, or why it cannot be
// read (the close then leaves it as it is). The file is text of any form
// an editor gives it (TTextForm).
// The list's lines as the box shows them: a last line without its line end
// (as many editors leave it) is a line as any other.
std::vector<std::string> PhoneListLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

int LoadPhoneList(QListWidget* box) {
  std::string text;
  platform::TTextForm form;
  int error = 0;
  if (!platform::ReadTextFile(kPhoneFile, &text, &form, &error)) return error ? error : ENOENT;
  box->clear();
  for (const std::string& line : PhoneListLines(text)) box->addItem(QString::fromStdString(line));
  return 0;
}

// A setting the close keeps: the key, what the window shows, and whether
// that is what the file reads as (a key the file has not reads as its
// default; "Left = 50" and "Left=050" read as 50).
struct TShownSetting {
  const char* key;
  std::string shown;
  bool asRead;
};

std::string ReadAs(const platform::TIniText& text, const char* key, const std::string& def) {
  std::string value;
  return text.Value(kMain, key, &value) ? value : def;
}

TShownSetting ShownText(const platform::TIniText& text, const char* key, std::string shown, const std::string& def) {
  const bool asRead = ReadAs(text, key, def) == shown;
  return {key, std::move(shown), asRead};
}

TShownSetting ShownNumber(const platform::TIniText& text, const char* key, int shown, int def) {
  return {key, std::to_string(shown), platform::TIniFile::IntegerOf(ReadAs(text, key, ""), def) == shown};
}
}  // namespace

std::string TUserForm::SettingsPath() { return platform::JoinPath(platform::SettingsFolder(), "ConfK47U.ini"); }
std::string TUserForm::GasSetPath() { return platform::JoinPath(platform::SettingsFolder(), "NewSetGas.ini"); }
std::string TUserForm::PhoneListPath() { return QFileInfo(kPhoneFile).absoluteFilePath().toStdString(); }

void TUserForm::ShowSettingsError(const std::string& what) {
  platform::MessageBox(what, "setupdesk", platform::mbOK, platform::miError);
}

void TUserForm::FormShow() {
  const int portChangesBefore = PortChanges;
  ResetStartState();
  const std::string path = SettingsPath();
  // Why the settings file was not written (0: it was, or needed no write)
  // and why it could not be read (0: it was, or there was none).
  int settingsError = 0;
  int unread = 0;
  if (QFile::exists(QString::fromStdString(path))) unread = ReadSettingsFile(path);
  else settingsError = CreateSettingsFile(path);
  switch (Language) {
    case 0: SetLanguageEN(); break;
    case 1: SetLanguageRU(); break;
    case 2: SetLanguageUA(); break;
    default: break;
  }
  // Said once the window speaks its language.
  if (unread != 0) ShowSettingsError(SettingsNotReadText(path, unread));
  if (settingsError != 0) ShowSettingsError(platform::FileNotSavedText(path, settingsError));
  if (phoneListReadError_ != 0)
    ShowSettingsError(platform::FileNotReadText(PhoneListPath(), phoneListReadError_) +
                      InLanguage(kPhoneListUnread, Language));
  // The connection kind's handler has opened the port with these settings
  // already: once is enough (and logged once).
  if (!Internet->Down() && PortChanges == portChangesBefore) adv_portChange();
  CreateExampleGasSet();
  // Whole on the screen at the size its layout takes in its language (wider
  // than the file's or the design's), where the file put it or, at a first
  // start, where the window manager did.
  components::KeepOnScreen(*this);
}

void TUserForm::ResetStartState() {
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
}

std::string TUserForm::SettingsNotReadText(const std::string& path, int error) const {
  return std::string(InLanguage(kSettingsNotRead, Language)) + " (" + platform::FileErrorReason(error, Language) +
         "): " + path;
}

int TUserForm::ReadSettingsFile(const std::string& path) {
  auto ini = std::make_unique<platform::TIniFile>(path);
  // A file that exists and cannot be read is neither a first start nor a
  // file of defaults: the window goes on with the defaults (every key of
  // such a file reads as its default), says so, and the close leaves the
  // file as it is.
  const int unread = ini->ReadError();
  PlaceWindow(*ini);
  const int languageInFile = ini->ReadInteger(kMain, "Language", kFallbackLanguage);
  // A language the window has no texts of would leave every log line
  // unsaid: the window shows its usual one, and says so below.
  Language = languageInFile >= 0 && languageInFile <= 2 ? uint16_t(languageInFile) : kFallbackLanguage;
  // Said in the language the window is about to show.
  if (unread != 0) LogSame(" " + SettingsNotReadText(path, unread));
  else Log(kFileLoaded, path);
  if (Language != languageInFile) Log(kLanguageUnknown, "Language=" + std::to_string(languageInFile));
  ReadConnectionSettings(*ini);
  // The two balance queries only where there is no list: never in place
  // of the operator's numbers.
  phoneListReadError_ = LoadPhoneList(PhoneListBox);
  if (phoneListReadError_ == ENOENT) {
    phoneListReadError_ = 0;
    for (const char* line : kDefaultPhoneLines) PhoneListBox->addItem(QString::fromUtf8(line));
  }
  // The close writes only a file that was read.
  if (unread == 0) SettingsIni = std::move(ini);
  return unread;
}

void TUserForm::PlaceWindow(const platform::TIniFile& ini) {
  QRect g = geometry();
  g.moveLeft(ini.ReadInteger(kMain, "Left", 50));
  g.moveTop(ini.ReadInteger(kMain, "Top", 50));
  g.setHeight(ini.ReadInteger(kMain, "Height", 545));
  g.setWidth(ini.ReadInteger(kMain, "Width", 658));
  // Bounds from the file are kept on the screen when the window has its
  // texts (FormShow): a window saved on a screen that is gone, or edited by
  // hand, would open out of reach.
  g.setWidth(std::max(100, g.width()));
  g.setHeight(std::max(100, g.height()));
  setGeometry(g);
}

void TUserForm::ReadConnectionSettings(const platform::TIniFile& ini) {
  const std::string& path = ini.FileName();
  // An address the frame cannot carry is said and not shown: the field
  // keeps the corrector's usual address, which the frames then go to.
  const std::string address = ini.ReadString(kMain, "Address", "201");
  if (NetAddressOf(address)) adv_net_adr->setText(QString::fromStdString(address));
  else Log(kNetAddressRefused, address + " (" + path + ")");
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
}

int TUserForm::CreateSettingsFile(const std::string& path) {
  SettingsIni = std::make_unique<platform::TIniFile>(path);
  platform::TIniFile& ini = *SettingsIni;
  const QDateTime now = platform::Now();
  // Every key in one write of the file: a key at a time rewrote it
  // eighteen times, and a failure part way left a part of the keys.
  platform::TIniText text = ini.Text();
  text.WriteString(kCreated, "Date", platform::DateToStr(now.date()));
  text.WriteString(kCreated, "Time", platform::TimeToStr(now.time()));
  text.WriteString(kMain, "Left", "50");
  text.WriteString(kMain, "Top", "50");
  text.WriteString(kMain, "Height", "545");
  text.WriteString(kMain, "Width", "658");
  text.WriteString(kMain, "Language", "1");
  text.WriteString(kMain, "Address", "201");
  text.WriteString(kMain, "Port", "COM2");
  text.WriteString(kSetting, "CommandPhone", "ATP&K0D");
  text.WriteString(kSetting, "TimeOut", "2000");
  text.WriteString(kSetting, "TimePackage", "7");
  text.WriteString(kMain, "TypeConnect", "9600");
  text.WriteString(kMain, "FileLog", "");
  text.WriteString(kMain, "SaveToLog", "0");
  text.WriteString(kMain, "FileLogPeriod", "1");
  text.WriteString(kMain, "ServerName", kDefaultServer);
  text.WriteString(kMain, "DevName", "1");
  int error = 0;
  if (!ini.WriteText(text, &error) && error == 0) error = EIO;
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
  phoneListReadError_ = LoadPhoneList(PhoneListBox);
  if (phoneListReadError_ == ENOENT) phoneListReadError_ = 0;
  return error;
}

void TUserForm::CreateExampleGasSet() {
  const std::string gas = GasSetPath();
  if (QFile::exists(QString::fromStdString(gas))) return;  // an existing set is the operator's
  GasSetIni = std::make_unique<platform::TIniFile>(gas);
  // The example set whole, in one write.
  platform::TIniText text = GasSetIni->Text();
  text.WriteString("SET", "Comment", "Example new gas ");
  text.WriteString("SET", "Ro", "0,67990");
  text.WriteString("SET", "Xa", "0,8858");
  text.WriteString("SET", "Xy", "0,0668");
  int error = 0;
  if (!GasSetIni->WriteText(text, &error)) ShowSettingsError(platform::FileNotSavedText(gas, error ? error : EIO));
}

void TUserForm::FormClose() {
  ZerEdeQZ_K471->BreakTransmit();
  if (NewDevCom1->GetOpen()) NewDevCom1->SetOpen(false);
  if (SettingsIni) {
    platform::TIniFile& ini = *SettingsIni;
    const std::string& path = ini.FileName();
    // The whole file in one write, and none when nothing changed: a key at
    // a time rewrote it fourteen times, and a failure part way left a mix.
    platform::TIniText text = ini.Text();
    const QRect g = geometry();
    // What the window refuses (an address the frame cannot carry, a period
    // the timer cannot run) is not kept for the next start.
    const std::string address = adv_net_adr->text().toStdString();
    const std::string period = TimeRepeat->text().toStdString();
    const std::optional<double> minutes = ReadEntryNumber(period);
    std::vector<TShownSetting> settings = {
        ShownNumber(text, "Left", g.x(), 50),
        ShownNumber(text, "Top", g.y(), 50),
        ShownNumber(text, "Height", g.height(), 545),
        ShownNumber(text, "Width", g.width(), 658),
        ShownNumber(text, "Language", Language, kFallbackLanguage),
    };
    if (NetAddressOf(address)) settings.push_back(ShownText(text, "Address", address, "201"));
    settings.push_back(ShownText(text, "Port", adv_port->currentText().toStdString(), "COM1"));
    settings.push_back(ShownText(text, "TimeOut", adv_TimeOut->text().toStdString(), "2000"));
    settings.push_back(ShownText(text, "TypeConnect", ConnectionKind, "9600"));
    settings.push_back(ShownText(text, "FileLog", PathLog->text().toStdString(), ""));
    if (minutes && RepeatPeriodRuns(*minutes)) settings.push_back(ShownText(text, "FileLogPeriod", period, "1"));
    settings.push_back(ShownText(text, "ServerName", Server->text().toStdString(), kDefaultServer));
    settings.push_back(ShownText(text, "DevName", Dev->text().toStdString(), "1"));
    const bool saveToLog = SaveToFile->isChecked();
    settings.push_back({"SaveToLog", saveToLog ? "1" : "0",
                        (platform::TIniFile::IntegerOf(ReadAs(text, "SaveToLog", ""), 0) != 0) == saveToLog});
    // A file the window shows as it reads is left as it stands (its keys
    // spelled the operator's way, the keys it has not, its line ends, its
    // last line); else every setting the window shows is written.
    if (std::any_of(settings.begin(), settings.end(), [](const TShownSetting& s) { return !s.asRead; }))
      for (const TShownSetting& s : settings) text.WriteString(kMain, s.key, s.shown);
    // A file that cannot be written is reported; the telephone list is
    // still saved.
    int error = 0;
    if (!ini.WriteText(text, &error)) ShowSettingsError(platform::FileNotSavedText(path, error ? error : EIO));
  }
  std::vector<std::string> lines;
  for (int i = 0; i < PhoneListBox->count(); ++i) lines.push_back(PhoneListBox->item(i)->text().toStdString());
  // Written aside and renamed over the list (in the form its file has), so
  // a crash or a full disk leaves the operator's numbers as they were; a
  // list that exists and cannot be read is not written over, and one that
  // holds these lines already is not written again, whatever its line ends,
  // encoding or last line.
  std::string before;
  platform::TTextForm form;
  int error = 0;
  const std::string shown = QFileInfo(kPhoneFile).absoluteFilePath().toStdString();
  const bool read = platform::ReadTextFile(kPhoneFile, &before, &form, &error);
  if (!read && error != ENOENT) {
    // Said at the start already, unless the operator has added numbers
    // since, which are not kept.
    if (!(phoneListReadError_ != 0 && lines.empty())) ShowSettingsError(platform::FileNotSavedText(shown, error));
    return;
  }
  if (read && PhoneListLines(before) == lines) return;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // A list whose last line had no line end keeps it so.
  if (read && !before.empty() && before.back() != '\n' && !text.empty()) text.pop_back();
  if (!platform::WriteTextFile(kPhoneFile, text, form, &error))
    ShowSettingsError(platform::FileNotSavedText(shown, error ? error : EIO));
}

}  // namespace setupdesk
