// The sections of the full configuration report, between the current values
// and the closing lines: the deferred composition input, the calibration
// factors, the alarm modes and constants, the clock switches, the last edits,
// the additional modes and the dates of each alarm kind.
#include "setupdesk/reports/EditLogTexts.h"
#include "setupdesk/reports/ReportBuilder.h"
#include "setupdesk/reports/ReportNumbers.h"

namespace setupdesk::reports {

// Writes the sections in their fixed order, each one appending through Add. LastEdits must come
// directly before AlarmDates, because it ends with the heading that the alarm lines stand under.
void ReportBuilder::FullSections() {
  DeferredInput();
  const SSetupRAM_K47& s = b_.SetupRam;
  // m_ picks the entry of the factor arrays and has to be within their bounds; nothing here checks
  // it.
  Add("        KP = " + Fixed(s.KP[m_], 6));
  // KT is the sum of three stored parts. The cast on the first one makes both additions run in
  // long double, so no rounding to a narrower type happens before the six decimals are cut.
  Add("        KT = " + Fixed(static_cast<long double>(s.KT1[m_]) + s.KT2[m_] + s.KT3[m_], 6));
  Add(kSeparator);
  AlarmModes();
  Add(T("        Automatic transition on year term  : ", "        Автоматический переход на летнее время  : ",
        "        Автоматичний перехід на літній час  : ") +
      Date(s.SummerSwitch));
  Add(T("        Automatic transition for winter period  : ", "        Автоматический переход на зимнее время  : ",
        "        Автоматичний перехід на зимовий час  : ") +
      Date(s.WinterSwitch));
  Add(kSeparator);
  LastEdits();
  AlarmDates();
}

// Writes nothing at all while no deferred moment is set, not even the closing separator, so the
// calibration factors then follow whatever was written before.
void ReportBuilder::DeferredInput() {
  if (limits_.DeferredMoment == 0) return;
  switch (lang_) {
    case 0: Add("        Date remitted input : no given / is executed "); break;
    case 1: Add("        Дата отложенного ввода : " + Date(limits_.DeferredMoment)); break;
    default: Add("        Дата выдкладеного вводу : " + Date(limits_.DeferredMoment)); break;
  }
  Add(T("        Remitted entering: Density    =  ", "        Отложенный ввод: Плотность = ",
        "        Відкладений ввід: Густина   =  ") +
      Fixed(limits_.DeferredRo, 5) + " кг/м3");
  Add(T("        Remitted entering: Xa ( N2 )  = ", "        Отложенный ввод: Xa ( N2 )   = ",
        "        Відкладений ввід: Xa ( N2 )  = ") +
      Fixed(limits_.DeferredXa, 4) + " %");
  Add(T("        Remitted entering: Xy ( CO2 ) = ", "        Отложенный ввод: Xy ( CO2 )  = ",
        "        Відкладений ввід: Xy ( CO2 ) = ") +
      Fixed(limits_.DeferredXy, 4) + " %");
  Add(kSeparator);
}

// Lists what the corrector uses in place of a measurement during an alarm. Two flags of the mode
// word decide the ON and OFF marks, and the constants are shown with their values even when they
// are switched off.
void ReportBuilder::AlarmModes() {
  const uint16_t mode = b_.SetupRam.ModeWord;
  const bool useLimits = (mode & k47mode::kAlarmUseLimits) != 0;
  const bool useConstants = (mode & k47mode::kAlarmUseConstants) != 0;
  // An extra line that appears only while this bit is set, so the section has no fixed length.
  if (b_.SetupRam.SetupWord2 & 0x02)
    Add(T("         Mode switched Research Building installation, conversion of volume 1 sec.",
          "        ВКЛючен режим иследования обьекта установки, пересчет обьема 1 сек.",
          "        Перебуває в режимі дослідження об'єкта установки, перерахунок обсягу 1 сек."));
  // Using the last working value has no flag of its own: it is on exactly when neither of the
  // other two modes is. With only the limits flag set, the three marks read OFF, ON, OFF.
  const bool lastValueOff = useLimits || useConstants;
  // T returns a plain character pointer, and two pointers cannot be added, so the first text has
  // to become a std::string before the mark is appended.
  Add(std::string(T("        Mode: At the emergency to use a last working value before the damage",
                    "        Режим: При аварии использовать последнее рабочее значение до аварии",
                    "        Режим: При аварійній ситуації використовувати останнє значення до аварійної ситуації")) +
      (lastValueOff ? T(" - OFF.", " - ВЫКЛ.", " - ВИМК.") : T(" - ON.", " - ВКЛ.", " - ВВІМКН.")));
  // The Ukrainian report leaves the limits line out, so the mark for this flag is missing there,
  // although the flag still turns the last-value mode off above.
  if (!Ua())
    Add(std::string(T("        Mode: At emergency to use value of limits Tmin,max  Pmin,max",
                      "        Режим: При аварии использовать значения пределов Tmin,max  Pmin,max", "")) +
        (useLimits ? T(" - ON.", " - ВКЛ.", "") : T(" - OFF.", " - ВЫКЛ.", "")));

  // The two constants come from different blocks: the pressure from the state, the temperature
  // from the limits.
  const float pa = state_.Pa, ta = limits_.Ta;
  const bool noSensor = limits_.NoPressureSensor != 0;
  // Without a pressure sensor the constant is shown as a preset value and carries no ON or OFF
  // mark. The temperature line below is written either way and keeps its mark.
  if (noSensor)
    Add(T("        Preset Pressure     = ", "        Предуст. давление   = ", "        Предуст. тиск      = ") + Fixed(pa, 5) +
        T(" MPa ( ", " МПа ( ", " МПа ( ") + Fixed(pa * 1000.0L, 2) + T(" kPa )", " kПа )", " kПа )"));
  else
    Add(T("        Mode: pressure Constant исп. at emergency, Ра    = ",
          "        Режим: Константа давления исп. при аварии, Ра    = ",
          "        Режим: Константа тиску вик. при аварійної ситуації, Ра    = ") +
        Fixed(pa, 5) + T(" MPa (  ", " МПа (  ", " МПа (  ") + Fixed(pa * 1000.0L, 2) +
        (useConstants ? T(" kPa ) - ON.", " kПа ) - ВКЛ.", " kПа ) - ВВІМКН.")
                      : T(" kPa ) - OFF.", " kПа ) - ВЫКЛ.", " kПа ) - ВИМК.")));
  // The English ON line has a Cyrillic "Та", its OFF line a Latin "Ta".
  Add(std::string(useConstants ? T("        Mode: temperature Constant  at emergency, Та = ",
                                   "        Режим: Константа температуры исп. при аварии, Та = ",
                                   "        Режим: Константа температури вик. при аварійної ситуації, Та = ")
                               : T("        Mode: temperature Constant  at emergency, Ta = ",
                                   "        Режим: Константа температуры исп. при аварии, Та = ",
                                   "        Режим: Константа температури вик. при аварійної ситуації, Та = ")) +
      Fixed(ta, 2) + " К ( " + Fixed(Celsius(ta), 2) +
      (useConstants ? T(" `C ) - ON.", " `C ) - ВКЛ.", " `C ) - ВВІМКН.") : T(" `C ) - OFF.", " `C ) - ВЫКЛ.", " `C ) - ВИМК.")));
  // The Ukrainian report repeats both constants in two units each, with 0.5 MPa also shown as 500
  // kPa. The label again depends on whether there is a pressure sensor.
  if (Ua()) {
    Add((noSensor ? "        Введений тиск     = " : "        Аварійний тиск     = ") + Fixed(pa, 5) + " МПа / " +
        Fixed(pa * 1000.0L, 2) + " kПа");
    Add("        Аварійна температура  = " + Fixed(ta, 2) + " К / " + Fixed(Celsius(ta), 2) + " `C");
  }
}

// Writes the last change of each gas composition value, then the last edit by each user, then the
// additional modes. It needs five records in b_.Edits.
void ReportBuilder::LastEdits() {
  // The read keeps the records as Ro, Xa, Xy, the operator's last edit
  // (flash 3044) and the administrator's (flash 3028): not in flash order.
  const auto& e = b_.Edits;
  const SGasEditRec_K47& ro = e[0];
  const SGasEditRec_K47& xa = e[1];
  const SGasEditRec_K47& xy = e[2];
  const SGasEditRec_K47& op = e[3];
  const SGasEditRec_K47& admin = e[4];
  // Gives the new value with the old one in brackets: for code 25 a change from 10 to 9 reads " =
  // 9 ( 10 )". Both words are formatted by the record's own code, so a code without a value format
  // leaves the two places blank.
  auto values = [&](const SGasEditRec_K47& r) {
    return " = " + adv_DATAEditLog(r.Code, r.NewValue, lang_) + " ( " + adv_DATAEditLog(r.Code, r.OldValue, lang_) + " )";
  };
  Add(T("        Date of editings and values of composition of gas", "        Дата редакции и значения состава газа",
        "        Дата редакции и значения состава газа"));
  const char* kg = T(" kg/m3", " кг/м3", " кг/м3");
  // The label and the unit are fixed by the record's position, while the number format follows the
  // code stored in it.
  Add("        Ro: " + Date(ro.Moment) + values(ro) + kg);
  Add("        Xa: " + Date(xa.Moment) + values(xa) + " %");
  Add("        Xy: " + Date(xy.Moment) + values(xy) + " %");
  Add(kSeparator);
  // Here the setting can be any code, so its name is looked up as well. The texts bring their own
  // leading blank, which separates them from the date.
  Add(T("            User: ", "        Оператор: ", "        Оператор: ") + Date(op.Moment) +
      adv_CommentEditLog(op.Code, lang_) + values(op));
  Add("          " + std::string(T("Admin.: ", "Админ.: ", "Админ.: ")) + Date(admin.Moment) +
      adv_CommentEditLog(admin.Code, lang_) + values(admin));
  Add(T("        Add options:", "        Доп. конфигурация:", "        Доп. конфигурация:"));
  // The Ukrainian report stops here, without the modes and without the heading of the alarm dates;
  // AlarmDates still runs, so its lines follow directly.
  if (Ua()) return;
  const uint16_t mode = b_.SetupRam.ModeWord;
  // This flag and the next one are negative: a set bit switches the range off, so ON stands for a
  // cleared bit. The archive check further down is positive, and there a set bit means ON.
  Add(std::string(T("        Mode: Operating range of temperatures of method of calculation 250...340К",
                    "        Режим: Рабочий диапазон температур метода расчета 250...340К", "")) +
      ((mode & k47mode::kNoMethodTemperatureRange) ? T(" - OFF.", " - ВЫКЛ.", "") : T(" - ON.", " - ВКЛ.", "")));
  Add(std::string(T("        Mode: Operating range of pressures of method of calculation = 0.1...12МПа",
                    "        Режим: Рабочий диапазон давлений метода расчета = 0.1...12МПа", "")) +
      ((mode & k47mode::kNoMethodPressureRange) ? T(" - OFF", " - ВЫКЛ", "") : T(" - ON", " - ВКЛ", "")));
  Add(std::string(T("        Mode: Checking 45 day of archive of emergencies",
                    "        Режим: Проверка 45 суток архива аварийных ситуаций", "")) +
      ((mode & k47mode::kAlarmArchiveCheck) ? T(" - ON", " - ВКЛ", "") : T(" - OFF", " - ВЫКЛ", "")));
  Add(T("       ---- Date of fixed reporting ( symbol '!' - swept away active event at the time of reading ):",
        "       ---- Дата зафиксированного сообщения ( символом '!' - отмечено активное событие на момент чтения ): ",
        ""));
}

// Pairs each alarm's recorded date with its accumulated duration, and marks it when the alarm
// bytes show it as active. Dates come from the event block, durations from the totals or the
// state.
void ReportBuilder::AlarmDates() {
  const SEventDates_K47& d = b_.EventDates;
  const uint8_t a1 = totals_.AlarmBitsA, a2 = totals_.AlarmBitsB;
  // The masked byte arrives as bool, so any bit left by the mask sets the mark. With a1 at 0x08,
  // the mask 0x0C leaves 0x08, and the line for pressure below Pmin ends with "!".
  auto line = [&](const char* label, uint32_t date, uint32_t duration, bool active) {
    Add(label + Date(date) + " - " + Hms(duration) + (active ? "  !" : ""));
  };
  line(T("             Working consuption less Qmin: ", "             Рабочий расход меньше Qmin: ",
         "             Робоча витрата менше Qmin: "),
       d.FlowBelowQmin, totals_.TimeBelowQmin, a2 & 0x80);
  line(T("             Working consuption more Qmax: ", "             Рабочий расход больше Qmax: ",
         "             Робоча витрата більше Qmax: "),
       d.FlowAboveQmax, totals_.TimeAboveQmax, a2 & 0x04);
  line(T("           Working pressure less Pmin:", "           Рабочее давление меньше Pmin:",
         "           Робочий тиск менше Pmin:"),
       d.PressureBelowPmin, state_.TimeBelowPmin, a1 & 0x0C);
  line(T("           Working pressure more Pmax: ", "           Рабочее давление больше Pmax: ",
         "           Робочий тиск більше Pmax: "),
       d.PressureAbovePmax, state_.TimeAbovePmax, a1 & 0xC0);
  line(T("        Working temperature less Tmin: ", "        Рабочая температура меньше Tmin: ",
         "        Робоча температура менше Tmin: "),
       d.TemperatureBelowTmin, state_.TimeBelowTmin, a1 & 0x30);
  // Tmax is tested in the second byte: the masks 0x01, 0x02, 0x0C, 0x30 and 0xC0 already take up
  // all eight bits of the first.
  line(T("        Working temperature more Tmax: ", "        Рабочая температура больше Tmax: ",
         "        Робоча температура більше Tmax: "),
       d.TemperatureAboveTmax, state_.TimeAboveTmax, a2 & 0x03);
  line(T("                Mistake of sensor of pressure: ", "                Ошибка датчика давления: ",
         "                Помилка датчика тиску: "),
       d.PressureSensorFault, state_.TimePressureSensorFault, a1 & 0x01);
  line(T("             Mistake of sensor of temperature: ", "             Ошибка датчика температуры: ",
         "             Помилка датчика температури: "),
       d.TemperatureSensorFault, state_.TimeTemperatureSensorFault, a1 & 0x02);
  // The alarm bytes hold no low-battery state, so this line is never marked.
  Add(T("              Low voltage of battery: ", "              Низкое напряжение батареи: ",
        "              Низька напруга батареї: ") +
      Date(d.LowBattery));
  // The Ukrainian report gets no separator after this section.
  if (!Ua()) Add(kSeparator);
}

}  // namespace setupdesk::reports
