// The two column-head rows of each layout, in the three languages.
#include "basebrowse/preview/TFPreView0B01.h"
#include "registry/LangText.h"

namespace {

using Triple = const char* const[3];

// First goes to ColumnHead1 and Second to ColumnHead2. The three texts of a triple are English,
// Russian and Ukrainian, in the order LangText is given them.
struct THead {
  Triple First;
  Triple Second;
};

// A heading that reads alike in the three languages still needs three entries, because LangText
// takes a full triple.
#define SAME(text) {text, text, text}

const THead kDate = {{"Date", "Дата", "Дата"}, {"Time", "Время", "Час"}};
const THead kVw = {{"Vw,m3", "Vw,м3", "Vw,м3"}, {"count.", "счет. газа", "л. газу"}};

// Date, the five volumes, pressure and temperature: the hourly, daily and
// monthly reports' first eight columns.
const THead kCounters[8] = {
    kDate,
    kVw,
    {SAME("Vw+V(Qmin)"), {"m3 all", "м3 всего", "м3 всього"}},
    {{"Vc, m3", "Vc, м3", "Vc, м3"}, SAME("при ст.ус.")},
    {SAME("Aw+V(Qmin)"), {"m3 in error", "м3 аварийн.", "м3 аварійн."}},
    {{"Aс, m3", "Aс, м3", "Aс, м3"}, {"in error", "при аварии", "при аварії"}},
    {{"P, MPa", "P, МПа", "P, МПа"}, SAME("")},
    {SAME("T, `C"), SAME("")},
};
// These two follow the eight of kCounters, which makes the ten columns of the hourly layout.
const THead kHourTail[2] = {
    {SAME("K"), {"    ", "сжим", "стиск"}},
    {{"Status", "Статус", "Статус"}, SAME("")},
};
// Date and Vw are repeated so that a continuation row can be matched to its row in the main
// report. The other six head the grid columns from 8 on, as AppendRowToDetails places them.
const THead kContinuation[8] = {
    kDate,
    kVw,
    {{"Error ", "Авария ", "Аварія "}, SAME("Pmin,Pmax")},
    {{"Error ", "Авария ", "Аварія "}, SAME("Tmin,Tmax")},
    {{"Error", "Авария", "Аварія"}, SAME("Qw>Qmax")},
    {SAME(" "), SAME("Qw<Qmin")},
    {{"Count edit", "Кол. ред.", "Кіл. ред."}, {"Operator", "Оператор", "Оператор"}},
    {{"Кол. ред.", "Кол. ред.", "Кіл. ред."}, {"Admin", "Админ.", "Адмін."}},
};
// The order is that of the value columns behind the date: five volumes, then four durations.
// VQPrSDayBeforDetail and DayTotals rely on the same split, so a field moved here must move there
// too.
const char* const kUserFields[9] = {"MesVolQmax", "VolPmax",  "VolTmin",  "VolTmax", "VolPmin",
                                    "TimeTmax",   "TimeTmin", "TimePmax", "TimePmin"};
const THead kMessage = {{"Сообщение", "Сообщение", "Повідомлення"}, SAME("")};
const THead kError[5] = {
    kDate, kMessage, {{"Volume", "Значение", "Значення"}, SAME("")}, kVw,
    {{"Interval", "Интервал", "Інтервал"}, SAME("")},
};
const THead kEdit[4] = {
    kDate,
    kMessage,
    {{"Новое значение", "Новое значение", "Нове значення"}, SAME("")},
    {{"Старое значение", "Старое значение", "Старе значення"}, SAME("")},
};
const THead kCurrent[5] = {
    {{"Date PC", "Дата PC", "Дата PC"}, {"Time PC", "Время PC", "Час PC"}},
    kDate,
    {SAME("QA"), {"m3/h", "м3/ч", "м3/г"}},
    {SAME("UA"), {"m3", "м3", "м3"}},
    {{"Stop", "Время", "Час"}, {"time", "остановки", " зупинки"}},
};

#undef SAME

// The table arrives as a bare pointer, so count must not exceed its length. Both rows grow
// together, which keeps the two lines of a heading over the same column.
void Put(printsvc::TVQPrS& l, const THead* heads, int count) {
  for (int c = 0; c < count; ++c) {
    l.ColumnHead1.push_back(LangText(heads[c].First));
    l.ColumnHead2.push_back(LangText(heads[c].Second));
  }
}

}  // namespace

// FillSections calls this for every page it prepares, so both rows are emptied first; otherwise a
// second page would carry its headings twice.
void TFPreView0B01::ColumnHeads() {
  printsvc::TVQPrS& l = *ActiveLayout;
  l.ColumnHead1.clear();
  l.ColumnHead2.clear();
  switch (ReportType) {
    case rtHour:
      Put(l, kCounters, 8);
      Put(l, kHourTail, 2);
      break;
    case rtDay:
    case rtMonth:
      Put(l, kCounters, 8);
      break;
    case rtDay1:
    case rtMonth1:
      Put(l, kContinuation, 8);
      break;
    case rtUser:
      Put(l, &kDate, 1);
      for (const char* field : kUserFields) {
        // The field name stands on both rows, untranslated.
        l.ColumnHead1.push_back(field);
        l.ColumnHead2.push_back(field);
      }
      break;
    case rtError:
      Put(l, kError, 5);
      l.SetAlignDetailColumn(1, printsvc::vqAlign_Left);  // messages read from the left
      break;
    case rtEdit:
      Put(l, kEdit, 4);
      l.SetAlignDetailColumn(1, printsvc::vqAlign_Left);
      break;
    case rtCurrent:
      Put(l, kCurrent, 5);
      l.SetAlignDetailColumn(1, printsvc::vqAlign_Center);
      break;
    default:
      break;
  }
}
