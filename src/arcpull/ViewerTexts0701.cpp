/*
 * Supplies the viewer's wording in English, Russian and Ukrainian from two sources.
 * ViewerCatalogueText answers for texts known by a catalogue number: for English it looks in a
 * built-in map first and turns to the catalogue for what the map lacks, while other languages go
 * to the catalogue directly. ViewerText answers for texts known by a TViewerText value, from a
 * table holding the three wordings side by side. Both tables are static and only read, so the
 * functions keep no state between calls.
 */
#include "arcpull/ViewerTexts0701.h"

#include <map>

#include "registry/Langvige.h"

namespace arcpull {

namespace {

// English captions of the catalogue texts the viewer and its chart show
// whose English catalogue text is a key word, worded as the Russian ones.
const std::map<int, const char*>& EnglishCaptions() {
  // The keys are catalogue text numbers and stand in groups by grid or window, not in numeric
  // order. A number can be held once: of a repeated key the map keeps a single entry without any
  // error.
  static const std::map<int, const char*> captions = {
      // tabs
      {33, "Current values archive"},
      {34, "Daily archive"},
      {35, "Hourly archive"},
      {36, "Alarm archive"},
      {37, "Edit archive"},
      {38, "User archive"},
      // hourly grid
      {41, "Date"},
      {42, "Vw, m3"},
      {43, "Vw+V(Qmin)"},
      {44, "Vc, m3"},
      {45, "Aw, m3"},
      {46, "Ac, m3"},
      {47, "P, MPa"},
      {48, "K compr."},
      {302, "T, `C"},
      // daily grid
      {49, "Date"},
      {50, "Vw,m3 counter"},
      {51, "Vw,m3"},
      {52, "Vw+V(Qmin),m3"},
      {53, "Vc,m3"},
      {54, "Aw,m3"},
      {55, "Ac,m3"},
      {56, "P, MPa"},
      {305, "T, `C"},
      {57, "Error P"},
      {58, "Error T"},
      {59, "Error Qw>Qmax"},
      {60, "Qw < Qmin"},
      {61, "Operator"},
      {62, "Admin"},
      // edit grid
      {63, "Edit date"},
      {64, "New value"},
      {65, "Old value"},
      {66, "Message"},
      // alarm grid
      {116, "Event date"},
      {117, "Value"},
      {118, "Message"},
      {275, "Vw, m3"},
      {276, "Vc, m3"},
      {277, "Interval"},
      // user grid
      {278, "Record date"},
      {279, "Vw, m3"},
      {280, "Vc, m3"},
      {281, "P, MPa"},
      {308, "T, `C"},
      // the current-values sheet
      {69, "Working time"},
      {70, "Display working time"},
      {71, "Accumulated working volume"},
      {72, "Accumulated total volume"},
      {73, "Accumulated standard volume"},
      {74, "Accumulated alarm volume (working)"},
      {75, "Accumulated alarm volume (standard cond.)"},
      {76, "Working temperature"},
      {77, "Working pressure"},
      {78, "Alarm temperature"},
      {79, "Alarm pressure"},
      {80, "Working flow, m3/h"},
      {81, "Nitrogen Xa ( N2 ), %"},
      {82, "Carbon dioxide Xy ( CO2 ), %"},
      {83, "Density, kg/m3 "},
      {84, "Correction factor"},
      {85, "Pulse value"},
      {86, "Flow limit. Qmin, m3/h"},
      {87, "Flow limit. Qmax, m3/h"},
      {88, "Pressure limit. Pmin, MPa"},
      {89, "Pressure limit. Pmax, MPa"},
      {90, "Temperature limit. Tmin, K"},
      {91, "Temperature limit. Tmax, K"},
      {92, "Temperature sensor factor. K1"},
      {93, "Temperature sensor factor. K2"},
      {94, "Pressure sensor factor. A"},
      {95, "Pressure sensor factor. B"},
      {96, "Pressure sensor factor. C"},
      {97, "Corrector state"},
      {98, "Edits by 'Operator'"},
      {99, "Edits by 'Administrator'"},
      {100, "Compressibility factor K"},
      {101, "Compressibility factor Zc"},
      {102, "Date of the deferred gas composition"},
      {103, "Deferred entry: nitrogen Xa ( N2 ), %"},
      {104, "Deferred entry: carbon dioxide Xy ( CO2 ), %"},
      {105, "Deferred entry: density, kg/m3"},
      {106, "User archive interval, min."},
      {107, "Network address"},
      {108, "Measuring cycle, sec."},
      {109, "Calculation method"},
      {110, "Contract hour"},
      {111, "Alarm working time"},
      {112, "Pressure alarm time"},
      {113, "Temperature alarm time"},
      {114, "Working time at Q > Qmax"},
      {115, "Working time at Q < Qmin"},
      {272, "PC date"},
      {273, "Parameter"},
      {317, "Current values protocol"},
      // commands and charts
      {340, "Print"},
      {341, " main"},
      {342, " additional"},
      // the chart's device line
      {290, "Gas corrector №0"},
      {291, "Pressure sensor №0"},
      {292, "Pmax = "},
      {330, "Hourly charts"},
      {331, "Daily charts"},
      {332, "User charts"},
  };
  return captions;
}

// The pointers refer to string literals, so nothing here is freed.
struct TTriple {
  const char* English;
  const char* Russian;
  const char* Ukrainian;
};

// The triples have to stand in the same order as the values of TViewerText, since the value is the
// index and is not range-checked. A new text needs its enum value and its triple at the same
// place; inserting just one shifts the texts after it.
const TTriple& TripleOf(TViewerText text) {
  static const TTriple triples[] = {
      {"Start", "Начало", "Початок"},
      {"End", "Окончание", "Кінець"},
      {"Accept new period", "Принять новый период", "Прийняти новий період"},
      {"Shift the calendar dates back by the chosen number of days",
       "Смещение дат календаря  Назад на выбранное кол. дней",
       "Зсув дат календаря назад на вибрану кількість днів"},
      {"Shift the calendar dates forward by the chosen number of days",
       "Смещение дат календаря  Вперед на выбранное кол. дней",
       "Зсув дат календаря вперед на вибрану кількість днів"},
      {"Print", "Печать", "Друк"},
      {"Print add. info", "Печать доп. инф.", "Друк дод. інф."},
      {"Export", "Экспорт", "Експорт"},
      {"Chart", "График", "Графік"},
      {"Save", "Записать", "Записати"},
      {"Font", "Шрифт", "Шрифт"},
      {"Total:", "Итого:", "Всього:"},
  };
  return triples[static_cast<int>(text)];
}

}  // namespace

// An empty string stands for nothing to show: no catalogue was given, or GetMes raised EListError
// for the number. Other exceptions reach the caller. With language 0, number 41 gives "Date" from
// the map without asking GetMes, while number 1, which the map lacks, goes on to it.
std::string ViewerCatalogueText(const TLangvige* catalogue, int index) {
  if (!catalogue) return {};
  if (catalogue->GetLanguage() == 0) {
    const auto& captions = EnglishCaptions();
    if (auto it = captions.find(index); it != captions.end()) return it->second;
  }
  try {
    // The number is narrowed to 16 bits here, so index has to fit in that range.
    return catalogue->GetMes(static_cast<int16_t>(index));
  } catch (const EListError&) {
    return {};
  }
}

// Needs no catalogue and cannot come back empty: 1 is Russian, 2 Ukrainian, and any other number
// falls to English.
std::string ViewerText(TViewerText text, int language) {
  const TTriple& t = TripleOf(text);
  return language == 1 ? t.Russian : language == 2 ? t.Ukrainian : t.English;
}

}  // namespace arcpull
