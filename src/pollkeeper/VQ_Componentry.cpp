#include "pollkeeper/VQ_Componentry.h"

#include "platform/IniFile.h"
#include "platform/MemIniFile.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "pollkeeper/TreeDates.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

namespace {
QDateTime TodayMidnight() { return QDateTime(platform::Today(), QTime(0, 0)); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

void TVQ_Componentry::SetQuantityAttempt(int32_t value) {
  if (InExchange) return;
  quantityAttempt_ = value;
}

void TVQ_Componentry::SetAttempts(int32_t value) {
  if (InExchange || value == attempts_) return;
  attempts_ = value;
  if (value > 0 && value >= quantityAttempt_) Failed = true;
}

bool TVQ_Componentry::DueSeconds(qint64* due) const {
  if (NextUpHour < 0 || NextUpHour > 23 || NextUpMinute < 0 || NextUpMinute > 59) return false;
  *due = WallSeconds(NextUpDate) + NextUpHour * 3600 + NextUpMinute * 60;
  return true;
}

void TVQ_Componentry::LoadFromDevice(const std::string& path) {
  if (path == ConfigFile) return;
  ConfigFile = path;
  platform::TIniFile ini(path);
  // Kept as the tree file can hold it, or the element would lose its
  // settings at the next load.
  Section = TreeSectionName(std::to_string(GroupNumber) + "_" + ini.ReadString("DeviceInfo", "TypeDevice", "") + "_" +
                            ini.ReadString("DeviceInfo", "SerialDevice", "") + "&" +
                            ini.ReadString("DeviceInfo", "IDDevice", ""));
  PortName = TreeText(ini.ReadString("DeviceConnect", "PortName", "COM1"));
  TelephonNumber = TreeText(ini.ReadString("DeviceConnect", "TelephonNumber", ""));
  NetAddress = ini.ReadInteger("DeviceConnect", "NetAddress", kDefaultNetAddress);
  ReadInfo = ini.ReadInteger("DeviceInfo", "ReadInfo", 0);
  ReadLogHoure = ini.ReadInteger("DeviceInfo", "ReadLogHoure", 0);
  ReadLogDay = ini.ReadInteger("DeviceInfo", "ReadLogDay", 0);
  ReadLogError = ini.ReadInteger("DeviceInfo", "ReadLogError", 0);
  ReadLogEdit = ini.ReadInteger("DeviceInfo", "ReadLogEdit", 0);
  ReadLogUser = ini.ReadInteger("DeviceInfo", "ReadLogUser", 0);
  PathDeviceBaza = FolderOf(path) + "/";
  AllModulesCounter = ini.ReadInteger("DeviceInfo", "AllModulesCounter", 0);
  // A schedule kept in the device's own file (normally there is none).
  Auto = ini.ReadBool(Section, "Auto", false);
  Interval = ini.ReadBool(Section, "Interval", false);
  const QDateTime date = ParseTreeDateTime(ini.ReadString(Section, "NextUpDate", ""));
  NextUpDate = date.isValid() ? date : TodayMidnight();
  NextUpHour = ini.ReadInteger(Section, "NextUpHour", kDefaultNextUpHour);
  NextUpMinute = ini.ReadInteger(Section, "NextUpMinute", 0);
  TimeReachError = WaitOrDefault(ini.ReadInteger(Section, "TimeReachError", 0), kDefaultTimeReachError);
  TimeUpDateError = WaitOrDefault(ini.ReadInteger(Section, "TimeUpDateError", 0), kDefaultTimeUpDateError);
  SetQuantityAttempt(ini.ReadInteger(Section, "QuantityAttempt", kDefaultQuantityAttempt));
}

void TVQ_Componentry::SaveToTree(platform::TMemIniFile::TSectionWriter& w) const {
  w.WriteString("PortName", PortName);
  w.WriteString("TelephonNumber", TelephonNumber);
  w.WriteInteger("NetAddress", NetAddress);
  w.WriteInteger("ReadInfo", ReadInfo);
  w.WriteInteger("ReadLogHoure", ReadLogHoure);
  w.WriteInteger("ReadLogDay", ReadLogDay);
  w.WriteInteger("ReadLogError", ReadLogError);
  w.WriteInteger("ReadLogEdit", ReadLogEdit);
  w.WriteInteger("ReadLogUser", ReadLogUser);
  w.WriteString("PathDeviceBaza", PathDeviceBaza);
  w.WriteInteger("AllModulesCounter", AllModulesCounter);
  w.WriteBool("Auto", Auto);
  w.WriteBool("Interval", Interval);
  w.WriteString("NextUpDate", TreeDateTimeText(NextUpDate));
  w.WriteInteger("NextUpHour", NextUpHour);
  w.WriteInteger("NextUpMinute", NextUpMinute);
  w.WriteInteger("TimeReachError", TimeReachError);
  w.WriteInteger("TimeUpDateError", TimeUpDateError);
  w.WriteInteger("QuantityAttempt", quantityAttempt_);
}

void TVQ_Componentry::LoadFromTree(const platform::TMemIniFile& f) {
  const std::string& s = Section;
  PortName = TreeText(f.ReadString(s, "PortName", "COM1"));
  TelephonNumber = TreeText(f.ReadString(s, "TelephonNumber", ""));
  NetAddress = f.ReadInteger(s, "NetAddress", kDefaultNetAddress);
  ReadInfo = f.ReadInteger(s, "ReadInfo", 0);
  ReadLogHoure = f.ReadInteger(s, "ReadLogHoure", 0);
  ReadLogDay = f.ReadInteger(s, "ReadLogDay", 0);
  ReadLogError = f.ReadInteger(s, "ReadLogError", 0);
  ReadLogEdit = f.ReadInteger(s, "ReadLogEdit", 0);
  ReadLogUser = f.ReadInteger(s, "ReadLogUser", 0);
  PathDeviceBaza = f.ReadString(s, "PathDeviceBaza", "");
  AllModulesCounter = f.ReadInteger(s, "AllModulesCounter", 0);
  Auto = f.ReadBool(s, "Auto", false);
  Interval = f.ReadBool(s, "Interval", false);
  const QDateTime date = ParseTreeDateTime(f.ReadString(s, "NextUpDate", ""));
  NextUpDate = date.isValid() ? date : TodayMidnight();
  NextUpHour = f.ReadInteger(s, "NextUpHour", kDefaultNextUpHour);
  NextUpMinute = f.ReadInteger(s, "NextUpMinute", 0);
  TimeReachError = WaitOrDefault(f.ReadInteger(s, "TimeReachError", 0), kDefaultTimeReachError);
  TimeUpDateError = WaitOrDefault(f.ReadInteger(s, "TimeUpDateError", 0), kDefaultTimeUpDateError);
  SetQuantityAttempt(f.ReadInteger(s, "QuantityAttempt", kDefaultQuantityAttempt));
  PathBaza = f.ReadString(s, "PathBaza", "");
  PathLib = f.ReadString(s, "PathLib", "");
}

}  // namespace pollkeeper
