/*
 * Turns device log records and current-data blocks into fixed-width table rows. The field lists
 * define each layout: the creation text, row size and field offsets are derived from them, while
 * the row builders copy to fixed offsets that must agree with those widths. A log row starts with
 * its running number, which is read back to find where the next update continues.
 */
#include "devfeed/ArchiveTables0B01.h"

#include <cstring>
#include <stdexcept>

namespace ArchiveTables0B01 {

namespace {

using k47v4::LogKind;

// Changing a width changes RecordSize, and OpenTable then refuses tables stored with the old
// layout.
const std::vector<TFieldDef> kCurrent = {{"DateTimePC", 20}, {"CurrentData", 1700}};
const std::vector<TFieldDef> kHour = {
    {"NumberRecord", 4}, {"Date", 4},      {"Vk_Global", 4}, {"Vw_Global", 4},
    {"Vc_Global", 4},    {"Aw_Period", 4}, {"Ac_Period", 4}, {"PT", 4},
    {"K", 4},            {"CRC", 2}};
const std::vector<TFieldDef> kDay = {
    {"NumberRecord", 4}, {"Date", 4},   {"Vk_Global", 4}, {"Vw_Global", 4}, {"Vc_Global", 4},
    {"Aw_Period", 4},    {"Ac_Period", 4}, {"PT", 4},     {"Perror", 4},    {"Terror", 4},
    {"Qerror", 4},       {"Qmin", 4},   {"Operator", 1},  {"Admin", 1},     {"CRC", 2}};
const std::vector<TFieldDef> kDayErr = {
    {"NumberRecord", 4}, {"Date", 4},     {"VolQmax", 4},  {"VolPmax", 4},
    {"VolTmin", 4},      {"VolTmax", 4},  {"VolPmin", 4},  {"TimeTmax", 4},
    {"TimeTmin", 4},     {"TimePmax", 4}, {"TimePmin", 4}};
const std::vector<TFieldDef> kError = {{"NumberRecord", 4}, {"DATE", 4}, {"DataError", 4},
                                       {"CodeError", 1},    {"FreeByte", 1}, {"Vw", 4},
                                       {"TimeError", 4}};
const std::vector<TFieldDef> kEdit = {{"NumberRecord", 4}, {"DATE", 4},     {"DataNew", 4},
                                      {"DataOld", 4},      {"CodeEdit", 1}, {"FreeByte", 1},
                                      {"CRC", 2}};

// Lowest byte first whatever the host's byte order; GetU32 reads it back the same way.
void PutU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

const char* TableName(TTable0B01 table) {
  switch (table) {
    case TTable0B01::Current: return "Current";
    case TTable0B01::Hour: return "Hour";
    case TTable0B01::Day: return "Day";
    case TTable0B01::Month: return "Month";
    case TTable0B01::DayErr: return "DayErr";
    case TTable0B01::Error: return "Error";
    case TTable0B01::Edit: return "Edit";
  }
  return "";
}

const std::vector<TFieldDef>& Fields(TTable0B01 table) {
  switch (table) {
    case TTable0B01::Current: return kCurrent;
    case TTable0B01::Hour: return kHour;
    case TTable0B01::Day:
    case TTable0B01::Month: return kDay;
    case TTable0B01::DayErr: return kDayErr;
    case TTable0B01::Error: return kError;
    case TTable0B01::Edit: return kEdit;
  }
  return kCurrent;
}

std::string FieldList(TTable0B01 table) {
  std::string list;
  const auto& fields = Fields(table);
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string name = fields[i].name;
    // These two get "false" as their visible flag, so the Hour list begins
    // NumberRecord,C,4,0,false,Date,C,4,0,true.
    const bool hidden = name == "NumberRecord" || name == "CRC";
    if (i) list += ',';
    list += name + ",C," + std::to_string(fields[i].width) + ",0," + (hidden ? "false" : "true");
  }
  if (table == TTable0B01::Current) list += ',';
  return list;
}

size_t RecordSize(TTable0B01 table) {
  size_t size = 0;
  for (const auto& f : Fields(table)) size += size_t(f.width);
  return size;
}

// Running sum of the widths before each field; for Error it gives 0, 4, 8, 12, 13, 14, 18.
std::vector<size_t> FieldOffsets(TTable0B01 table) {
  std::vector<size_t> offsets;
  size_t at = 0;
  for (const auto& f : Fields(table)) {
    offsets.push_back(at);
    at += size_t(f.width);
  }
  return offsets;
}

TTable0B01 TableOf(LogKind kind) {
  switch (kind) {
    case LogKind::Hour: return TTable0B01::Hour;
    case LogKind::Day: return TTable0B01::Day;
    case LogKind::Month: return TTable0B01::Month;
    case LogKind::DayErr: return TTable0B01::DayErr;
    case LogKind::Error: return TTable0B01::Error;
    case LogKind::Edit: return TTable0B01::Edit;
  }
  // Throws rather than falling back to some table, so BuildLogRow stops before it has made a row.
  throw std::invalid_argument("unknown log kind");
}

std::vector<uint8_t> BuildLogRow(LogKind kind, uint32_t number, const uint8_t* record,
                                 int module) {
  const TTable0B01 table = TableOf(kind);
  std::vector<uint8_t> row(RecordSize(table), 0);
  PutU32(row.data(), number);
  // Any value other than 1 is taken as module 0.
  const size_t m = module == 1 ? 1 : 0;
  switch (kind) {
    case LogKind::Hour: {
      // Device time, then the module's 30 bytes.
      std::memcpy(row.data() + 4, record, 4);
      // Module 1's part starts at record byte 34. The 8 bytes before it in the row plus these 30
      // fill the 38-byte Hour row exactly.
      std::memcpy(row.data() + 8, record + 4 + 30 * m, 30);
      break;
    }
    case LogKind::Day:
    case LogKind::Month: {
      std::memcpy(row.data() + 4, record, 4);
      // Module 1's part starts at record byte 48; 8 + 44 bytes fill the 52-byte row that Day and
      // Month share.
      std::memcpy(row.data() + 8, record + 4 + 44 * m, 44);
      break;
    }
    case LogKind::DayErr: {
      // Five volumes, then four 24-bit times widened to 32 bits.
      const uint8_t* part = record + 4 + 32 * m;
      std::memcpy(row.data() + 4, record, 4);
      std::memcpy(row.data() + 8, part, 20);
      // Each time moves from a 3-byte to a 4-byte step: the last goes from part byte 29 to row
      // byte 40. Its high byte, 43, is never written and relies on the row's zero fill.
      for (int t = 0; t < 4; ++t) std::memcpy(row.data() + 28 + 4 * t, part + 20 + 3 * t, 3);
      break;
    }
    case LogKind::Error:
    case LogKind::Edit:
      // The record brings its own date, so it follows the number directly. It must fit the rest of
      // the row: 18 bytes for Error, 16 for Edit.
      std::memcpy(row.data() + 4, record, k47v4::RecordSize(kind));
      break;
  }
  return row;
}

uint32_t RowNumber(const uint8_t* row) { return GetU32(row); }

// Takes the start of the block, not of the row; in a stored Current row that is byte 20.
uint32_t WorkingTime(const uint8_t* currentData) {
  return GetU32(currentData + k47v4::cd::WorkingTime);
}

std::vector<uint8_t> BuildCurrentRow(uint32_t pcSeconds, const SCurrentData& block) {
  // The zero fill supplies the 16 bytes after the clock and the tail behind the block.
  std::vector<uint8_t> row(kCurrentRowSize, 0);
  PutU32(row.data(), pcSeconds);
  std::memcpy(row.data() + kDateTimePCSize, &block, sizeof block);
  return row;
}

}  // namespace ArchiveTables0B01
