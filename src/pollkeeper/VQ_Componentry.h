#pragma once
// One element of the task tree: a device folder of the network database with
// its connection data, the archive kinds to read, its schedule, its retry
// count and the two time-outs of its exchange.
#include <QDateTime>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/MemIniFile.h"
#include "pollkeeper/TreeDates.h"

class QTreeWidgetItem;

namespace pollkeeper {

class TVQ_Componentry {
 public:
  // Fills a new element from a device's DeviceReestr.ini; does nothing when
  // path is the file it was filled from already (an empty path included).
  void LoadFromDevice(const std::string& path);
  // Writes the element as the j-th of the i-th group: its name through the
  // group section's writer, its section's name under [Componentry_i_j], and
  // its keys with the tree's two paths (pathBaza, pathLib) in its own
  // section, in the file's order. A part that has not changed since the
  // element last wrote it, to a section the file has not changed since, is
  // passed over: no text is made, cleaned or looked up for it.
  void SaveToTree(platform::TMemIniFile& file, platform::TMemIniFile::TSectionWriter& group, int i, int j,
                  const std::string& pathBaza, const std::string& pathLib);
  // An unreadable NextUpDate (one the file holds that is no date) is taken
  // as today and said once in `unread`: the element's name and the text.
  void LoadFromTree(const platform::TMemIniFile& file, std::vector<std::string>* unread = nullptr);

  // Ignored while the element's exchange runs.
  void SetQuantityAttempt(int32_t value);
  int32_t QuantityAttempt() const { return quantityAttempt_; }
  // Ignored while the exchange runs or when unchanged; reaching
  // QuantityAttempt (above zero) marks the element failed.
  void SetAttempts(int32_t value);
  int32_t Attempts() const { return attempts_; }
  void SetGroupNumber(int32_t value) { GroupNumber = value; }

  // The moment the element falls due: NextUpDate's date and time of day plus
  // NextUpHour:NextUpMinute on the wall clock, as a moment of local time
  // (LocalMoment: inside the change-over gap of daylight saving, the first
  // moment after it). False when the hour or minute is no time of day.
  bool DueMoment(QDateTime* due) const;
  // After a successful exchange: with Interval the next date is the next
  // calendar day at the same time of day, whatever the clocks do on it;
  // without it the element is not exchanged again (Auto off).
  void ScheduleNext();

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
  TTreeDate NextUpDate;
  int32_t NetAddress = 0;
  int32_t NextUpHour = 0;
  int32_t NextUpMinute = 0;
  bool Auto = false;
  bool Interval = false;
  int32_t TimeReachError = 0;   // ms
  int32_t TimeUpDateError = 0;  // ms
  std::string PathDeviceBaza;   // ends in a separator

 private:
  // The members written into the element's section, in the file's order:
  // one list serves the write and the test of whether any changed since.
  auto Saved() const {
    return std::tie(PortName, TelephonNumber, NetAddress, ReadInfo, ReadLogHoure, ReadLogDay, ReadLogError,
                    ReadLogEdit, ReadLogUser, PathDeviceBaza, AllModulesCounter, Auto, Interval, NextUpDate,
                    NextUpHour, NextUpMinute, TimeReachError, TimeUpDateError, quantityAttempt_);
  }
  using TSavedValues = std::tuple<std::string, std::string, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  int32_t, std::string, int32_t, bool, bool, TTreeDate, int32_t, int32_t, int32_t,
                                  int32_t, int32_t>;
  // What the last save wrote and where; the stamps tell whether the file
  // still holds it.
  struct TLastSave {
    int group = -1, element = -1;
    std::string key;  // "Componentry_<group>_<element>"
    std::string name;
    platform::TMemIniFile::TStamp nameStamp;  // the group's section: key=name
    platform::TMemIniFile::TStamp keyStamp;   // [key] Section=section
    std::string section;
    platform::TMemIniFile::TStamp sectionStamp;  // [section] values, pathBaza, pathLib
    TSavedValues values;
    std::string pathBaza, pathLib;
  };

  int32_t quantityAttempt_ = 0;
  int32_t attempts_ = 0;
  TLastSave last_;
};

// The section name an element of the group numbered groupNumber made from a
// device's DeviceReestr.ini gets (as the tree file can hold it).
std::string DeviceSection(int32_t groupNumber, const std::string& deviceIni);

// The key of the j-th element of the i-th group in the group's section, and
// the section that names the element's own.
std::string TreeElementKey(int i, int j);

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
