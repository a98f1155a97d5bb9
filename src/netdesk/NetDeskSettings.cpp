/*
 * Fills the settings object from the ini file or from fixed defaults, writes it out on a first
 * start and makes the folders it names. LoadSettings returns a fresh object and touches neither
 * the file nor the shared instance, so its result has to be stored in Settings() before the forms
 * can see it. ApplyCancelledDefaults changes an object in place, WriteFirstStart saves one, and
 * CreateMissingFolders passes its four paths to MakeFolder, whose errno result is put into words
 * for the operator.
 */
#include "netdesk/NetDeskSettings.h"

#include <QDateTime>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "netdesk/ConnectTexts.h"
#include "platform/FileErrorReason.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace netdesk {

// Built on the first call with the defaults of the struct and shared by reference from then on, so
// a change made through it is seen by the next reader, Tr included.
TNetDeskSettings& Settings() {
  static TNetDeskSettings settings;
  return settings;
}

std::string SettingsFilePath() { return platform::JoinPath(platform::ProgramFolder(), kSettingsFileName); }

std::string DefaultLibraryFolder() { return platform::JoinPath(platform::ExecutableFolder(), "Lib"); }

namespace {
// Slots count from 0 and keys from 1: slot 0 is ConnectCOM1 and ConnectCOM1_Name, slot 15 is
// ConnectCOM16.
std::string SlotKey(int i) { return "ConnectCOM" + std::to_string(i + 1); }
std::string SlotNameKey(int i) { return SlotKey(i) + "_Name"; }
}  // namespace

TNetDeskSettings LoadSettings(const platform::TIniFile& ini, const std::string& programFolder) {
  const char* sec = kSettingsSection;
  TNetDeskSettings s;
  // A number the desk cannot use is named (the default stands in for it),
  // never silently taken for the default.
  auto number = [&](const std::string& key, int def, long long least = INT_MIN, long long most = INT_MAX) {
    const std::string stored = ini.ReadString(sec, key, "");
    // A missing key and a blank one both arrive here as blank text and take the default without
    // being reported.
    if (platform::Trim(stored).empty()) return def;
    long long value = 0;
    // With Language=7 the upper bound 2 is passed: the list gets "[Adjustments Main] Language=7"
    // and the result is the default 1.
    if (!platform::ParseInt(stored, &value) || value < least || value > most) {
      s.UnusableKeys.push_back("[" + std::string(sec) + "] " + key + "=" + stored);
      return def;
    }
    return static_cast<int>(value);
  };
  const std::string baza = platform::JoinPath(programFolder, "Baza");
  s.PathLib = ini.ReadString(sec, "PathLib", DefaultLibraryFolder());
  s.PathBazaNet = ini.ReadString(sec, "PathBazaNet", baza);
  s.PathBazaLoger = ini.ReadString(sec, "PathBazaLoger", baza);
  s.PathBazaZip = ini.ReadString(sec, "PathBazaZip", baza);
  // The index reaches every library; only the three languages exist.
  s.Language = number("Language", 1, 0, 2);
  for (int i = 0; i < kPortSlots; ++i) {
    s.ConnectCOM[i] = number(SlotKey(i), 0) != 0;
    s.ConnectCOMName[i] = ini.ReadString(sec, SlotNameKey(i), "COM" + std::to_string(i + 1));
  }
  s.ShowDataArhive = number("ShowDataArhive", 0);
  s.NewConnectTimeOut = number("NewConnectTimeout", 1000);
  s.NewConnectTimeOutModem = number("NewConnectTimeOutModem", 1000);
  s.ReadDataTimeOut = number("ReadDataTimeOut", 1000);
  s.ReadDataTimeOutModem = number("ReadDataTimeOutModem", 3000);
  s.Amount_of_repetitions = number("Amount_of_repetitions", 5);
  return s;
}

// Language, the two read time-outs and the repetitions keep what they held. The folders differ
// from those LoadSettings falls back on, where three share Baza, and the search time-outs are 3000
// here against 1000 there.
void ApplyCancelledDefaults(TNetDeskSettings& s, const std::string& programFolder) {
  s.PathLib = DefaultLibraryFolder();
  s.PathBazaNet = platform::JoinPath(programFolder, "BazaNet");
  s.PathBazaLoger = platform::JoinPath(programFolder, "BazaLoger");
  s.PathBazaZip = platform::JoinPath(programFolder, "BazaZip");
  for (int i = 0; i < kPortSlots; ++i) {
    s.ConnectCOM[i] = false;
    s.ConnectCOMName[i] = "COM" + std::to_string(i + 1);
  }
  s.ShowDataArhive = 0;
  s.NewConnectTimeOut = kDefaultSearchTimeOut;
  s.NewConnectTimeOutModem = kDefaultSearchTimeOut;
}

bool WriteFirstStart(platform::TIniFile& ini, const TNetDeskSettings& s, const QDateTime& now, int* error) {
  // Every key in one write of the file: a key at a time rewrote and synced
  // it some forty times, and a failure part way left a part of the keys.
  platform::TIniText text = ini.Text();
  text.WriteString(kCreationSection, "Date", platform::DateToStr(now.date()));
  text.WriteString(kCreationSection, "Time", platform::TimeToStr(now.time()));
  const char* sec = kSettingsSection;
  text.WriteString(sec, "PathLib", s.PathLib);
  text.WriteString(sec, "PathBazaNet", s.PathBazaNet);
  text.WriteString(sec, "PathBazaLoger", s.PathBazaLoger);
  text.WriteString(sec, "PathBazaZip", s.PathBazaZip);
  text.WriteString(sec, "Language", std::to_string(s.Language));
  for (int i = 0; i < kPortSlots; ++i) {
    text.WriteString(sec, SlotKey(i), s.ConnectCOM[i] ? "1" : "0");
    text.WriteString(sec, SlotNameKey(i), s.ConnectCOMName[i]);
  }
  text.WriteString(sec, "ShowDataArhive", std::to_string(s.ShowDataArhive));
  text.WriteString(sec, "NewConnectTimeOut", std::to_string(s.NewConnectTimeOut));
  text.WriteString(sec, "NewConnectTimeOutModem", std::to_string(s.NewConnectTimeOutModem));
  text.WriteString(sec, "ReadDataTimeOut", "1000");
  text.WriteString(sec, "ReadDataTimeOutModem", "3000");
  text.WriteString(sec, "Amount_of_repetitions", "5");
  // The lines above change the copy only; the file is touched here, once.
  return ini.WriteText(text, error);
}

int MakeFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Follows links, so a link that leads to a folder passes as one.
  if (fs::is_directory(path, ec)) return 0;
  // A file (or a link, a device) of that name is no folder to keep a database in.
  if (fs::exists(fs::symlink_status(path, ec))) return ENOTDIR;
  fs::create_directories(path, ec);
  if (ec) return ec.value() == EEXIST ? ENOTDIR : (ec.value() ? ec.value() : EIO);
  // Asked again, so that 0 means a folder is really there.
  return fs::is_directory(path, ec) ? 0 : ENOTDIR;
}

std::string FolderRefusedText(const std::string& field, const std::string& path, int error) {
  return field + ": \"" + path + "\" - " + Tr(txt::FolderCannotBeMade) + platform::FileErrorReason(error);
}

void CreateMissingFolders(const TNetDeskSettings& s) {
  for (const std::string* folder : {&s.PathLib, &s.PathBazaNet, &s.PathBazaLoger, &s.PathBazaZip}) {
    // An unset path is left alone: no folder and no message. Equal paths need no special case, as
    // MakeFolder finds the folder made for the first one and returns 0.
    if (folder->empty()) continue;
    if (const int error = MakeFolder(*folder))
      platform::MessageBox(Tr(txt::FolderCannotBeMade) + *folder + ": " + platform::FileErrorReason(error),
                           Tr(dlgtxt::Attention), platform::mbOK);
  }
}

}  // namespace netdesk
