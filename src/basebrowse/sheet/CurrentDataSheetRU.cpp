// The Russian and Ukrainian current-data sheets: the English sheet's lines
// in their wording, with the lines, orders, formats and steps each of them
// has of its own.
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "basebrowse/sheet/SheetBlock.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"

namespace basebrowse {

using namespace sheet;

// Builds two current-data sheets, Russian and Ukrainian, from the same block layout. Each function
// makes its own writer, adds title lines, stops with a message if the module number is out of
// range, and then reads the block field by field, adding steps in print order. The writer supplies
// the block reader, the module's offsets and the shared tests and sections, so the functions share
// no state with each other. They differ in content: the Russian sheet ends with extra options and
// a table of recorded alarms, while the Ukrainian one has setting edits and repeats the emergency
// constants.
TSheet CurrentDataSheetRU(const uint8_t* data, size_t size, const TSheetModule& module) {
  TSheetWriter w(data, size, module);
  const TBlock& b = w.b;
  // The offsets come from the writer and are bound before the range check, but the block is read
  // through them only after it.
  const TOffsets& o = w.o;
  w.Line("        Корректор газа K47. зав. номер №0" + Int(module.SerialDevice));
  // Printed ahead of the range check, hence the 64-bit addition: even the largest int can be shown
  // plus one. A version of 120 prints as 1.20.
  w.Line("        v." + Fixed(module.Version * 0.01, 2) + " модуль " + Int(int64_t(w.m) + 1));
  if (!w.ModuleInRange()) {
    w.Line("        Номер модуля вне допустимого диапазона.");
    return w.out;
  }
  w.Line("        Предприятие  :  " + b.Text(0, 80));
  w.Line("        Адрес установки :  " + b.Text(85, 80));
  // The same test picks the wording of the preset pressure further down, so the two lines agree on
  // whether a sensor exists.
  if (w.SensorAbsent()) w.Line("        Датчика давления не установлен. Используется константа");
  else w.Line("        зав. номер датчика давления  №" + Int(b.I32(280)));
  w.Line("        Диаметр трубопровода DN" + Int(b.U16(284)));
  // In this sheet both protocol headings stand between an Emphasis and a Shrink step. Steps are
  // entries of the list like lines, so moving or dropping one changes the sheet that is compared.
  w.Emphasis();
  w.Line("        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ");
  w.Shrink();
  w.Line(kBlankLine);
  w.Line("        Счетчик газа :  " + b.Text(170, 40));
  w.Line("        Q min   = " + Milli(b.U32(o.setup + 12), 2) + " m3/h");
  w.Line("        Q max   = " + Milli(b.U32(o.setup + 16), 1) + " m3/h");
  // The module's own factor, contact and debounce, in this order.
  if (const float factor = b.F32(o.setup + 4); factor != 0)
    w.Line("        Коэффициент преобразования = " + Fixed(factor, 3) + " имп. / м3 ( Цена импульса = " +
           FixedText(1.0 / double(factor), 10, 6) + " м3 / имп. )");
  else
    w.Line("        Цена импульса =  не установлена");
  w.Line(b.U16(o.totals + 48) & 0x01 ? "        Тип контакта счетчика = нормально разомкнут"
                                     : "        Тип контакта счетчика = нормально замкнут");
  // The divisor is tested in the condition itself, so a zero setting prints nothing and never
  // reaches the division. The quotient is cut to a whole number: 300 gives 13, not 13.65.
  if (const uint16_t divisor = b.U16(o.setup + 2))
    w.Line("        Антидребезг контакта  = " + Int(4096 / divisor) + " Гц");
  // The flag is inverted: bit 3 set means that low-flow messages are not recorded. It shares its
  // word with the contact type in bit 0, so 0x01 gives an opened contact with recording on.
  w.Line(b.U16(o.totals + 48) & 0x08
             ? "        Режим: Сообщения Q < Qmin фиксируются в архиве аварийных ситуаций - ВЫКЛ."
             : "        Режим: Сообщения Q < Qmin фиксируются в архиве аварийных ситуаций  - ВКЛ.");
  // One stored value feeds both figures, here in MPa and kPa: 0.5 MPa is 500 kPa. The temperature
  // limits below are likewise stored in kelvin and shown again in Celsius, 300 K being 26.850.
  w.Line("        P min   = " + Fixed(b.F32(o.limits + 4), 3) + " МПа ( " + KPa(b.F32(o.limits + 4)) + " kПа )");
  w.Line("        P max   = " + Fixed(b.F32(o.limits + 8), 3) + " МПа ( " + KPa(b.F32(o.limits + 8)) + " kПа )");
  w.Line("        T min   = " + Fixed(b.F32(o.limits + 12), 3) + " К ( " + Celsius(b.F32(o.limits + 12), 3) + " `C )");
  w.Line("        T max   = " + Fixed(b.F32(o.limits + 16), 3) + " К ( " + Celsius(b.F32(o.limits + 16), 3) + " `C )");
  w.Line("        Контрактный час : " + Int(b.U8(287)));
  // Only codes 0 to 2 have a name. Bytes missing from a short block read as 0, so such a block
  // shows NX19 and not the unknown method.
  switch (b.U8(o.limits + 3)) {
    case 0: w.Line("        Метод расчета : NX19 мод. "); break;
    case 1: w.Line("        Метод расчета : GERG-91 мод. "); break;
    case 2: w.Line("        Метод расчета : AGA8-92DC "); break;
    default: w.Line("        Метод расчета : Неизвестен!"); break;
  }
  w.Line("        Плотность Ro                = " + Fixed(b.F32(o.state + 68), 5) + " кг/м3");
  w.Line("        Азот Xa ( N2 )              = " + Fixed(b.F32(o.state + 60), 4) + " %");
  w.Line("        Диоксид углерода Xy ( CO2 ) = " + Fixed(b.F32(o.state + 64), 4) + " %");
  w.Line("        Цикл измерения  = " + Int(b.U8(286)) + " сек.");
  w.Line(kBlankLine);
  w.Emphasis();
  w.Line("        ПРОТОКОЛ ТЕКУЩИХ ЗНАЧЕНИЙ");
  w.Shrink();
  w.Line(kBlankLine);
  w.Line("        Текущее время          : " + DateTimeText(b.U32(542)));
  w.Line("        Время работы           : " + ViewHMS(b.U32(546)));
  w.Line("        Время работы индикатора: " + ViewHMS(b.U32(550)));
  // The emergency time is read through the module's offsets, while the clock and the two running
  // times above sit at literal offsets and are the same on either module's sheet.
  w.Line("        Время аварийной работы : " + ViewHMS(b.U32(o.totals + 106)));
  w.Line(kSeparator);
  w.Line("        Рабочий объем (счетчик)          = " + Fixed(b.F64(o.totals), 1) + " м3");
  w.Line("        Общий объем (счетчик + V(Qmin))  = " + Fixed(b.F64(o.totals + 8), 1) + " м3");
  w.Line("        Приведенный объем                = " + Fixed(b.F64(o.totals + 16), 1) + " м3");
  w.Line("        Рабочий объем при аварии         = " + Fixed(b.F64(o.totals + 24), 1) + " м3");
  w.Line("        Приведенный объем при аварии     = " + Fixed(b.F64(o.totals + 32), 1) + " м3");
  w.Line(kSeparator);
  const uint32_t flow = b.U32(o.totals + 40);
  w.Line("        Рабочий расход      = " + Milli(flow, 3) + " м3/ч");
  // Worked out here, as the block is read only for the raw flow and the correction factor. A raw
  // 4000 is 4.0, and with a factor of 1.5 the line shows 6.000.
  w.Line("        Приведенный расход  = " + Fixed(flow * 0.001 * double(b.F32(o.state + 16)), 3) + " м3/ч");
  w.Line(kSeparator);
  w.Line("        Рабочее давление Pw ( исп. при расчете к ст. усл.  )    = " + Fixed(b.F32(o.state + 4), 5) + " МПа ( " +
         KPa(b.F32(o.state + 4)) + " kПа )");
  w.Line("        Рабочая температура Tw ( исп. при расчете к ст. усл.  ) = " + Fixed(b.F32(o.state), 3) + " К ( " +
         Celsius(b.F32(o.state), 3) + " `C )");
  // Two neighbouring alarm bytes are kept for the rest of the function. The first also decides
  // whether the current pressure and temperature are printed; both are needed by the event table
  // near the end.
  const uint8_t alarms = b.U8(o.totals + 122), alarms2 = b.U8(o.totals + 123);
  // When bit 0 is set the stored pressure is not shown at all, only the measuring error. Bit 1
  // does the same for the temperature.
  if (alarms & 0x01) w.Line("        Текущее давление         = ошибка измерения");
  else
    w.Line("        Текущее давление         = " + Fixed(b.F32(o.state + 8), 5) + " МПа ( " + KPa(b.F32(o.state + 8)) +
           " kПа )");
  if (alarms & 0x02) w.Line("        Текущая  температура     = ошибка измерения");
  else
    w.Line("        Текущая  температура     = " + Fixed(b.F32(o.state + 12), 3) + " К ( " +
           Celsius(b.F32(o.state + 12), 3) + " `C )");
  w.Line("        Коэффициент сжимаемости    = " + Fixed(b.F32(o.state + 20), 6));
  w.Line("        Коэффициент коррекции      = " + Fixed(b.F32(o.state + 16), 6));
  w.Line(kSeparator);
  w.Line("        Количество редакций 'Оператор'      = " + Int(b.U16(o.totals + 44)));
  w.Line("        Количество редакций 'Администратор' = " + Int(b.U16(o.totals + 46)));
  w.Line(kSeparator);
  // The texts go in the order date, density, nitrogen, carbon dioxide, unit. All are plain
  // strings, so the compiler would not notice two of them swapped.
  w.DeferredInput("        Дата отложенного ввода : ",
                  "        Отложенный ввод: Плотность    =  ", "        Отложенный ввод: Xa ( N2 )  = ",
                  "        Отложенный ввод: Xy ( CO2 ) = ", " кг/м3");
  w.Factors();
  const uint16_t mode = w.Mode();
  // This mode is what remains when neither bit 6 nor bit 7 is set. With 0x00C0 it prints off,
  // while the limits line and both constant lines print on.
  w.Line(mode & 0x00C0
             ? "        Режим: При аварийной ситуации использовать последнее рабочее значение до аварии - ВЫКЛ."
             : "        Режим: При аварийной ситуации использовать последнее рабочее значение до аварии - ВКЛ.");
  w.Line(mode & 0x0040
             ? "        Режим: При аварийной ситуации использовать значение пределов Tmin,max  Pmin,max - ВКЛ."
             : "        Режим: При аварийной ситуации использовать значение пределов Tmin,max  Pmin,max - ВЫКЛ.");
  const float pa = b.F32(o.state + 72), ta = b.F32(o.limits + 36);
  // A missing sensor leaves the preset pressure as a plain value without a switch. With a sensor,
  // bit 7 gives the state, and the temperature constant below follows the same bit.
  if (w.SensorAbsent())
    w.Line("        Предуст. давление      = " + Fixed(pa, 5) + " МПа ( " + KPa(pa) + " kПа )");
  else
    w.Line("        Режим: Константа давления исп. при аварийной ситуации, Ра    = " + Fixed(pa, 5) + " МПа (  " + KPa(pa) +
           (mode & 0x0080 ? " kПа ) - ВКЛ." : " kПа ) - ВЫКЛ."));
  w.Line("        Режим: Константа температуры исп. при аварийной ситуации, Та = " + Fixed(ta, 2) + " К ( " +
         Celsius(ta, 2) + (mode & 0x0080 ? " `C ) - ВКЛ." : " `C ) - ВЫКЛ."));
  w.Line("        Автоматический переход на летнее время : " + DateTimeText(b.U32(528)));
  w.Line("        Автоматический переход на зимнее время : " + DateTimeText(b.U32(532)));
  w.Line(kSeparator);
  w.Line("        Дата редакции и значения состава газа");
  w.CompositionEdits("кг/м3");
  w.Line(kSeparator);
  w.Line("        Доп. конфигурация:");
  // Bits 8 and 10 are inverted, bit 9 is not: 0x0700 prints off for both ranges and on for the
  // 45-day check.
  w.Line(mode & 0x0100 ? "        Режим: Рабочий диапазон температур метода расчета 250...340К - ВЫКЛ."
                       : "        Режим: Рабочий диапазон температур метода расчета 250...340К - ВКЛ.");
  w.Line(mode & 0x0400 ? "        Режим: Рабочий диапазон давлений метода расчета = 0.1...12МПа - ВЫКЛ"
                       : "        Режим: Рабочий диапазон давлений метода расчета =  0.1...12МПа - ВКЛ");
  w.Line(mode & 0x0200 ? "        Режим: Контроль 45 суток архива аварийных ситуаций - ВКЛ"
                       : "        Режим: Контроль 45 суток архива аварийных ситуаций - ВЫКЛ");
  // The alarm block: when each event was last recorded and for how long,
  // "!" where the module's alarm bits say it is active now.
  w.Line("       ---- Дата зафиксированного сообщения ( символом '!' - отмечено активное событие на момент чтения ): ");
  // One row of the alarm table. Both offsets count from the start of the block, so the module's
  // base must already be added to a duration when the row is made.
  struct TEvent {
    const char* label;
    // Given as a literal offset, so the date is the same on the sheets of both modules, whereas
    // the duration and the alarm bits follow the module.
    size_t time;
    size_t duration;
    uint8_t alarmByte;  // 0: byte 676, 1: byte 677 of the module
    // A mask, not a value to match: one set bit out of several is enough to make the event active.
    uint8_t bits;
  };
  // The rows are in print order, not in block order. The times fill 4-byte slots from 1516 to
  // 1548, and the one slot without a row, 1532, is the battery time printed after the loop. The
  // table holds offsets from o, so it is built anew in each call.
  const TEvent events[] = {
      {"             Рабочий расход меньше Qmin: ", 1536, o.totals + 118, 1, 0x80},
      {"             Рабочий расход больше Qmax: ", 1540, o.totals + 114, 1, 0x04},
      {"           Рабочее давление меньше Pmin: ", 1528, o.state + 56, 0, 0x0C},
      {"           Рабочее давление больше Pmax: ", 1524, o.state + 52, 0, 0xC0},
      {"        Рабочая температура меньше Tmin: ", 1520, o.state + 48, 0, 0x30},
      {"        Рабочая температура больше Tmax: ", 1516, o.state + 44, 1, 0x03},
      {"                Ошибка датчика давления: ", 1548, o.state + 36, 0, 0x01},
      {"             Ошибка датчика температуры: ", 1544, o.state + 40, 0, 0x02},
  };
  for (const TEvent& e : events) {
    // With a first alarm byte of 0x05, bit 0 marks the pressure sensor error and bit 2, through
    // the mask 0x0C, marks pressure below Pmin. The other rows that look at this byte stay
    // unmarked.
    const bool active = ((e.alarmByte ? alarms2 : alarms) & e.bits) != 0;
    w.Line(e.label + DateTimeText(b.U32(e.time)) + " - " + ViewHMS(b.U32(e.duration)) + (active ? "  !" : ""));
  }
  // No alarm bit tells a low battery: the line is never marked active.
  w.Line(std::string("              Низкое напряжение батареи: ") + DateTimeText(b.U32(1532)));
  w.Line(kSeparator);
  w.Representatives("        Представитель  `Поставщика`:  ", "        Представитель `Потребителя`:  ");
  return w.out;
}

// Follows the same path as the Russian builder but adds no Shrink steps. It takes the pulse value
// from the integer stored at setup + 8, where the Russian sheet computes 1 / factor (a factor of 8
// gives 0.125).
TSheet CurrentDataSheetUA(const uint8_t* data, size_t size, const TSheetModule& module) {
  TSheetWriter w(data, size, module);
  const TBlock& b = w.b;
  const TOffsets& o = w.o;
  w.Emphasis();
  // The title carries the time at which the sheet is built, so two sheets from the same block can
  // differ in this line. A comparison has to allow for that, also for the sheet that only reports
  // a wrong module number.
  w.Line("        Корректор газу K47. фабр. номер №0" + Int(module.SerialDevice) + "          протокол створений " +
         platform::DateTimeToStr(platform::Now()));
  w.Line("        Ідентифікатор: " + Int(module.IDDevice) + " v." + Fixed(module.Version * 0.01, 2) + " модуль " +
         Int(int64_t(w.m) + 1));
  // Everything after this check reads entries of the module, so the return must stay ahead of
  // those reads. The caller still gets a valid sheet with the title lines and the message.
  if (!w.ModuleInRange()) {
    w.Line("        Номер модуля поза допустимим діапазоном.");
    return w.out;
  }
  w.Line("        Підприємство  :  " + b.Text(0, 80));
  w.Line("        Адреса встановлення :  " + b.Text(85, 80));
  if (w.SensorAbsent()) w.Line("        Датчик тиску не встановлений. Використ. константа");
  else w.Line("        зав. Номер датчика тиску  №" + Int(b.I32(280)));
  w.Line("        Діаметр трубопроводу DN" + Int(b.U16(284)));
  w.Emphasis();
  w.Line("        ПРОТОКОЛ КОНФІГУРУВАННЯ");
  w.Line("        Лічильник газу :  " + b.Text(170, 40));
  // The same stored field as in the Russian sheet, but with one decimal place instead of two.
  w.Line("        Q min   = " + Milli(b.U32(o.setup + 12), 1) + " m3/h");
  w.Line("        Q max   = " + Milli(b.U32(o.setup + 16), 1) + " m3/h");
  // The module's own entry for the factor test and the contact.
  if (b.F32(o.setup + 4) != 0)
    w.Line("        Коефіцієнт перетворення = " + Fixed(b.F32(o.setup + 4), 3) + " iмп. / м3 ( Ціна импульсу = " +
           Milli(b.U32(o.setup + 8), 6) + " м3 / iмп. )");
  else
    w.Line("        Ціна импульсу = не встановлена");
  // Kept in a variable because two lines print it, one on either side of the contact type. Each
  // tests for zero itself, so a zero divisor drops both lines, and 64 prints 64 Hz in both.
  const uint16_t divisor = b.U16(o.setup + 2);
  if (divisor) w.Line("        Захист контакту = " + Int(4096 / divisor) + " Гц");
  w.Line(b.U16(o.totals + 48) & 0x01 ? "        Тип контакту лічильника = нормально розімкнутий"
                                     : "        Тип контакту лічильника = нормально замкнений");
  if (divisor) w.Line("        Блокування деренчання контакту = " + Int(4096 / divisor) + " Гц");
  w.Line(b.U16(o.totals + 48) & 0x08 ? "        Режим: Запис аварії Q < Qmin фіксується в аварійному архіві  - ВИМК."
                                     : "        Режим: Запис аварії Q < Qmin фіксується в аварійному архіві  - ВВІМКН.");
  w.Line("        P min   = " + Fixed(b.F32(o.limits + 4), 3) + " МПа");
  w.Line("        P max   = " + Fixed(b.F32(o.limits + 8), 3) + " МПа");
  w.Line("        T min   = " + Fixed(b.F32(o.limits + 12), 3) + " К / " + Celsius(b.F32(o.limits + 12), 3) + " `C");
  w.Line("        T max   = " + Fixed(b.F32(o.limits + 16), 3) + " К / " + Celsius(b.F32(o.limits + 16), 3) + " `C");
  w.Line("        Контрактна година : " + Int(b.U8(287)));
  switch (b.U8(o.limits + 3)) {
    case 0: w.Line("        Метод розрахунку : NX19 мод. "); break;
    case 1: w.Line("        Метод розрахунку : GERG-91 мод. "); break;
    case 2: w.Line("        Метод розрахунку : AGA8-92DC "); break;
    default: w.Line("        Метод розрахунку : ????????? "); break;
  }
  w.Line("        Густина Ro                  = " + Fixed(b.F32(o.state + 68), 5) + " кг/м3");
  w.Line("        Азот Xa ( N2 )              = " + Fixed(b.F32(o.state + 60), 4) + " %");
  w.Line("        Діоксид вуглецю Xy ( CO2 )  = " + Fixed(b.F32(o.state + 64), 4) + " %");
  w.Line(kBlankLine);
  w.Line("        Цикл вимірювання  = " + Int(b.U8(286)) + " сек.");
  w.Line(kBlankLine);
  w.Emphasis();
  w.Line("        ПРОТОКОЛ ПОТОЧНИХ ЗНАЧЕНЬ");
  w.Line("        Поточний час           : " + DateTimeText(b.U32(542)));
  w.Line("        Час роботи             : " + ViewHMS(b.U32(546)));
  w.Line("        Час роботи індикатора  : " + ViewHMS(b.U32(550)));
  w.Line("        Час аварійної роботи   : " + ViewHMS(b.U32(o.totals + 106)));
  w.Line(kSeparator);
  w.Line("        Робочий об'єм (лічильник)        = " + Fixed(b.F64(o.totals), 1) + " м3");
  w.Line("        Загальний об'єм (лічильник + V(Qmin)) = " + Fixed(b.F64(o.totals + 8), 1) + " м3");
  w.Line("        Приведений об'єм                 = " + Fixed(b.F64(o.totals + 16), 1) + " м3");
  w.Line("        Робочий об'єм при аварії         = " + Fixed(b.F64(o.totals + 24), 1) + " м3");
  w.Line("        Приведений об'єм при аварії      = " + Fixed(b.F64(o.totals + 32), 1) + " м3");
  w.Line(kSeparator);
  const uint32_t flow = b.U32(o.totals + 40);
  w.Line("        Робоча витрата      = " + Milli(flow, 3) + " м3/год");
  // The raw flow is scaled by 0.001 and multiplied by the correction factor, the one printed
  // further down: 2500 with a factor of 4 gives 10.000.
  w.Line("        Приведена витрата   = " + Fixed(flow * 0.001 * double(b.F32(o.state + 16)), 3) + " м3/год");
  w.Line(kSeparator);
  w.Line("        Робочий тиск   ( використовувається  при розрахунках )      = " + Fixed(b.F32(o.state + 4), 5) +
         " МПа / " + KPa(b.F32(o.state + 4)) + " kПа");
  w.Line("        Робоча температура  ( використовувається  при розрахунках ) = " + Fixed(b.F32(o.state), 5) + " К / " +
         Celsius(b.F32(o.state), 3) + " `C");
  // Measured values whatever the sensor error bits say.
  w.Line("        Поточний тиск        = " + Fixed(b.F32(o.state + 8), 5) + " МПа / " + KPa(b.F32(o.state + 8)) + " kПа");
  w.Line("        Поточна температура  = " + Fixed(b.F32(o.state + 12), 3) + " К / " + Celsius(b.F32(o.state + 12), 3) +
         " `C");
  w.Line("        Коефіцієнт стисливості     = " + Fixed(b.F32(o.state + 20), 6));
  w.Line("        Коефіцієнт корекції        = " + Fixed(b.F32(o.state + 16), 6));
  w.Line(kSeparator);
  w.Line("        Кількість редакцій 'Оператор'      = " + Int(b.U16(o.totals + 44)));
  w.Line("        Кількість редакцій 'Адміністратор' = " + Int(b.U16(o.totals + 46)));
  w.Line(kSeparator);
  w.DeferredInput("        Дата выдкладеного вводу : ",
                  "        Відкладене введення: Густина    =  ", "        Відкладене введення: Xa ( N2 )  = ",
                  "        Відкладене введення: Xy ( CO2 ) = ", " кг/м3");
  w.Factors();
  const uint16_t mode = w.Mode();
  // This sheet has no line for the limits mode in bit 6, so a mode of 0x0040 shows only as OFF
  // here.
  w.Line(mode & 0x00C0
             ? "        Режим: При аварійній ситуації використовувати останнє значення до аварійної ситуації - ВИКЛ."
             : "        Режим: При аварійній ситуації використовувати останнє значення до аварійної ситуації - ВКЛ.");
  const float pa = b.F32(o.state + 72), ta = b.F32(o.limits + 36);
  if (w.SensorAbsent())
    w.Line("        Предуст. тиск      = " + Fixed(pa, 5) + " МПа ( " + KPa(pa) + " kПа )");
  else
    w.Line("        Режим: Константа тиску вик. при аварійної ситуації, Ра    = " + Fixed(pa, 5) + " МПа (  " + KPa(pa) +
           (mode & 0x0080 ? " kПа ) - ВКЛ." : " kПа ) - ВЫКЛ."));
  // Uses bit 7, like the pressure constant above, so the two constants cannot be shown in
  // different states while a sensor is fitted.
  w.Line("        Режим: Константа температури вик. при аварійної ситуації, Та = " + Fixed(ta, 2) + " К ( " +
         Celsius(ta, 2) + (mode & 0x0080 ? " `C ) - ВКЛ." : " `C ) - ВЫКЛ."));
  // Repeats the preset pressure without its switch, and the label tells an entered value from an
  // emergency one. The parentheses are needed because + binds tighter than the conditional
  // operator.
  w.Line((w.SensorAbsent() ? "        Введений тиск     = " : "        Аварійний тиск     = ") + Fixed(pa, 5) + " МПа / " +
         KPa(pa) + " kПа");
  // Printed whatever bit 7 says, so the constant can be read here even while its mode is off.
  w.Line("        Аварійна температура  = " + Fixed(ta, 2) + " К / " + Celsius(ta, 2) + " `C");
  w.Line("        Автоматичний перехід на літній час : " + DateTimeText(b.U32(528)));
  w.Line("        Автоматичний перехід на зимовий час : " + DateTimeText(b.U32(532)));
  w.Line(kSeparator);
  w.Line("        Дата редакции и значения состава газа");
  w.CompositionEdits("кг/м3");
  w.Line(kSeparator);
  // The two setting edits are read 16 bytes apart, the operator's first and the administrator's
  // second; each label has to stay with its offset.
  w.SettingEdit("        Оператор: ", 1240);
  w.SettingEdit("          Админ.: ", 1256);
  w.Representatives("        Представник `Постачальника`:  ", "        Представник   `Користувача`:  ");
  return w.out;
}

}  // namespace basebrowse
