// The 4.xx configuration report written headless into a LinePane from block
// images built here: the English layout line by line, the differences of
// the Russian and Ukrainian layouts, and the faults the report must not
// repeat (a growing font, a divide by a zero factor, platform texts for
// non-numbers).
#include <limits>

#include "setupdesk/reports/ReportFixture.h"

namespace {

using namespace setupdesk;
using namespace setupdesk::reports;
using reporttest::Report;
using reporttest::k71;
using reporttest::k8;
using reporttest::kSep;

// The whole report is compared, so an added, dropped or moved line fails as surely as a changed
// value. The short form goes straight from the editions counts and one separator to the two
// representatives; the sections left out are checked in the next test.
TEST_F(Report, EnglishShortReportLineByLine) {
  in.shortReport = true;
  const std::vector<std::string> expected = {
      "        Corrector of gas K47. fact. num №04711",
      "        Identificator: 12 v.4.57 module 1",
      "        Enterprise  :  Gasworks",
      "        Address of installation :  Main street 1",
      "        fabr. number of pressure sensor  №0777",
      "        Diameter of pipeline DN50",
      "        CURRENT CONFIG",
      "        Gas meter :  G16",
      "        Q min   = 2.50 m3/h",
      "        Q max   = 2.5 m3/h",
      "        Time out contact = 1365 Hz",
      "        Type of meter contact  = normally closed",
      "        Factor conversion  = 100.000 pulse / m3 (  Value of pulse  = 0.010000 m3 / pulse )",
      "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - ON.",
      "        P min   = 0.100 MPa",
      "        P max   = 1.200 MPa",
      "        T min   = 293.150 К / 20.000 `C",
      "        T max   = 313.150 К / 40.000 `C",
      "        Contract hour : 9",
      "        Method of calculation : GERG-91 mod. ",
      "        Density Ro                  = 0.68000 kg/m3",
      "        Nitrogen Xa ( N2 )          = 1.5000 %",
      "        Diocside Carbon Xy ( CO2 )  = 0.2500 %",
      "        Cycle of measurement  = 10 sec.",
      k71,
      "        PROTOCOL OF CURRENT VALUES",
      k71,
      "        Current Time           : 02/01/00 01:01:01",
      "        Working Time           : 1:02:05",
      "        Time of LCD operation  : 100:00:00",
      "        Time of emergency work : 0:01:00",
      kSep,
      "        Working volume (counter)         = 1234.6 m3",
      "        Total volume (counter + V(Qmin)) = 1300.0 m3",
      "        Converted volume                 = 2000.3 m3",
      "        Emergency working volume         = 1.0 m3",
      "        AEmergency converted volume      = 2.0 m3",
      kSep,
      "        Working flowrate    = 12.500 m3/h",
      "        Converted flowrate  = 25.000 m3/h",
      kSep,
      "        Working pressure      = 0.50000 MPa / 500.00 kPa",
      "        Working a temperature = 293.14999 К / 20.000 `C",  // the single nearest 293.15
      "        Current pressure      =  0.50000 МПа ( 500.00 kПа )",
      "        Current temperature   = 283.150 К ( 10.000 `C )",
      "        Factor to compressibility  = 0.998765",
      "        Factor to correction       = 2.000000",
      kSep,
      "        Number of 'Operator' Editions      = 3",
      "        Number of 'Administrator' Editions = 4",
      kSep,
      k8,
      "        Representative `Supplier`:  Ivanov",
      k8,
      k8,
      "        Representative `Consumer`:  Petrov",
  };
  ExpectLines(Run(0), expected);
  // Run hands back only the lines, so the writer is called directly here to get at its outcome.
  const ConfigReportOutcome done = ViewMemoEN(pane, in);
  EXPECT_EQ(done.qstop, 600u);
  EXPECT_EQ(done.module, 0);
}

TEST_F(Report, EnglishFullSectionsLineByLine) {
  auto& s = blocks.SetupRam;
  s.ModeWord = 0x0200;
  s.SetupWord2 = 0x02;
  // The moment 86400 counts seconds from 01/01/00 and so means 02/01/00 00:00:00, about an hour
  // before the corrector's own clock of 01:01:01 that day. The expected date line reads as not
  // given or executed, yet the three deferred values below are still printed.
  blocks.SetupRam.Limits[0].DeferredMoment = 86400;
  blocks.SetupRam.Limits[0].DeferredRo = 0.7f;
  blocks.SetupRam.Limits[0].DeferredXa = 2.0f;
  blocks.SetupRam.Limits[0].DeferredXy = 0.5f;
  auto& e = blocks.Edits;
  // An edit record holds its moment, two values, a code and a filler. Density and the two gas
  // contents travel as the bit patterns of singles, hence the bit_cast; a plain conversion would
  // turn 0.68 into 0. The first value is printed after the equals sign and the second in brackets.
  e[0] = {86400, std::bit_cast<uint32_t>(0.68f), std::bit_cast<uint32_t>(0.7f), 29, {}};
  // A moment of 0 prints as dashes, but the two values beside it are still shown.
  e[1] = {0, std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(2.0f), 27, {}};
  e[2] = {86400, std::bit_cast<uint32_t>(0.25f), std::bit_cast<uint32_t>(0.5f), 28, {}};
  // Slot 3 holds the operator's last edit (flash 3044), slot 4 the
  // administrator's (flash 3028), as the read stores them.
  e[3] = {86400 + 120, 9, 8, 25, {}};       // operator
  // The code decides how the two values are read. Under code 17 they are thousandths of m3/h, so
  // 2500 and 1500 print as 2.50 ( 1.50 ), while the operator's code 25 prints 9 and 8 as plain
  // hours. The 60 seconds past 86400 give the time 00:01:00.
  e[4] = {86400 + 60, 2500, 1500, 17, {}};  // administrator
  blocks.EventDates.FlowBelowQmin = 86400;
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, printed as 1:02:05 beside the date. Bit 0x80
  // below puts the '!' on this line; the other events stay at dashes and 0:00:00 with no mark.
  blocks.CurrentRam.Totals[0].TimeBelowQmin = 3725;
  blocks.CurrentRam.Totals[0].AlarmBitsB = 0x80;
  const auto lines = Run(0);
  // Adding 2 steps over the 'Administrator' line and the separator after it. The 5 taken off the
  // end below are the closing lines: a blank line, the supplier, two blank lines and the consumer.
  // What is left is just what the short report omits.
  const size_t from = IndexOf(lines, "        Number of 'Administrator' Editions") + 2;
  const std::vector<std::string> full(lines.begin() + long(from), lines.end() - 5);
  const std::vector<std::string> expected = {
      "        Date remitted input : no given / is executed ",
      "        Remitted entering: Density    =  0.70000 кг/м3",
      "        Remitted entering: Xa ( N2 )  = 2.0000 %",
      "        Remitted entering: Xy ( CO2 ) = 0.5000 %",
      kSep,
      "        KP = 0.998000",
      "        KT = 1.375000",
      kSep,
      "         Mode switched Research Building installation, conversion of volume 1 sec.",
      "        Mode: At the emergency to use a last working value before the damage - ON.",
      "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - OFF.",
      "        Mode: pressure Constant исп. at emergency, Ра    = 0.10132 MPa (  101.32 kPa ) - OFF.",
      "        Mode: temperature Constant  at emergency, Ta = 293.15 К ( 20.00 `C ) - OFF.",
      "        Automatic transition on year term  : --/--/-- --:--:--",
      "        Automatic transition for winter period  : --/--/-- --:--:--",
      kSep,
      "        Date of editings and values of composition of gas",
      "        Ro: 02/01/00 00:00:00 = 0.68000 ( 0.70000 ) kg/m3",
      "        Xa: --/--/-- --:--:-- = 1.5000 ( 2.0000 ) %",
      "        Xy: 02/01/00 00:00:00 = 0.2500 ( 0.5000 ) %",
      kSep,
      "            User: 02/01/00 00:02:00 Contract hour is Installed  = 9 ( 8 )",
      "          Admin.: 02/01/00 00:01:00 It Is Installed Qmin, m3/h  = 2.50 ( 1.50 )",
      "        Add options:",
      "        Mode: Operating range of temperatures of method of calculation 250...340К - ON.",
      "        Mode: Operating range of pressures of method of calculation = 0.1...12МПа - ON",
      "        Mode: Checking 45 day of archive of emergencies - ON",
      "       ---- Date of fixed reporting ( symbol '!' - swept away active event at the time of reading ):",
      "             Working consuption less Qmin: 02/01/00 00:00:00 - 1:02:05  !",
      "             Working consuption more Qmax: --/--/-- --:--:-- - 0:00:00",
      "           Working pressure less Pmin:--/--/-- --:--:-- - 0:00:00",
      "           Working pressure more Pmax: --/--/-- --:--:-- - 0:00:00",
      "        Working temperature less Tmin: --/--/-- --:--:-- - 0:00:00",
      "        Working temperature more Tmax: --/--/-- --:--:-- - 0:00:00",
      "                Mistake of sensor of pressure: --/--/-- --:--:-- - 0:00:00",
      "             Mistake of sensor of temperature: --/--/-- --:--:-- - 0:00:00",
      "              Low voltage of battery: --/--/-- --:--:--",
      kSep,
  };
  ExpectLines(full, expected);
}

// The layouts differ in more than words. One stored Qmin prints with two decimals in English and
// Russian but with one in Ukrainian, the Russian limits put the second unit in brackets where the
// others use a slash or leave it out, and Ukrainian shows the contact protection twice.
TEST_F(Report, ValuesInEachLanguage) {
  const auto en = Run(0), ru = Run(1), ua = Run(2);
  EXPECT_TRUE(Has(en, "        Time out contact = 1365 Hz"));
  EXPECT_TRUE(Has(ru, "        Антидребезг контакта  = 1365 Гц"));
  EXPECT_TRUE(Has(ua, "        Захист контакту = 1365 Гц"));
  EXPECT_TRUE(Has(ua, "        Блокування деренчання контакту = 1365 Гц"));
  EXPECT_TRUE(Has(ru, "        Q min   = 2.50 м3/ч"));
  EXPECT_TRUE(Has(ua, "        Q min   = 2.5 м3/ч"));
  EXPECT_TRUE(Has(ua, "        Q max   = 2.5 м3/ч"));
  EXPECT_TRUE(Has(ru, "        T min   = 293.150 К ( 20.000 `C )"));
  EXPECT_TRUE(Has(ua, "        T min   = 293.150 К / 20.000 `C"));
  EXPECT_TRUE(Has(ru, "        P min   = 0.100 МПа ( 100.00 kПа )"));
  EXPECT_TRUE(Has(ua, "        P max   = 1.200 МПа"));
  EXPECT_TRUE(Has(ru, "        Время работы           : 1:02:05"));
  EXPECT_TRUE(Has(ua, "        Час роботи РКІ         : 100:00:00"));
  EXPECT_TRUE(Has(ru, "        Корректор газа K47. зав. номер №04711          протокол создан 05.03.2026 9:30:00"));
  EXPECT_TRUE(Has(ua, "        Корректор газу K47. фабр. номер №04711          протокол створений 05.03.2026 9:30:00"));
  EXPECT_TRUE(Has(ru, "        Коэффициент преобразования = 100.000 имп. / м3 ( Цена импульса = 0.010000 м3 / имп. )"));
  EXPECT_TRUE(Has(ru, "        Рабочая температура Tw ( исп. при расчете к ст. усл.  ) = 293.150 К ( 20.000 `C )"));

  // The frequency is derived from this divisor, so zero has no frequency to show. Looking for the
  // unit as well as for the old figure makes sure that no other number is printed in its place.
  blocks.SetupRam.Setup[0].AntiBounceDivisor = 0;
  for (int language : {0, 1, 2}) {
    const auto lines = Run(language);
    EXPECT_EQ(CountOf(lines, "1365"), 0u) << language;
    EXPECT_EQ(CountOf(lines, " Hz") + CountOf(lines, " Гц"), 0u) << language;
  }
  // 2550 thousandths as a long double lie a little below 2.55: rounded
  // once, to one decimal, 2.5 (to eight digits first, it was 2.6).
  blocks.SetupRam.Setup[0].Qmin = 2550;
  EXPECT_TRUE(Has(Run(2), "        Q min   = 2.5 м3/ч"));
  // One thousandth more puts the value above the half, so the same single rounding now goes up.
  blocks.SetupRam.Setup[0].Qmin = 2551;
  EXPECT_TRUE(Has(Run(2), "        Q min   = 2.6 м3/ч"));
}

TEST_F(Report, OrderOfTheRussianAndUkrainianSections) {
  const auto ru = Run(1);
  const std::vector<std::string> ruOrder = {
      "        Корректор газа", "        Исполнение : PT", "        Идентификатор: 12 v.4.57 модуль 1",
      "        Предприятие", "        Адрес установки", "        зав. номер датчика давления  №777",
      "        Диаметр трубопровода DN50", k71, "        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ", k71, "        Счетчик газа",
      "        Q min", "        Q max", "        Коэффициент преобразования", "        Тип контакта счетчика",
      "        Антидребезг контакта", "        Режим: Сообщения Q < Qmin", "        P min",
      "        Метод расчета : GERG-91 мод. ", "        Цикл измерения  = 10 сек.", k71,
      "        ПРОТОКОЛ ТЕКУЩИХ ЗНАЧЕНИЙ", k71, "        Текущее время"};
  // The next search starts just below the line last matched. That matters for the blank line k71,
  // which stands in the list four times: each entry must find a line of its own in the right
  // place. Lines that are not listed may lie in between.
  size_t at = 0;
  for (const std::string& prefix : ruOrder) {
    size_t i = at;
    while (i < ru.size() && ru[i].rfind(prefix, 0) != 0) ++i;
    // Running off the end means that the prefix is absent or stands above the previous match, so
    // the test stops here instead of searching on from a wrong place.
    ASSERT_LT(i, ru.size()) << "missing or out of order: " << prefix;
    at = i + 1;
  }
  const auto ua = Run(2);
  const size_t factor = IndexOf(ua, "        Коефіцієнт перетворення"), protect = IndexOf(ua, "        Захист контакту"),
               contact = IndexOf(ua, "        Тип контакту лічильника"),
               bounce = IndexOf(ua, "        Блокування деренчання"), heading = IndexOf(ua, "        ПРОТОКОЛ ПОТОЧНИХ");
  // Ukrainian shows the same frequency on two lines, one on each side of the contact type. Russian
  // has it once, after the contact type.
  EXPECT_LT(factor, protect);
  EXPECT_LT(protect, contact);
  EXPECT_LT(contact, bounce);
  EXPECT_EQ(ua[IndexOf(ua, "        Цикл вимір.") - 1], k71) << "a blank line before the cycle";
  EXPECT_EQ(ua[heading + 1].rfind("        Поточний час", 0), 0u) << "no blank line after the heading";
  // In Ukrainian the heading follows the diameter at once, whereas the Russian order above has a
  // blank line between the two.
  EXPECT_EQ(ua[IndexOf(ua, "        ПРОТОКОЛ КОНФІГУРУВАННЯ") - 1].rfind("        Діаметр", 0), 0u);
  EXPECT_EQ(IndexOf(ua, "        Исполнение"), std::string::npos);
}

TEST_F(Report, ShortReportGoesFromTheLastSeparatorToTheClosingLines) {
  in.shortReport = true;
  for (int language : {0, 1, 2}) {
    const auto lines = Run(language);
    const char* admin[] = {"        Number of 'Administrator' Editions", "        Количество редакций 'Администратора'",
                           "        Кількість редагувань 'Адміністратора'"};
    const size_t v25 = IndexOf(lines, admin[language]);
    // A missing line must stop the test here: npos is the largest size_t, so npos + 1 wraps to 0
    // and the checks below would read the top of the report.
    ASSERT_NE(v25, std::string::npos);
    EXPECT_EQ(lines[v25 + 1], kSep);
    EXPECT_EQ(lines[v25 + 2], k8);
    // There are v25 lines above the 'Administrator' line. That line, the separator and the five
    // closing lines make 7 more, so nothing else may follow.
    EXPECT_EQ(lines.size(), v25 + 7) << language;
  }
}

// Bad codes must give a text and not end the report. Method 7 becomes question marks in English
// and a word in Russian. The sensor code 9 has no Russian version name, yet English and Ukrainian
// still report the pressure sensor as not installed.
TEST_F(Report, SensorErrorsAndUnknownCodes) {
  // These two bits replace both current readings with an error text in English and Russian, though
  // the stored pressure is still there, as the Ukrainian line shows.
  blocks.CurrentRam.Totals[0].AlarmBitsA = 0x03;
  blocks.SetupRam.Limits[0].Method = 7;
  blocks.SetupRam.Limits[0].NoPressureSensor = 9;
  // Bits 0 and 3 are set together. The expected texts are an opened contact and the Q < Qmin
  // reporting OFF, against closed and ON in the short report above.
  blocks.CurrentRam.Totals[0].Flags = 0x09;
  const auto en = Run(0), ru = Run(1), ua = Run(2);
  EXPECT_TRUE(Has(en, "        Current pressure      =  error"));
  EXPECT_TRUE(Has(en, "        Current temperature   = error"));
  EXPECT_TRUE(Has(ru, "        Текущее давление         = ошибка измерения"));
  EXPECT_TRUE(Has(ru, "        Текущая  температура     = ошибка измерения"));
  EXPECT_TRUE(Has(ua, "        Поточний тиск        = 0.50000 МПа / 500.00 kПа")) << "no error variant";
  EXPECT_TRUE(Has(en, "        Method of calculation : ???????????"));
  EXPECT_TRUE(Has(ru, "        Метод расчета : Неизвестен!"));
  EXPECT_TRUE(Has(ru, "        Исполнение : ??????"));
  EXPECT_TRUE(Has(en, "        Sensor pressure not installed, used constant."));
  EXPECT_TRUE(Has(en, "        Type of meter contact  = normally opened"));
  EXPECT_TRUE(Has(en, "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - OFF."));
  EXPECT_TRUE(Has(ua, "        Датчик тиску не встановлений. Використ. константа"));
}

TEST_F(Report, StackOverflowOnlyInRussian) {
  in.identity.ConditionDevice = 0x40;
  const std::string line = "Зафиксировано переполнение Стека!!!!";
  const auto ru = Run(1);
  ASSERT_TRUE(Has(ru, line));
  // The warning comes directly after the address. Unlike the report's usual lines it has no eight
  // leading blanks, so the search text must not have them either.
  EXPECT_EQ(ru[IndexOf(ru, line) - 1].rfind("        Адрес установки", 0), 0u);
  EXPECT_FALSE(Has(Run(0), line));
  EXPECT_FALSE(Has(Run(2), line));
  // 0xBF is every bit except 0x40, so this shows that no other bit of the byte brings up the
  // warning.
  in.identity.ConditionDevice = 0xBF;
  EXPECT_FALSE(Has(Run(1), line));
}

// Two modules are in play: the selected one, with index 1, supplies the printed factor and pulse
// value, while the counter module, with index 0, supplies the contact type and, in English and
// Ukrainian, decides whether a factor counts as set. Mixing up the two indexes would go unnoticed
// in the tests that use module 0 alone.
TEST_F(Report, SecondModuleUsesTheCounterModuleForTheFactorAndContactTests) {
  in.selectedModule = 1;
  in.moduleRead = 1;
  auto& s1 = blocks.SetupRam.Setup[1];
  s1.PulsesPerM3 = 50.0f;
  // The value of a pulse is kept in thousandths of m3, so 20 prints as 0.020000.
  s1.M3PerPulse1000 = 20;
  blocks.CurrentRam.Totals[0].Flags = 0x01;  // the counter module's contact
  // The selected module's own flag says closed. The text "normally opened" below can therefore
  // only come from the counter module.
  blocks.CurrentRam.Totals[1].Flags = 0x00;
  EXPECT_TRUE(Has(Run(0), "        Factor conversion  = 50.000 pulse / m3 (  Value of pulse  = 0.020000 m3 / pulse )"));
  EXPECT_TRUE(Has(Run(0), "        Type of meter contact  = normally opened"));
  // The printed module number is the index plus one.
  EXPECT_TRUE(Has(Run(0), "        Identificator: 12 v.4.57 module 2"));
  EXPECT_TRUE(Has(Run(1), "        Коэффициент преобразования = 50.000 имп. / м3 ( Цена импульса = 0.020000 м3 / имп. )"));
  EXPECT_TRUE(Has(Run(2), "        Коефіцієнт перетворення = 50.000 iмп. / м3 ( Ціна импульсу = 0.020000 м3 / iмп. )"));
  // Module 1 without a factor while the counter module has one.
  s1.PulsesPerM3 = 0;
  // English asks only whether the counter module has a factor. It does, so the selected module's
  // zero is printed as 0.000, next to a pulse value that is stored separately and not worked out
  // by division.
  EXPECT_TRUE(Has(Run(0), "        Factor conversion  = 0.000 pulse / m3 (  Value of pulse  = 0.020000 m3 / pulse )"));
  const auto ru = Run(1);
  // Russian looks at the selected module's factor here, so the same data gives the "not set" text,
  // and no infinity appears from dividing by zero.
  EXPECT_TRUE(Has(ru, "        Цена импульса =  не установлена"));
  EXPECT_EQ(CountOf(ru, "INF"), 0u);
  // The counter module without a factor: no pulse value in any language.
  s1.PulsesPerM3 = 50.0f;
  blocks.SetupRam.Setup[0].PulsesPerM3 = 0;
  // Now the case is reversed: the selected module has 50 pulses per m3, but the counter module's
  // zero decides.
  EXPECT_TRUE(Has(Run(0), "        Value of pulse  = not installed"));
  EXPECT_TRUE(Has(Run(2), "        Ціна импульсу = не встановлена"));
}

// Both kinds of non-number and both widths are covered: NaN and infinity, single and double. The
// label and the units must stay, with dashes only where the digits would be.
TEST_F(Report, FloatsWithoutANumberPrintDashes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  blocks.SetupRam.Limits[0].Tmin = nan;
  blocks.CurrentRam.State[0].Pw = std::numeric_limits<float>::infinity();
  blocks.CurrentRam.Totals[0].VolumeWorking = std::numeric_limits<double>::quiet_NaN();
  blocks.SetupRam.Setup[0].PulsesPerM3 = nan;
  for (int language : {0, 1, 2}) {
    const auto lines = Run(language);
    for (const std::string& l : lines) {
      // The search is case-sensitive and looks for the upper-case texts that the number formatting
      // would give.
      EXPECT_EQ(l.find("NAN"), std::string::npos) << l;
      EXPECT_EQ(l.find("INF"), std::string::npos) << l;
    }
  }
  const auto en = Run(0);
  // The Celsius figure comes from the same stored Kelvin value, so both halves of the line turn to
  // dashes. The pressure in MPa and kPa below behaves in the same way.
  EXPECT_TRUE(Has(en, "        T min   = --- К / --- `C"));
  EXPECT_TRUE(Has(en, "        Working pressure      = --- MPa / --- kPa"));
  EXPECT_TRUE(Has(en, "        Working volume (counter)         = --- m3"));
}

TEST_F(Report, RebuildingGivesTheSameLinesAndTheSameFont) {
  for (int language : {0, 1, 2}) {
    LinePane fresh({false, 11});
    ViewMemo(fresh, in, language);
    // This is a copy, so the two later builds cannot change what they are compared with. Equal
    // lines after three builds mean that each build replaces the text and does not append to it.
    const auto first = fresh.Lines();
    // The attributes are taken after one build and must be the same after three. A heading that
    // enlarged the font without setting it back would add to the height on every rebuild. The pane
    // starts without bold, so the bold found at the end was set by the report.
    const PaneAttributes after = fresh.Attributes();
    ViewMemo(fresh, in, language);
    ViewMemo(fresh, in, language);
    EXPECT_EQ(fresh.Lines(), first) << language;
    EXPECT_EQ(fresh.Attributes(), after) << language;
    EXPECT_TRUE(after.bold);
  }
  // The emphasis left at the end: English and Ukrainian keep larger headings.
  LinePane p({false, 11});
  // One pane serves the three languages in turn, so each starts from the font that the one before
  // it left behind, and must still end at its own height.
  ViewMemoEN(p, in);
  EXPECT_EQ(p.Attributes().height, 15);
  ViewMemoRU(p, in);
  EXPECT_EQ(p.Attributes().height, 13);
  ViewMemoUA(p, in);
  EXPECT_EQ(p.Attributes().height, 17);
}

TEST_F(Report, AnotherLanguageWritesNothing) {
  pane.AppendLine("kept");
  // Only 0, 1 and 2 are languages. Any build replaces the pane's text, so the number has to be
  // checked before the pane is touched, or "kept" would be lost.
  EXPECT_FALSE(ViewMemo(pane, in, 3).written);
  EXPECT_EQ(pane.Lines(), std::vector<std::string>{"kept"});
}

TEST_F(Report, EmptyBlocksStillGiveAReport) {
  // The input holds a pointer to these images, so they must live until the last Run that uses
  // them. All zeros give a time of dashes, a pulse value that is not set and method 0, which is
  // NX19.
  CorrectorImages empty{};
  in.blocks = &empty;
  in.moduleRead = -1;
  const auto lines = Run(0);
  EXPECT_TRUE(Has(lines, "        Current Time           : --/--/-- --:--:--"));
  EXPECT_TRUE(Has(lines, "        Value of pulse  = not installed"));
  EXPECT_TRUE(Has(lines, "        Method of calculation : NX19 mod. "));
  // A null pointer is accepted and must read exactly like images full of zeros.
  in.blocks = nullptr;
  EXPECT_EQ(Run(0), lines);
}

TEST_F(Report, SearchCounters) {
  // Both module numbers lead to 0, in line with the second module test, where module 0 decides the
  // contact type.
  EXPECT_EQ(SearchCounter1(0), 0);
  EXPECT_EQ(SearchCounter1(1), 0);
  EXPECT_EQ(SearchCounter2(), 1);
}

}  // namespace
