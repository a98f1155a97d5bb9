#pragma once
// Three-language texts (English, Russian, Ukrainian) that the hourly and the
// daily report both print: the counter column heads, the reading and total
// rows, and the alarm volume pieces of the footers.
#include "basebrowse/ReportTotalsTexts.h"

namespace sheetout::txt {

using Triple = const char* const[3];

// Heads of columns 0 to 8: date, the five counters (Vw without alarms in
// column 3), pressure and temperature.
extern const Triple kCounterHead1[9];
extern const Triple kCounterHead2[9];
extern const Triple kViewOnBegin;
extern const Triple kViewOnEnd;
// The total of the report's period; of a page (a report of more pages than
// one: each page's own rows); of a contract day (the hourly report's pages).
// The viewer's preview names its sums by the same texts.
using basebrowse::totalstext::kSummAll;
using basebrowse::totalstext::kSummPage;
using basebrowse::totalstext::kSummDay;
extern const Triple kVolumeOnQmin;  // "* V(Qmin) - volume on Qmin. ... Vc,m3 + Ac,m3 = "
extern const Triple kPBelowPmin;    // "[P < Pmin] "
extern const Triple kPAbovePmax;    // " [P > Pmax] "
extern const Triple kTBelowTmin;    // "[T < Tmin] "
extern const Triple kTAboveTmax;    // " [T > Tmax] "
extern const Triple kAw;            // " Aw = "
extern const Triple kM3;            // "m3"
// The placeholder of a value there is nothing to show for.
inline constexpr const char* kNA = "---";

}  // namespace sheetout::txt
