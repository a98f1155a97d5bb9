/*
 * Moves an element of the task tree between its members and two kinds of ini file, and works out
 * when it is next due. A device's own file fills a new element; the tree file then carries it from
 * one run to the next. Loading puts defaults in place of missing keys, while saving compares the
 * members with a copy of what was last written and touches just the parts that differ or that the
 * file no longer holds.
 */
#include "pollkeeper/VQ_Componentry.h"

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/IniFile.h"
#include "platform/MemIniFile.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TreeDates.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

namespace {
TTreeDate TodayMidnight() { return TTreeDate(platform::Today()); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

using platform::TMemIniFile;

// The keys of the saved members, in their order.
constexpr std::array<std::string_view, 19> kSavedKeys = {
    "PortName",          "TelephonNumber", "NetAddress",   "ReadInfo",     "ReadLogHoure",
    "ReadLogDay",        "ReadLogError",   "ReadLogEdit",  "ReadLogUser",  "PathDeviceBaza",
    "AllModulesCounter", "Auto",           "Interval",     "NextUpDate",   "NextUpHour",
    "NextUpMinute",      "TimeReachError", "TimeUpDateError", "QuantityAttempt"};

void Write(TMemIniFile::TSectionWriter& w, std::string_view key, const std::string& v) { w.WriteString(key, v); }
void Write(TMemIniFile::TSectionWriter& w, std::string_view key, int32_t v) { w.WriteInteger(key, v); }
void Write(TMemIniFile::TSectionWriter& w, std::string_view key, bool v) { w.WriteBool(key, v); }
void Write(TMemIniFile::TSectionWriter& w, std::string_view key, const TTreeDate& v) {
  w.WriteString(key, TreeDateTimeText(v));
}

// Two values that write the same text.
template <class T>
bool Same(const T& a, const T& b) { return a == b; }

template <class A, class B, size_t... I>
bool AllSame(const A& a, const B& b, std::index_sequence<I...>) {
  return (Same(std::get<I>(a), std::get<I>(b)) && ...);
}

}  // namespace

namespace {
// Kept as the tree file can hold it, or the element would lose its settings
// at the next load.
std::string DeviceSection(int32_t groupNumber, const platform::TIniFile& ini) {
  // Group 2, type T, serial 15 and ID 7 give "2_T_15&7", which TreeSectionName then makes fit for
  // the file.
  return TreeSectionName(std::to_string(groupNumber) + "_" + ini.ReadString("DeviceInfo", "TypeDevice", "") + "_" +
                         ini.ReadString("DeviceInfo", "SerialDevice", "") + "&" +
                         ini.ReadString("DeviceInfo", "IDDevice", ""));
}
}  // namespace

std::string DeviceSection(int32_t groupNumber, const std::string& deviceIni) {
  return DeviceSection(groupNumber, platform::TIniFile(deviceIni));
}

std::string TreeElementKey(int i, int j) { return "Componentry_" + std::to_string(i) + "_" + std::to_string(j); }

// Failed is not worked out again here: a limit lowered to the attempts already made takes effect
// at the next SetAttempts that changes the count.
void TVQ_Componentry::SetQuantityAttempt(int32_t value) {
  if (InExchange) return;
  quantityAttempt_ = value;
}

void TVQ_Componentry::SetAttempts(int32_t value) {
  if (InExchange || value == attempts_) return;
  attempts_ = value;
  // With a limit of 3 the counts 1 and 2 leave the element alone and 3 marks it. Going back to 0
  // does not clear Failed.
  if (value > 0 && value >= quantityAttempt_) Failed = true;
}

bool TVQ_Componentry::DueMoment(QDateTime* due) const {
  if (NextUpHour < 0 || NextUpHour > 23 || NextUpMinute < 0 || NextUpMinute > 59) return false;
  // On the wall clock first: a time of day in the file past 00:00 can carry
  // the hour into the next day.
  constexpr qint64 kDayMs = 86400000;
  // A stored time of 18:30 with NextUpHour 12 gives 66600000 + 43200000 = 109800000 ms: one day is
  // carried and 23400000 ms, 06:30, remain. Both parts are below a day, so never more than one day
  // is carried.
  const qint64 ms = qint64(NextUpDate.Time().msecsSinceStartOfDay()) + NextUpHour * 3600000LL + NextUpMinute * 60000LL;
  *due = LocalMoment(NextUpDate.Date().addDays(ms / kDayMs), QTime::fromMSecsSinceStartOfDay(int(ms % kDayMs)));
  return true;
}

// Counts from the stored date and not from today, so an element three days behind is then two days
// behind.
void TVQ_Componentry::ScheduleNext() {
  if (Interval) NextUpDate = NextUpDate.AddDays(1);
  else Auto = false;
}

void TVQ_Componentry::LoadFromDevice(const std::string& path) {
  if (path == ConfigFile) return;
  ConfigFile = path;
  platform::TIniFile ini(path);
  // GroupNumber has to be set before the load, because it starts the section name, and the
  // schedule keys further down are looked up under that name.
  Section = DeviceSection(GroupNumber, ini);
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
  const TTreeDate date = ParseTreeDateTime(ini.ReadString(Section, "NextUpDate", ""));
  NextUpDate = date.IsValid() ? date : TodayMidnight();
  NextUpHour = ini.ReadInteger(Section, "NextUpHour", kDefaultNextUpHour);
  NextUpMinute = ini.ReadInteger(Section, "NextUpMinute", 0);
  // A missing key reads as 0 and so takes the default, like a zero or negative one: -5 becomes
  // 60000, 250 stays 250.
  TimeReachError = WaitOrDefault(ini.ReadInteger(Section, "TimeReachError", 0), kDefaultTimeReachError);
  TimeUpDateError = WaitOrDefault(ini.ReadInteger(Section, "TimeUpDateError", 0), kDefaultTimeUpDateError);
  SetQuantityAttempt(ini.ReadInteger(Section, "QuantityAttempt", kDefaultQuantityAttempt));
}

void TVQ_Componentry::SaveToTree(TMemIniFile& f, TMemIniFile::TSectionWriter& group, int i, int j,
                                  const std::string& pathBaza, const std::string& pathLib) {
  using Values = std::remove_cvref_t<decltype(Saved())>;
  // Checks the number of keys, not their order: two members of the same type swapped in Saved()
  // but not in kSavedKeys would still compile and be stored under each other's key.
  static_assert(std::tuple_size_v<Values> == kSavedKeys.size());
  static_assert(std::is_assignable_v<TSavedValues&, decltype(Saved())>);
  TLastSave& last = last_;
  if (last.group != i || last.element != j) {
    last.group = i;
    last.element = j;
    last.key = TreeElementKey(i, j);
    // Both stamps speak of entries under the old key and must not vouch for the new one;
    // sectionStamp stays, since the name of the element's own section does not depend on i and j.
    last.nameStamp = last.keyStamp = {};
  }
  if (Name != last.name || !f.Holds(last.nameStamp)) {
    group.WriteString(last.key, Name);
    last.nameStamp = group.Stamp();
    last.name = Name;
  }
  const bool sameSection = Section == last.section;
  if (!sameSection || !f.Holds(last.keyStamp)) {
    TMemIniFile::TSectionWriter w(f, last.key, last.keyStamp);
    w.WriteString("Section", Section);
    last.keyStamp = w.Stamp();
  }
  // An element never filled from a file has no section of its own.
  if (!Section.empty() &&
      (!sameSection || !f.Holds(last.sectionStamp) || pathBaza != last.pathBaza || pathLib != last.pathLib ||
       !AllSame(Saved(), last.values, std::make_index_sequence<kSavedKeys.size()>()))) {
    // A stamp belongs to one section, so after a change of name the writer starts with an empty
    // one.
    TMemIniFile::TSectionWriter w(f, Section, sameSection ? last.sectionStamp : TMemIniFile::TStamp{});
    std::apply([&w](const auto&... v) {
      // The comma fold runs left to right, so k pairs the first key with PortName and the last,
      // index 18, with quantityAttempt_.
      size_t k = 0;
      (Write(w, kSavedKeys[k++], v), ...);
    }, Saved());
    w.WriteString("PathBaza", pathBaza);
    w.WriteString("PathLib", pathLib);
    last.sectionStamp = w.Stamp();
    // Saved() holds references; the assignment copies the values, so later edits of the members
    // show up as differences.
    last.values = Saved();
    last.pathBaza = pathBaza;
    last.pathLib = pathLib;
  }
  // Set last: had a write above thrown, the next save would still see a changed section and write
  // again.
  if (!sameSection) last.section = Section;
}

// Section and Name must be in place first: the keys are looked up under Section, and Name goes
// into the message about an unread date.
void TVQ_Componentry::LoadFromTree(const platform::TMemIniFile& f, std::vector<std::string>* unread) {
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
  const std::string dateText = f.ReadString(s, "NextUpDate", "");
  const TTreeDate date = ParseTreeDateTime(dateText);
  NextUpDate = date.IsValid() ? date : TodayMidnight();
  // A missing date takes the default unsaid; one the file holds that is no
  // date makes the element due at once, which the operator must be told.
  if (!date.IsValid() && unread && f.ValueExists(s, "NextUpDate"))
    unread->push_back(texts::kDateUnread + ("«" + Name + "» NextUpDate=" + dateText));
  NextUpHour = f.ReadInteger(s, "NextUpHour", kDefaultNextUpHour);
  NextUpMinute = f.ReadInteger(s, "NextUpMinute", 0);
  TimeReachError = WaitOrDefault(f.ReadInteger(s, "TimeReachError", 0), kDefaultTimeReachError);
  TimeUpDateError = WaitOrDefault(f.ReadInteger(s, "TimeUpDateError", 0), kDefaultTimeUpDateError);
  SetQuantityAttempt(f.ReadInteger(s, "QuantityAttempt", kDefaultQuantityAttempt));
  PathBaza = f.ReadString(s, "PathBaza", "");
  PathLib = f.ReadString(s, "PathLib", "");
}

}  // namespace pollkeeper
