// A module folder of a 0B01 corrector holding the years up to 2021 at
// contract hour 8, for the benchmarks that compare a month's cost on a
// one-year and a ten-year table: the hour before the first year, then every
// hour; a Day and a DayErr record for every day, a Month record for every
// month.
#pragma once
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "components/DateTimeQZ.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "registry/R80M_DataModule.h"

namespace bench {

// Device seconds of a date and hour.
inline uint32_t At(int year, int month, int day, int hour) {
  SDeviceDateTime dt{uint8_t(day), uint8_t(month), uint8_t(year - 2000), uint8_t(hour), 0, 0};
  uint32_t s = 0;
  TDateTimeQZ().DateTimeToSec(&dt, &s);
  return s;
}

struct TYearTables0B01 {
  int firstYear = 0;
  QTemporaryDir dir;
  std::string folder;
  std::unique_ptr<TR80M_DataModule> record;
};

// `libFolder` is where the record's libraries are loaded from ("" for none).
inline std::unique_ptr<TYearTables0B01> MakeYearTables0B01(int years, uint32_t serial,
                                                            const std::string& libFolder = "") {
  using ArchiveTables0B01::TTable0B01;
  auto t = std::make_unique<TYearTables0B01>();
  t->folder = t->dir.path().toStdString() + "/#1";
  fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(serial)}});
  fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "Module", {{"ModuleNumber", "0"}, {"ModuleType", "0"}});
  t->firstYear = 2022 - years;
  const uint32_t start = At(2022 - years, 1, 1, 8);
  const uint32_t dayCount = (At(2022, 1, 1, 8) - start) / 86400;
  std::vector<fixtures::Row> hours, days, dayErrs, months;
  for (uint32_t h = 0; h <= dayCount * 24; ++h) {
    STEMPHoureInFlash_K47v4xx r = fixtures::HourRecord(start + h * 3600, 100000 + 17 * h);
    hours.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Hour, h + 1, reinterpret_cast<uint8_t*>(&r), 0));
  }
  for (uint32_t d = 0; d <= dayCount; ++d) {
    STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(start + d * 86400, 100000 + 408 * d);
    days.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, d + 1, reinterpret_cast<uint8_t*>(&r), 0));
    STEMPDayERRORSInFlash_K47v4xx e{};
    e.Date = start + d * 86400;
    dayErrs.push_back(
        ArchiveTables0B01::BuildLogRow(k47v4::LogKind::DayErr, d + 1, reinterpret_cast<uint8_t*>(&e), 0));
  }
  for (int m = 0; m <= years * 12; ++m) {
    const int year = 2022 - years + m / 12, month = 1 + m % 12;
    STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(At(year, month, 1, 8), 100000 + 12400 * uint32_t(m));
    months.push_back(
        ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Month, uint32_t(m) + 1, reinterpret_cast<uint8_t*>(&r), 0));
  }
  SCurrentData block{};
  reinterpret_cast<uint8_t*>(&block)[k47v4::cd::ContractHour] = 8;
  if (!fixtures::AppendRows(t->folder, serial, TTable0B01::Current, {ArchiveTables0B01::BuildCurrentRow(start, block)}) ||
      !fixtures::AppendRows(t->folder, serial, TTable0B01::Hour, hours) ||
      !fixtures::AppendRows(t->folder, serial, TTable0B01::Day, days) ||
      !fixtures::AppendRows(t->folder, serial, TTable0B01::DayErr, dayErrs) ||
      !fixtures::AppendRows(t->folder, serial, TTable0B01::Month, months))
    std::abort();
  t->record = std::make_unique<TR80M_DataModule>(t->dir.path().toStdString(), t->folder, libFolder, nullptr, 0);
  return t;
}

}  // namespace bench
