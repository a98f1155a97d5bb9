/*
 * Works out a print period by plain number arithmetic; QDate only supplies month lengths.
 */
#include "netdesk/PrintPeriod.h"

#include <QDate>

namespace netdesk {

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 31;
  return QDate(year, month, 1).daysInMonth();
}

int DaysLeftInMonth(const TYmd& picked) { return DaysInMonth(picked.Year, picked.Month) - picked.Day + 1; }

TPrintPeriod ComputePrintPeriod(const TYmd& picked, int periodKind, int spin, bool contractFromFirst) {
  TPrintPeriod p;
  if (periodKind == pkDays) {
    p.Start = picked;
    p.End = {picked.Year, picked.Month, picked.Day + spin};
    // Day overflow stops at the next month's first: 30 January with spin 2 gives day 32, so 1
    // February.
    if (p.End.Day > DaysInMonth(picked.Year, picked.Month)) p.End = {picked.Year, picked.Month + 1, 1};
  } else {
    const int day = contractFromFirst ? 1 : picked.Day;
    p.Start = {picked.Year, spin, day};
    p.End = {picked.Year, spin + 1, day};
  }
  // A period in December gives month 13, which becomes January of the next year.
  if (p.End.Month > 12) p.End = {p.End.Year + 1, 1, p.End.Day};
  return p;
}

}  // namespace netdesk
