#include "netdesk/NetDeskSettings.h"

#include <QDateTime>

#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

namespace netdesk {

TNetDeskSettings& Settings() {
  static TNetDeskSettings settings;
  return settings;
}

std::string SettingsFilePath() { return platform::JoinPath(platform::ProgramFolder(), kSettingsFileName); }

std::string DefaultLibraryFolder() { return platform::JoinPath(platform::ExecutableFolder(), "Lib"); }

namespace {
std::string SlotKey(int i) { return "ConnectCOM" + std::to_string(i + 1); }
std::string SlotNameKey(int i) { return SlotKey(i) + "_Name"; }
}  // namespace

TNetDeskSettings LoadSettings(const platform::TIniFile& ini, const std::string& programFolder) {
  const char* sec = kSettingsSection;
  TNetDeskSettings s;
  const std::string baza = platform::JoinPath(programFolder, "Baza");
  s.PathLib = ini.ReadString(sec, "PathLib", DefaultLibraryFolder());
  s.PathBazaNet = ini.ReadString(sec, "PathBazaNet", baza);
  s.PathBazaLoger = ini.ReadString(sec, "PathBazaLoger", baza);
  s.PathBazaZip = ini.ReadString(sec, "PathBazaZip", baza);
  s.Language = ini.ReadInteger(sec, "Language", 1);
  // The index reaches every library; only the three languages exist.
  if (s.Language < 0 || s.Language > 2) s.Language = 1;
  for (int i = 0; i < kPortSlots; ++i) {
    s.ConnectCOM[i] = ini.ReadBool(sec, SlotKey(i), false);
    s.ConnectCOMName[i] = ini.ReadString(sec, SlotNameKey(i), "COM" + std::to_string(i + 1));
  }
  s.ShowDataArhive = ini.ReadInteger(sec, "ShowDataArhive", 0);
  s.NewConnectTimeOut = ini.ReadInteger(sec, "NewConnectTimeout", 1000);
  s.NewConnectTimeOutModem = ini.ReadInteger(sec, "NewConnectTimeOutModem", 1000);
  s.ReadDataTimeOut = ini.ReadInteger(sec, "ReadDataTimeOut", 1000);
  s.ReadDataTimeOutModem = ini.ReadInteger(sec, "ReadDataTimeOutModem", 3000);
  s.Amount_of_repetitions = ini.ReadInteger(sec, "Amount_of_repetitions", 5);
  return s;
}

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

bool WriteFirstStart(platform::TIniFile& ini, const TNetDeskSettings& s, const QDateTime& now) {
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
  return ini.WriteText(text);
}

void CreateMissingFolders(const TNetDeskSettings& s) {
  for (const std::string* folder : {&s.PathLib, &s.PathBazaNet, &s.PathBazaLoger, &s.PathBazaZip}) {
    if (folder->empty() || platform::DirectoryExists(*folder)) continue;
    if (!platform::ForceDirectories(*folder))
      platform::MessageBox("Cannot create " + *folder, "Error.", platform::mbOK);
  }
}

}  // namespace netdesk
