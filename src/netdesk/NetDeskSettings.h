#pragma once
// The desk's program-wide settings: the four folders, the language and the
// sixteen port slots every form reads, plus the values the main window keeps
// from RizAV.ini. Loaded once at start from the file next to the program.
#include <array>
#include <string>
#include <vector>

namespace platform { class TIniFile; }
class QDateTime;

namespace netdesk {

constexpr int kPortSlots = 16;
constexpr const char* kSettingsFileName = "RizAV.ini";
constexpr const char* kSettingsSection = "Adjustments Main";
constexpr const char* kCreationSection = "Date of creation";
// Default of the settings dialog's time-out box, also used when the box is
// left empty.
constexpr int kDefaultSearchTimeOut = 3000;

struct TNetDeskSettings {
  std::string PathLib;
  std::string PathBazaNet;
  std::string PathBazaLoger;
  std::string PathBazaZip;
  int Language = 1;
  std::array<bool, kPortSlots> ConnectCOM{};
  std::array<std::string, kPortSlots> ConnectCOMName{};
  int ShowDataArhive = 0;
  int NewConnectTimeOut = 1000;
  int NewConnectTimeOutModem = 1000;
  int ReadDataTimeOut = 1000;
  int ReadDataTimeOutModem = 3000;
  int Amount_of_repetitions = 5;
  // Keys whose value is no number the desk can use ("[section] key=value"),
  // as LoadSettings found them; their defaults stand in.
  std::vector<std::string> UnusableKeys;
};

// The one instance every netdesk form reads.
TNetDeskSettings& Settings();

// RizAV.ini in the program folder.
std::string SettingsFilePath();
// "Lib" beside the executable: the libraries are installed with the program,
// also when SUITE_PROGRAM_DIR keeps the settings elsewhere.
std::string DefaultLibraryFolder();

// Reads every key of "Adjustments Main" with the defaults for a missing key.
TNetDeskSettings LoadSettings(const platform::TIniFile& ini, const std::string& programFolder);

// The values a cancelled first-start dialog leaves: default folders under the
// program folder, every slot off and named COM1..COM16.
void ApplyCancelledDefaults(TNetDeskSettings& s, const std::string& programFolder);

// Writes "Date of creation" and every key of "Adjustments Main" as a first
// start writes them, in one write of the file. False when the file could not
// be written (it keeps what it held), why in `error` (an errno).
bool WriteFirstStart(platform::TIniFile& ini, const TNetDeskSettings& s, const QDateTime& now,
                     int* error = nullptr);

// Creates the four folders that do not exist; each one that cannot be made
// is reported (with why, in the window's language) in a message box and
// start-up goes on.
void CreateMissingFolders(const TNetDeskSettings& s);

// Makes the folder (and those above it) unless it is one already: 0, or
// why not (an errno; ENOTDIR for a file or other entry of that name).
int MakeFolder(const std::string& path);
// "<field>: "<path>" - the folder cannot be made: <reason>".
std::string FolderRefusedText(const std::string& field, const std::string& path, int error);

}  // namespace netdesk
