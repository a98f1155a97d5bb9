// The full report's sections: alarm modes and constants by mode word and
// execution code, the alarm markers, the deferred input of the described
// module only, the low-battery line, and a report after a module switch
// built from the module that was read.
#include "setupdesk/reports/ReportFixture.h"

namespace {

using namespace setupdesk;
using namespace setupdesk::reports;
using reporttest::Report;
using reporttest::kSep;

// Bit 7 of the mode word turns the constants on and bit 6 the limits, so 0x00C0 shows both as ON
// while the last working value stays OFF. The expected texts mix Latin and Cyrillic letters, as
// "исп." in an English line shows; copy them rather than retype them, since letters that look
// alike compare as different.
TEST_F(Report, BothAlarmModesWithAPressureSensor) {
  blocks.SetupRam.ModeWord = 0x00C0;
  const auto en = Run(0);
  EXPECT_TRUE(Has(en, "        Mode: At the emergency to use a last working value before the damage - OFF."));
  EXPECT_TRUE(Has(en, "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - ON."));
  EXPECT_TRUE(Has(en, "        Mode: pressure Constant исп. at emergency, Ра    = 0.10132 MPa (  101.32 kPa ) - ON."));
  EXPECT_TRUE(Has(en, "        Mode: temperature Constant  at emergency, Та = 293.15 К ( 20.00 `C ) - ON."));
  const auto ru = Run(1);
  EXPECT_TRUE(Has(ru, "        Режим: Константа давления исп. при аварии, Ра    = 0.10132 МПа (  101.32 kПа ) - ВКЛ."));
  EXPECT_TRUE(Has(ru, "        Режим: Константа температуры исп. при аварии, Та = 293.15 К ( 20.00 `C ) - ВКЛ."));
  const auto ua = Run(2);
  EXPECT_TRUE(Has(ua, "        Режим: При аварійній ситуації використовувати останнє значення до аварійної ситуації - ВИМК."));
  EXPECT_TRUE(Has(ua, "        Режим: Константа тиску вик. при аварійної ситуації, Ра    = 0.10132 МПа (  101.32 kПа ) - ВВІМКН."));
  // Ukrainian prints the alarm pressure and temperature on lines of their own, in addition to the
  // mode lines.
  EXPECT_TRUE(Has(ua, "        Аварійний тиск     = 0.10132 МПа / 101.32 kПа"));
  EXPECT_TRUE(Has(ua, "        Аварійна температура  = 293.15 К / 20.00 `C"));
  EXPECT_EQ(CountOf(ua, "Tmin,max  Pmin,max"), 0u) << "no limits line in Ukrainian";

  // Clears bit 7 and keeps bit 6. The temperature constant must turn OFF, which shows that the
  // limits bit alone does not switch the constants on.
  blocks.SetupRam.ModeWord = 0x0040;
  const auto limitsOnly = Run(0);
  EXPECT_TRUE(Has(limitsOnly, "        Mode: At the emergency to use a last working value before the damage - OFF."));
  EXPECT_TRUE(Has(limitsOnly, "        Mode: temperature Constant  at emergency, Ta = 293.15 К ( 20.00 `C ) - OFF."));
}

// With the sensor flagged as absent, the pressure appears as a preset value instead of an alarm
// constant with ON or OFF. The temperature constant still follows bit 7, and bit 6 is clear here,
// so the limits line reads OFF.
TEST_F(Report, NoPressureSensorWithConstants) {
  blocks.SetupRam.Limits[0].NoPressureSensor = 1;
  blocks.SetupRam.ModeWord = 0x0080;
  const auto en = Run(0);
  EXPECT_TRUE(Has(en, "        Preset Pressure     = 0.10132 MPa ( 101.32 kPa )"));
  EXPECT_TRUE(Has(en, "        Mode: temperature Constant  at emergency, Та = 293.15 К ( 20.00 `C ) - ON."));
  EXPECT_TRUE(Has(en, "        Mode: At the emergency to use a last working value before the damage - OFF."));
  EXPECT_TRUE(Has(en, "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - OFF."));
  EXPECT_TRUE(Has(Run(1), "        Предуст. давление   = 0.10132 МПа ( 101.32 kПа )"));
  const auto ua = Run(2);
  EXPECT_TRUE(Has(ua, "        Предуст. тиск      = 0.10132 МПа ( 101.32 kПа )"));
  EXPECT_TRUE(Has(ua, "        Введений тиск     = 0.10132 МПа / 101.32 kПа"));
}

// Checks the "  !" suffix first with one active alarm and then with all alarm bits set. The
// low-battery line has a date but must stay unmarked in both cases.
TEST_F(Report, AlarmMarkers) {
  // 0x0C sets two bits, yet exactly one line may be marked: the one for working pressure below
  // Pmin.
  blocks.CurrentRam.Totals[0].AlarmBitsA = 0x0C;
  blocks.CurrentRam.Totals[0].AlarmBitsB = 0;
  for (int language : {0, 1, 2}) {
    const auto lines = Run(language);
    const char* pmin[] = {"           Working pressure less Pmin:", "           Рабочее давление меньше Pmin:",
                          "           Робочий тиск менше Pmin:"};
    // Counts lines that end in the three-character marker. The size test comes first because
    // size() - 3 would wrap around on a shorter line and compare would throw.
    size_t marked = 0;
    for (const std::string& l : lines)
      if (l.size() > 3 && l.compare(l.size() - 3, 3, "  !") == 0) ++marked;
    EXPECT_EQ(marked, 1u) << language;
    // Looked up by prefix, since the rest of the line after the caption is not part of this check.
    const size_t i = IndexOf(lines, pmin[language]);
    // Stops the test when the caption is missing, because the next check uses the result as an
    // index.
    ASSERT_NE(i, std::string::npos);
    EXPECT_EQ(lines[i].substr(lines[i].size() - 3), "  !");
  }
  // Every alarm bit set: eight marked lines, never the battery.
  blocks.CurrentRam.Totals[0].AlarmBitsA = 0xFF;
  blocks.CurrentRam.Totals[0].AlarmBitsB = 0xFF;
  // 86400 seconds is one day after 01/01/00, so the battery line reads 02/01/00 00:00:00. The
  // whole line is compared below, which also proves that no marker follows the date.
  blocks.EventDates.LowBattery = 86400;
  const auto en = Run(0);
  EXPECT_EQ(CountOf(en, "  !"), 8u);
  EXPECT_TRUE(Has(en, "              Low voltage of battery: 02/01/00 00:00:00"));
}

// Proves an omission by position: the line right after a known one must already be the start of
// the next section. Russian is run as the contrast, with the separator still following the battery
// line.
TEST_F(Report, UkrainianLeavesOutTheAdditionalModesAndTheLastSeparator) {
  const auto ua = Run(2);
  const size_t options = IndexOf(ua, "        Доп. конфигурация:");
  ASSERT_NE(options, std::string::npos);
  // rfind with start position 0 can match at the beginning alone, so this is a "starts with" test.
  // The flow line directly under the heading leaves no room for additional modes.
  EXPECT_EQ(ua[options + 1].rfind("             Робоча витрата менше Qmin: ", 0), 0u);
  const size_t battery = IndexOf(ua, "              Низька напруга батареї: ");
  EXPECT_EQ(ua[battery + 1], reporttest::k8) << "the closing lines follow the battery line";
  const auto ru = Run(1);
  EXPECT_TRUE(Has(ru,
                  "       ---- Дата зафиксированного сообщения ( символом '!' - отмечено активное событие на момент "
                  "чтения ): "));
  EXPECT_EQ(ru[IndexOf(ru, "              Низкое напряжение батареи: ") + 1], kSep);
}

// A deferred moment in module 1 must not show up while module 0 is the one described; the same
// field in module 0 must.
TEST_F(Report, DeferredInputOfTheDescribedModuleOnly) {
  blocks.SetupRam.Limits[1].DeferredMoment = 86400;
  for (int language : {0, 1, 2}) {
    const auto lines = Run(language);
    // The search is case-sensitive and by substring, so the sum lists the different word forms. A
    // total of 0 means that none of them occurs in the language just run.
    EXPECT_EQ(CountOf(lines, "Remitted") + CountOf(lines, "Отложенный") + CountOf(lines, "Відкладений") +
                  CountOf(lines, "отложенного") + CountOf(lines, "выдкладеного"),
              0u)
        << language;
  }
  // One day and 60 seconds: 02/01/00 00:01:00.
  blocks.SetupRam.Limits[0].DeferredMoment = 86400 + 60;
  EXPECT_TRUE(Has(Run(1), "        Дата отложенного ввода : 02/01/00 00:01:00"));
  EXPECT_TRUE(Has(Run(2), "        Дата выдкладеного вводу : 02/01/00 00:01:00"));
}

// Records are printed as date, parameter text, new value and, in parentheses, the old one. The
// texts follow the language passed to Run.
TEST_F(Report, EditRecordsInTheWindowLanguage) {
  // The read keeps the operator's last edit (flash 3044) in slot 3 and the
  // administrator's (flash 3028) in slot 4.
  blocks.Edits[3] = {0, 1, 0, 16, {}};  // operator: contact type, never dated
  // An unknown code has neither a parameter text nor value texts, but its line is still printed,
  // with the bare "=" and empty parentheses.
  blocks.Edits[4] = {0, 0, 0, 99, {}};  // administrator: an unknown code
  EXPECT_TRUE(Has(Run(0), "            User: --/--/-- --:--:-- It Is Installed Type of contact  =  norm. is opened  (  norm. is closed  )"));
  EXPECT_TRUE(Has(Run(0), "          Admin.: --/--/-- --:--:-- =  (  )"));
  EXPECT_TRUE(Has(Run(1), "        Оператор: --/--/-- --:--:-- Установлен тип контакта  =  норм. разомкнут  (  норм. замкнут  )"));
  EXPECT_TRUE(Has(Run(2), "          Админ.: --/--/-- --:--:-- =  (  )"));
}

// Selected module and module read are separate, zero-based numbers, printed as one more: index 1
// appears as module 2. When they differ, the data of the module read is shown and a note names
// both.
TEST_F(Report, AfterAModuleSwitchTheReportDescribesTheModuleRead) {
  // Module 0 was read; the user then selected module 1 without a new read.
  in.selectedModule = 1;
  in.moduleRead = 0;
  // Gives module 1 values unlike those of module 0, so a report that took the selected module by
  // mistake would show 999999 or 5.0 instead of 1234.6 and 0.998000.
  blocks.CurrentRam.Totals[1].VolumeWorking = 999999;
  blocks.SetupRam.Setup[1].PulseWaitTime = 77;
  blocks.SetupRam.KP[1] = 5.0f;
  const auto en = Run(0);
  EXPECT_TRUE(Has(en, "        Identificator: 12 v.4.57 module 1"));
  EXPECT_TRUE(Has(en, "        Module 2 is selected; this report shows module 1, the module read last."));
  EXPECT_TRUE(Has(en, "        Working volume (counter)         = 1234.6 m3"));
  EXPECT_TRUE(Has(en, "        KP = 0.998000"));
  // The returned qstop must come from the module read as well: 600 is module 0's PulseWaitTime,
  // against the 77 set for module 1.
  EXPECT_EQ(ViewMemoEN(pane, in).qstop, 600u);
  EXPECT_TRUE(Has(Run(1), "        Выбран модуль 2; протокол показывает модуль 1, прочитанный последним."));
  EXPECT_TRUE(Has(Run(2), "        Обрано модуль 2; протокол показує модуль 1, прочитаний останнім."));
  // Before any read the selected module is described, without a note.
  in.moduleRead = -1;
  // -1 means that nothing has been read. The report then falls back to the selected module, and
  // with no second module to tell apart the note is left out.
  const auto none = Run(0);
  EXPECT_TRUE(Has(none, "        Identificator: 12 v.4.57 module 2"));
  EXPECT_EQ(CountOf(none, "is selected"), 0u);
}

}  // namespace
