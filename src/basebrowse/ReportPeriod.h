#pragma once
// The period a printed report of a 0B01 module names in its head, and the
// head's period line, one text for the viewer's page reports, sheetout's
// reports and the group report.
//
// A page report covers the periods its rows close: it begins where its
// first row's period begins and ends where its last row's period closes.
// Each row's period is taken from its record's key (PeriodRecords.h), never
// from its date: a record a reset clock logged is dated in 2000, and its key
// is the close of the period it counts in, so a report whose first or last
// row is such a record still names real moments.
#include <cstdint>
#include <string>

class TDateTimeQZ;

namespace basebrowse {

// What a report's rows close: hours, days (contract days, the user
// archive's days), contract months, or single moments (the logs).
enum class TPeriodKind { Hours, Days, Months, Moments };

// Seconds since 2000.
struct TReportPeriod {
  int64_t Begin = 0;
  int64_t End = 0;
};

// The period of rows whose first and last records have the keys given.
// A Month record closes the month that began a calendar month before; a
// reset clock's Month record, whose key the viewer's search takes a day
// past the record before it (and on by the whole days the clock ran),
// closes the first month that ends after that record: its close is the
// first 1st of a month at the key's time of day past one day before the key.
TReportPeriod ReportPeriodOfRows(TPeriodKind kind, int64_t firstKey, int64_t lastKey);

// A moment of the period line: "dd.mm.yy hh:mm:ss" with the process's
// separators, as `clock` writes a date-time with seconds.
std::string PeriodMomentText(int64_t seconds, const TDateTimeQZ& clock);

// The version every 0B01 report prints in its period line.
inline constexpr const char* kReportVersion = "Ver.№7.021.004";

// "Vision PO print reports <version> / Print with <begin>  on  <end>
// Created: <created>" in `language` (0 English, 1 Russian, 2 Ukrainian; another
// language's texts are empty).
std::string PeriodLineText(const std::string& begin, const std::string& end, const std::string& created,
                           int language);

}  // namespace basebrowse
