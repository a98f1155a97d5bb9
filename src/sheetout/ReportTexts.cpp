/*
 * Wording shared by the daily and hourly reports: column heads, labels of the reading rows and
 * pieces of the footer lines. Each text has three language variants in the same order, and the
 * footer pieces are joined with values by the report code, so their spaces are part of the layout.
 */
#include "sheetout/ReportTexts.h"

namespace sheetout::txt {

// Same order as the cells of a day or hour row: date, the six cells of CounterCells, pressure,
// temperature.
const Triple kCounterHead1[9] = {
    {"Date", "Дата", "Дата"},
    {"Vw,m3", "Vw,м3", "Vw,м3"},
    {"Vw+V(Qmin)", "Vw+V(Qmin)", "Vw+V(Qmin)"},
    {"Vw+V(Qmin)", "Vw+V(Qmin)", "Vw+V(Qmin)"},
    {"Vc, m3", "Vc, м3", "Vc, м3"},
    {"Aw+V(Qmin)", "Aw+V(Qmin)", "Aw+V(Qmin)"},
    {"Aс, m3", "Aс, м3", "Aс, м3"},
    {"P, MPa", "P, МПа", "P, МПа"},
    {"T, `C", "T, `C", "T, `C"},
};
// Paired by index with kCounterHead1; entry 3 marks the volume without alarms.
const Triple kCounterHead2[9] = {
    {"Time", "Время", "Час"},
    {"count.", "счет. газа", "л. газу"},
    {"m3 all", "м3 всего", "м3 всього"},
    {"м3 no err.", "м3 без аварии", "м3 без аварій"},
    {"при ст.ус.", "при ст.ус.", "при ст.ус."},
    {"m3 in error", "м3 аварийн.", "м3 аварійн."},
    {"in error", "при аварии", "при аварії"},
    {"", "", ""},
    {"", "", ""},
};
const Triple kViewOnBegin = {"view on begin", "пок. на начало", "пок. на початок"};
const Triple kViewOnEnd = {"view on end", "пок. на конец", "пок. на кінець"};
// Ends in "= " because the sum of Vc and Ac is appended directly.
const Triple kVolumeOnQmin = {
    "* V(Qmin) - volume on Qmin.       Vc,m3 + Ac,m3 = ",
    "* V(Qmin) - объем досчитанный до Qmin.        Сумма объемов прив. к ст. усл. Vc,м3 + Ac,м3 = ",
    "* V(Qmin) -об єм розрахованний до Qmin.     Vc,м3 + Ac,м3 = "};
const Triple kPBelowPmin = {"[P < Pmin] ", "[P < Pmin] ", "[P < Pmin] "};
// The leading space parts it from the m3 that ends the Pmin volume before it.
const Triple kPAbovePmax = {" [P > Pmax] ", " [P > Pmax] ", " [P > Pmax] "};
const Triple kTBelowTmin = {"[T < Tmin] ", "[T < Tmin] ", "[T < Tmin] "};
const Triple kTAboveTmax = {" [T > Tmax] ", " [T > Tmax] ", " [T > Tmax] "};
const Triple kAw = {" Aw = ", " Aw = ", " Aw = "};
const Triple kM3 = {"m3", "м3", "м3"};

}  // namespace sheetout::txt
