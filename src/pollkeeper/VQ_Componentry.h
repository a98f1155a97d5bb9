#pragma once
// One element of the task tree: a device folder of the network database with
// its connection data, the archive kinds to read, its schedule, its retry
// count and the two time-outs of its exchange.
#include <QDateTime>
#include <cstdint>
#include <string>

#include "platform/MemIniFile.h"

class QTreeWidgetItem;

namespace pollkeeper {

class TVQ_Componentry {
 public:
  // Fills a new element from a device's DeviceReestr.ini; does nothing when
  // path is the file it was filled from already (an empty path included).
  void LoadFromDevice(const std::string& path);
  // The element's keys into the writer of its section, in the file's order.
  void SaveToTree(platform::TMemIniFile::TSectionWriter& section) const;
  void LoadFromTree(const platform::TMemIniFile& file);

  // Ignored while the element's exchange runs.
  void SetQuantityAttempt(int32_t value);
  int32_t QuantityAttempt() const { return quantityAttempt_; }
  // Ignored while the exchange runs or when unchanged; reaching
  // QuantityAttempt (above zero) marks the element failed.
  void SetAttempts(int32_t value);
  int32_t Attempts() const { return attempts_; }
  void SetGroupNumber(int32_t value) { GroupNumber = value; }

  // The moment the element falls due, NextUpDate plus NextUpHour:NextUpMinute,
  // as wall-clock seconds (WallSeconds): cheap enough for a search over a
  // thousand elements every minute. False when the hour or minute is no
  // time of day.
  bool DueSeconds(qint64* due) const;

  std::string Name;
  QTreeWidgetItem* Node = nullptr;
  std::string Section;
  std::string ConfigFile;
  std::string TelephonNumber;
  std::string PathBaza;
  std::string PathLib;
  int32_t AllModulesCounter = 0;
  bool InExchange = false;
  bool Failed = false;
  int32_t GroupNumber = 0;
  int32_t GroupIndex = 0;
  int32_t ElementIndex = 0;
  std::string PortName;
  int32_t ReadInfo = 0;
  int32_t ReadLogHoure = 0;
  int32_t ReadLogDay = 0;
  int32_t ReadLogError = 0;
  int32_t ReadLogEdit = 0;
  int32_t ReadLogUser = 0;
  QDateTime NextUpDate;
  int32_t NetAddress = 0;
  int32_t NextUpHour = 0;
  int32_t NextUpMinute = 0;
  bool Auto = false;
  bool Interval = false;
  int32_t TimeReachError = 0;   // ms
  int32_t TimeUpDateError = 0;  // ms
  std::string PathDeviceBaza;   // ends in a separator

 private:
  int32_t quantityAttempt_ = 0;
  int32_t attempts_ = 0;
};

// A local date and time as seconds of the wall clock (day number times
// 86400 plus the time of day): compared without a time-zone lookup.
inline qint64 WallSeconds(const QDateTime& t) {
  return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
}

// Defaults of a key that is missing.
inline constexpr int32_t kDefaultNetAddress = 7;
inline constexpr int32_t kDefaultNextUpHour = 12;
inline constexpr int32_t kDefaultTimeReachError = 60000;
inline constexpr int32_t kDefaultTimeUpDateError = 3600000;
inline constexpr int32_t kDefaultQuantityAttempt = 3;

// A time-out of 0 or less would start no timer, and its wait would never
// end: it stands for the default.
inline constexpr int32_t WaitOrDefault(int32_t ms, int32_t defaultMs) { return ms > 0 ? ms : defaultMs; }

}  // namespace pollkeeper
