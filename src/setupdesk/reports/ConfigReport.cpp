/*
 * Turns a corrector's block images into a text report, written line by line into a pane. ViewMemo
 * picks the language's entry point, which builds a ReportBuilder for a single Write. The
 * constructor settles which module is described and picks out that module's setup, limits, totals
 * and state, which the section methods then read. Write clears the pane and resets its format
 * before the first section, and its outcome tells the caller which module was shown. The languages
 * differ in line order, decimals and some lines as well as in wording, so a change to one section
 * has to be followed through all three.
 */
#include "setupdesk/reports/ConfigReport.h"

#include "setupdesk/reports/LanguageText.h"
#include "setupdesk/reports/ReportBuilder.h"
#include "setupdesk/reports/ReportNumbers.h"

namespace setupdesk::reports {

namespace {

// Without blocks the report is still written, from zeroed images. The empty set is static because
// a reference to it is returned and has to outlive the call.
const CorrectorImages& BlocksOf(const ConfigReportInput& in) {
  static const CorrectorImages kEmpty{};
  return in.blocks ? *in.blocks : kEmpty;
}

// The module described: the one the last read read, so that the alarm dates
// and edits (read for that module only) and the totals and limits come from
// the same module; the selected one when no read told.
int DescribedModule(const ConfigReportInput& in) {
  // The result is used as an array index, so anything but 1 becomes 0: a selected module of 2 with
  // no read gives module 0.
  const int m = in.moduleRead >= 0 ? in.moduleRead : in.selectedModule;
  return m == 1 ? 1 : 0;
}

}  // namespace

int SearchCounter1(int /*module*/) { return 0; }
int SearchCounter2() { return 1; }

// A null from LanguageText is turned into an empty text, so the caller can append the result
// without testing it.
const char* ReadFinishedText(int language) {
  const char* text = LanguageText(language, " Reading given is executed", " Чтение данных завершено", " Читання даних виконане :");
  return text ? text : "";
}

// m_ and b_ have to be declared in the class ahead of setup_, limits_, totals_ and state_: members
// are initialised in declaration order, and those four are looked up through both.
ReportBuilder::ReportBuilder(ReportPane& pane, const ConfigReportInput& in, int language)
    : pane_(pane),
      in_(in),
      lang_(language),
      m_(DescribedModule(in)),
      b_(BlocksOf(in)),
      setup_(b_.SetupRam.Setup[m_]),
      limits_(b_.SetupRam.Limits[m_]),
      totals_(b_.CurrentRam.Totals[m_]),
      state_(b_.CurrentRam.State[m_]) {}

// Runs the sections in their printed order. The outcome carries the described module's own
// PulseWaitTime, which need not be that of the module selected in the window.
ConfigReportOutcome ReportBuilder::Write() {
  pane_.Clear();
  // The pane's own format first: the emphasis below is relative, and a
  // rebuild must not add to the last report's.
  pane_.ResetFormat();
  pane_.Emphasise(2);
  Header();
  Configuration();
  CurrentValues();
  // The short form goes from the current values straight to the closing lines.
  if (!in_.shortReport) FullSections();
  Closing();
  return {true, m_, setup_.PulseWaitTime};
}

void ReportBuilder::Header() {
  const SIDDevice& id = in_.identity;
  // Serves two purposes: the Russian heading prints it as an execution code from 0 to 3, while
  // further down any value but 0 replaces the pressure sensor's serial number with the note that a
  // constant is used.
  const uint8_t execution = limits_.NoPressureSensor;
  // The creation time stands in the Russian and Ukrainian headings only, and the execution line
  // only in the Russian one.
  switch (lang_) {
    case 0: Add("        Corrector of gas K47. fact. num №0" + Signed32(id.SerialDevice)); break;
    case 1:
      Add("        Корректор газа K47. зав. номер №0" + Signed32(id.SerialDevice) + "          протокол создан " + in_.now);
      switch (execution) {
        case 0: Add("        Исполнение : PT"); break;
        case 1: Add("        Исполнение : T "); break;
        case 2: Add("        Исполнение : Pconst T const "); break;
        case 3: Add("        Исполнение : P1T1"); break;
        default: Add("        Исполнение : ??????"); break;
      }
      break;
    default:
      Add("        Корректор газу K47. фабр. номер №0" + Signed32(id.SerialDevice) + "          протокол створений " +
          in_.now);
      break;
  }
  // VersionDevice counts hundredths, so 412 becomes 4.12. Modules are numbered from 0 in the code
  // and from 1 in the text.
  Add(T("        Identificator: ", "        Идентификатор: ", "        Ідентифікатор: ") + Signed32(id.IDDevice) + " v." +
      Fixed(id.VersionDevice / 100.0L, 2) + T(" module ", " модуль ", " модуль ") + std::to_string(m_ + 1));
  // Tells the reader why the figures are not those of the selected module. With module 0 read and
  // module 1 selected it says that module 2 is selected and module 1 is shown. When no read told
  // its module, the selected one is described and no note is needed.
  if (in_.moduleRead >= 0 && in_.moduleRead != in_.selectedModule) {
    const std::string sel = std::to_string(in_.selectedModule + 1), shown = std::to_string(m_ + 1);
    Add(T("        Module ", "        Выбран модуль ", "        Обрано модуль ") + sel +
        T(" is selected; this report shows module ", "; протокол показывает модуль ", "; протокол показує модуль ") +
        shown + T(", the module read last.", ", прочитанный последним.", ", прочитаний останнім."));
  }
  Add(T("        Enterprise  :  ", "        Предприятие  :  ", "        Підприємство  :  ") + in_.enterprise);
  Add(T("        Address of installation :  ", "        Адрес установки :  ", "        Адреса встановлення :  ") +
      in_.address);
  // A single bit of the condition byte is tested, so other bits set beside it do not matter; the
  // line appears in Russian only.
  if (Ru() && (id.ConditionDevice & 0x40)) Add("Зафиксировано переполнение Стека!!!!");
  if (execution != 0)
    Add(T("        Sensor pressure not installed, used constant.",
          "        Датчик давления не установлен. Используется константа",
          "        Датчик тиску не встановлений. Використ. константа"));
  else
    Add(T("        fabr. number of pressure sensor  №0", "        зав. номер датчика давления  №",
          "        зав. Номер датчика тиску  №") +
        Signed32(b_.Passport.SerialSensorPressure));
  Add(T("        Diameter of pipeline DN", "        Диаметр трубопровода DN", "        Діаметр трубопроводу DN") + in_.dn);
  if (Ru()) Add(kBlank71);
}

void ReportBuilder::Configuration() {
  pane_.Emphasise(2);
  Add(T("        CURRENT CONFIG", "        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ", "        ПРОТОКОЛ КОНФІГУРУВАННЯ"));
  if (Ru()) {
    pane_.ChangeHeight(-2);
    Add(kBlank71);
  }
  Add(T("        Gas meter :  ", "        Счетчик газа :  ", "        Лічильник газу :  ") + in_.meterType);
  const char* flowUnit = T(" m3/h", " м3/ч", " м3/ч");
  // Flow limits are held in thousandths of a m3/h: 1600 prints as 1.60, or as 1.6 in Ukrainian,
  // which uses one decimal for Qmin.
  Add("        Q min   = " + Fixed(setup_.Qmin / 1000.0L, Ua() ? 1 : 2) + flowUnit);
  Add("        Q max   = " + Fixed(setup_.Qmax / 1000.0L, 1) + flowUnit);

  // The contact type is read from the counter module, which may differ from the one described, and
  // that module's factor also decides whether a pulse value is shown. The divisor and the printed
  // factor come from the described module.
  const int counter = SearchCounter1(m_);
  const SModuleSetup_K47& counterSetup = b_.SetupRam.Setup[counter];
  const uint16_t divisor = setup_.AntiBounceDivisor;
  // Whole-number division drops the remainder: a divisor of 300 gives 13 Hz. A divisor of 0 must
  // not reach the division; it leaves the text empty, and the lines that would use it are skipped.
  const std::string hz = divisor != 0 ? std::to_string(4096u / divisor) : std::string();
  // This and the next two lambdas each write one item, so that the switch below can put them in
  // the order of each language.
  auto antiBounce = [&] {
    if (divisor != 0)
      Add(T("        Time out contact = ", "        Антидребезг контакта  = ", "        Захист контакту = ") + hz +
          T(" Hz", " Гц", " Гц"));
  };
  auto contact = [&] {
    const bool open = (b_.CurrentRam.Totals[counter].Flags & k47flags::kContactNormallyOpen) != 0;
    Add(open ? T("        Type of meter contact  = normally opened", "        Тип контакта счетчика = нормально разомкнут",
                 "        Тип контакту лічильника = нормально розімкнутий")
             : T("        Type of meter contact  = normally closed", "        Тип контакта счетчика = нормально замкнут",
                 "        Тип контакту лічильника = нормально замкнений"));
  };
  auto factor = [&] {
    // The Russian text computes the pulse value as 1 / f, so an f of 0 has to leave through the
    // branch below. The other languages print the stored M3PerPulse1000 and divide by nothing.
    const float f = setup_.PulsesPerM3;
    // A module without a factor of its own has no pulse value to show, even
    // when the counter module has one.
    if (counterSetup.PulsesPerM3 == 0 || (Ru() && f == 0)) {
      Add(T("        Value of pulse  = not installed", "        Цена импульса =  не установлена",
            "        Ціна импульсу = не встановлена"));
      return;
    }
    if (Ru()) {
      // The value is the reciprocal of the factor: 10 pulses per m3 give 0.1 m3 per pulse.
      Add("        Коэффициент преобразования = " + Fixed(f, 3) + " имп. / м3 ( Цена импульса = " +
          Fixed(1.0L / f, 6, 10) + " м3 / имп. )");
      return;
    }
    // Held in thousandths of a m3, so 100 stands for 0.1 m3 per pulse.
    const std::string value = Fixed(setup_.M3PerPulse1000 / 1000.0L, 6);
    if (En())
      Add("        Factor conversion  = " + Fixed(f, 3) + " pulse / m3 (  Value of pulse  = " + value + " m3 / pulse )");
    else
      Add("        Коефіцієнт перетворення = " + Fixed(f, 3) + " iмп. / м3 ( Ціна импульсу = " + value + " м3 / iмп. )");
  };
  switch (lang_) {
    case 0: antiBounce(); contact(); factor(); break;
    case 1: factor(); contact(); antiBounce(); break;
    default:
      factor();
      antiBounce();
      contact();
      // Ukrainian gives the frequency a second time after the contact type, under the same
      // condition as the antiBounce line.
      if (divisor != 0) Add("        Блокування деренчання контакту = " + hz + " Гц");
      break;
  }
  // The flag has the negative sense: when set, Q < Qmin is not logged and the mode reads OFF. It
  // is taken from the described module, unlike the contact flag above.
  const bool qminOff = (totals_.Flags & k47flags::kQminNotLogged) != 0;
  if (qminOff)
    Add(T("        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - OFF.",
          "        Режим: Сообщения Q < Qmin фиксируются в архиве аварийных ситуаций - ВЫКЛ.",
          "        Режим: Запис аварії Q < Qmin фіксується в аварійному архіві  - ВИМК."));
  else
    Add(T("        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - ON.",
          "        Режим: Сообщения Q < Qmin фиксируются в архиве аварийных ситуаций  - ВКЛ.",
          "        Режим: Запис аварії Q < Qmin фіксується в аварійному архіві  - ВВІМКН."));

  // Limits are in MPa, and Russian adds the same value in kPa: 0.16 is followed by 160 kPa. The
  // empty Russian unit in the other branch is never printed, since Russian does not get there.
  auto pressure = [&](const char* label, float p) {
    if (Ru())
      Add(label + Fixed(p, 3) + " МПа ( " + Fixed(p * 1000.0L, 2) + " kПа )");
    else
      Add(label + Fixed(p, 3) + T(" MPa", "", " МПа"));
  };
  pressure("        P min   = ", limits_.Pmin);
  pressure("        P max   = ", limits_.Pmax);
  // Limits are held in kelvins; the Celsius figure is derived from the same value for display.
  auto temperature = [&](const char* label, float t) {
    if (Ru())
      Add(label + Fixed(t, 3) + " К ( " + Fixed(Celsius(t), 3) + " `C )");
    else
      Add(label + Fixed(t, 3) + " К / " + Fixed(Celsius(t), 3) + " `C");
  };
  temperature("        T min   = ", limits_.Tmin);
  temperature("        T max   = ", limits_.Tmax);
  // The contract hour and the measurement cycle further down exist once for the corrector, so they
  // read the same whichever module is described.
  Add(T("        Contract hour : ", "        Контрактный час : ", "        Контрактна година : ") +
      std::to_string(b_.SetupRam.ContractHour));
  const char* method = T("        Method of calculation : ", "        Метод расчета : ", "        Метод розрахунку : ");
  // The codes are those of the calorific range check. An unknown code still produces a line, with
  // a placeholder for the name. T yields a plain character pointer, so one operand is made a
  // std::string before the two can be joined with +.
  switch (limits_.Method) {
    case 0: Add(method + std::string(T("NX19 mod. ", "NX19 мод. ", "NX19 мод. "))); break;
    case 1: Add(method + std::string(T("GERG-91 mod. ", "GERG-91 мод. ", "GERG-91 мод. "))); break;
    case 2: Add(method + std::string("AGA8-92DC ")); break;
    default: Add(method + std::string(T("???????????", "Неизвестен!", "????????? "))); break;
  }
  // The density and the two contents below come from the module's state in the current-values
  // block, not from the setup block, although they are printed as configuration.
  Add(T("        Density Ro                  = ", "        Плотность Ro                = ",
        "        Густина Ro                  = ") +
      Fixed(state_.Ro, 5) + T(" kg/m3", " кг/м3", " кг/м3"));
  Add(T("        Nitrogen Xa ( N2 )          = ", "        Азот Xa ( N2 )              = ",
        "        Азот Xa ( N2 )              = ") +
      Fixed(state_.Xa, 4) + " %");
  Add(T("        Diocside Carbon Xy ( CO2 )  = ", "        Диоксид углерода Xy ( CO2 ) = ",
        "        Діоксид вуглецю Xy ( CO2 )  = ") +
      Fixed(state_.Xy, 4) + " %");
  if (Ua()) Add(kBlank71);
  Add(T("        Cycle of measurement  = ", "        Цикл измерения  = ", "        Цикл вимір.  = ") +
      std::to_string(b_.SetupRam.Cycle) + T(" sec.", " сек.", " сек."));
  Add(kBlank71);
}

void ReportBuilder::CurrentValues() {
  const SCurrentRAM_K47& ram = b_.CurrentRam;
  pane_.Emphasise(2);
  Add(T("        PROTOCOL OF CURRENT VALUES", "        ПРОТОКОЛ ТЕКУЩИХ ЗНАЧЕНИЙ", "        ПРОТОКОЛ ПОТОЧНИХ ЗНАЧЕНЬ"));
  if (!Ua()) {
    pane_.ChangeHeight(-2);
    Add(kBlank71);
  }
  Add(T("        Current Time           : ", "        Текущее время          : ", "        Поточний час           : ") +
      Date(ram.Clock));
  Add(T("        Working Time           : ", "        Время работы           : ", "        Час роботи             : ") +
      Hms(ram.WorkingTime));
  Add(T("        Time of LCD operation  : ", "        Время работы ЖКИ       : ", "        Час роботи РКІ         : ") +
      Hms(ram.DisplayTime));
  // The times above belong to the corrector as a whole; this one and the volumes below belong to
  // the described module.
  Add(T("        Time of emergency work : ", "        Время аварийной работы : ", "        Час аварійної роботи   : ") +
      Hms(totals_.AlarmTime));
  Add(kSeparator);
  const char* m3 = T(" m3", " м3", " м3");
  Add(T("        Working volume (counter)         = ", "        Рабочий объем (счетчик)          = ",
        "        Робочий об'єм (лічильник)        = ") +
      Fixed(totals_.VolumeWorking, 1) + m3);
  Add(T("        Total volume (counter + V(Qmin)) = ", "        Общий объем (счетчик + V(Qmin))  = ",
        "        Загальний об'єм (ліч. + V(Qmin)) = ") +
      Fixed(totals_.VolumeTotal, 1) + m3);
  Add(T("        Converted volume                 = ", "        Приведенный объем                = ",
        "        Приведений об'єм                 = ") +
      Fixed(totals_.VolumeStandard, 1) + m3);
  Add(T("        Emergency working volume         = ", "        Аварийный рабочий объем          = ",
        "        Аварійний робочий об'єм          = ") +
      Fixed(totals_.VolumeWorkingAlarm, 1) + m3);
  Add(T("        AEmergency converted volume      = ", "        Аварийный приведенный объем      = ",
        "        Аварійний приведений об'єм       = ") +
      Fixed(totals_.VolumeStandardAlarm, 1) + m3);
  Add(kSeparator);
  const char* flowUnit = T(" m3/h", " м3/ч", " м3/ч");
  // Held in thousandths of a m3/h. The converted flow is not read from the blocks but computed
  // from this value: 12500 gives 12.5, and with a Cf of 8 the converted flow is 100.
  const long double qw = totals_.WorkingFlow / 1000.0L;
  Add(T("        Working flowrate    = ", "        Рабочий расход      = ", "        Робоча витрата      = ") + Fixed(qw, 3) +
      flowUnit);
  Add(T("        Converted flowrate  = ", "        Приведенный расход  = ", "        Приведена витрата   = ") +
      Fixed(qw * state_.Cf, 3) + flowUnit);
  Add(kSeparator);

  const float pw = state_.Pw, tw = state_.Tw, p = state_.Pn, t = state_.Tn;
  // Bit 0x01 concerns the pressure and bit 0x02 the temperature. The English and Russian branches
  // test them separately, so one reading can show an error while the other keeps its value; with
  // 0x03 both show the error text. The working pair printed first does not depend on them.
  const uint8_t alarms = totals_.AlarmBitsA;
  switch (lang_) {
    case 0:
      Add("        Working pressure      = " + Fixed(pw, 5) + " MPa / " + Fixed(pw * 1000.0L, 2) + " kPa");
      Add("        Working a temperature = " + Fixed(tw, 5) + " К / " + Fixed(Celsius(tw), 3) + " `C");
      if (alarms & 0x01)
        Add("        Current pressure      =  error");
      else
        Add("        Current pressure      =  " + Fixed(p, 5) + " МПа ( " + Fixed(p * 1000.0L, 2) + " kПа )");
      if (alarms & 0x02)
        Add("        Current temperature   = error");
      else
        Add("        Current temperature   = " + Fixed(t, 3) + " К ( " + Fixed(Celsius(t), 3) + " `C )");
      break;
    case 1:
      Add("        Рабочее давление Pw ( исп. при расчете к ст. усл.  )    = " + Fixed(pw, 5) + " МПа ( " +
          Fixed(pw * 1000.0L, 2) + " kПа )");
      Add("        Рабочая температура Tw ( исп. при расчете к ст. усл.  ) = " + Fixed(tw, 3) + " К ( " +
          Fixed(Celsius(tw), 3) + " `C )");
      if (alarms & 0x01)
        Add("        Текущее давление         = ошибка измерения");
      else
        Add("        Текущее давление         = " + Fixed(p, 5) + " МПа ( " + Fixed(p * 1000.0L, 2) + " kПа )");
      if (alarms & 0x02)
        Add("        Текущая  температура     = ошибка измерения");
      else
        Add("        Текущая  температура     = " + Fixed(t, 3) + " К ( " + Fixed(Celsius(t), 3) + " `C )");
      break;
    default:
      Add("        Робочий тиск   ( використовувається  при розрахунках )      = " + Fixed(pw, 5) + " МПа / " +
          Fixed(pw * 1000.0L, 2) + " kПа");
      Add("        Робоча температура  ( використовувається  при розрахунках ) = " + Fixed(tw, 5) + " К / " +
          Fixed(Celsius(tw), 3) + " `C");
      Add("        Поточний тиск        = " + Fixed(p, 5) + " МПа / " + Fixed(p * 1000.0L, 2) + " kПа");
      Add("        Поточна температура  = " + Fixed(t, 3) + " К / " + Fixed(Celsius(t), 3) + " `C");
      break;
  }
  Add(T("        Factor to compressibility  = ", "        Коэффициент сжимаемости    = ",
        "        Коефіцієнт стисливості     = ") +
      Fixed(state_.K, 6));
  Add(T("        Factor to correction       = ", "        Коэффициент коррекции      = ",
        "        Коефіцієнт корекції        = ") +
      Fixed(state_.Cf, 6));
  Add(kSeparator);
  // Both edit counts are those of the described module.
  Add(T("        Number of 'Operator' Editions      = ", "        Количество редакций 'Оператора'      = ",
        "        Кількість редагувань 'Оператора'     = ") +
      std::to_string(totals_.OperatorEdits));
  Add(T("        Number of 'Administrator' Editions = ", "        Количество редакций 'Администратора' = ",
        "        Кількість редагувань 'Адміністратора'= ") +
      std::to_string(totals_.AdminEdits));
  Add(kSeparator);
}

// Ends the short and the full form alike, with blank lines setting the two representatives apart.
void ReportBuilder::Closing() {
  Add(kBlank8);
  Add(T("        Representative `Supplier`:  ", "        Представитель  `Поставщика`:  ",
        "        Представник `Постачальника`:  ") +
      in_.supplier);
  Add(kBlank8);
  Add(kBlank8);
  Add(T("        Representative `Consumer`:  ", "        Представитель `Потребителя`:  ",
        "        Представник   `Користувача`:  ") +
      in_.consumer);
}

// Each entry point fixes the language number and uses a temporary builder that is gone once Write
// returns, so nothing carries over from one report to the next except what the pane holds.
ConfigReportOutcome ViewMemoEN(ReportPane& pane, const ConfigReportInput& in) { return ReportBuilder(pane, in, 0).Write(); }
ConfigReportOutcome ViewMemoRU(ReportPane& pane, const ConfigReportInput& in) { return ReportBuilder(pane, in, 1).Write(); }
ConfigReportOutcome ViewMemoUA(ReportPane& pane, const ConfigReportInput& in) { return ReportBuilder(pane, in, 2).Write(); }

ConfigReportOutcome ViewMemo(ReportPane& pane, const ConfigReportInput& in, int language) {
  switch (language) {
    case 0: return ViewMemoEN(pane, in);
    case 1: return ViewMemoRU(pane, in);
    case 2: return ViewMemoUA(pane, in);
    // No builder is made here, so the pane keeps its earlier text; the default outcome has written
    // false, and the caller should test that before using the module or the wait time.
    default: return {};
  }
}

}  // namespace setupdesk::reports
