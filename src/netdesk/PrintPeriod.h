#pragma once
// The period rule of the print dialogs: from the picked date, the period
// kind and the spin value to the first day and the day after the period.
// Dates are kept as plain year/month/day numbers: a contract month can name
// a day its month does not have, and the printing libraries take the numbers
// as they are.
namespace netdesk {

struct TYmd {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  bool operator==(const TYmd&) const = default;
};

struct TPrintPeriod {
  TYmd Start;
  TYmd End;  // the day after the period
};

enum TPeriodKind : int { pkContractMonth = 0, pkDays = 1 };

int DaysInMonth(int year, int month);

// picked: the picker's date; spin: the spin value (a month for a contract
// month, a number of days otherwise). contractFromFirst: the group report's
// contract month runs from the first of month spin to the first of the next.
TPrintPeriod ComputePrintPeriod(const TYmd& picked, int periodKind, int spin, bool contractFromFirst);

// Upper spin limit for a number of days from the picked day to the end of
// its month (the picked day counts).
int DaysLeftInMonth(const TYmd& picked);

}  // namespace netdesk
