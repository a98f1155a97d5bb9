/*
 * Turns the two alarm bytes of a module's totals into a text and an alarm flag for the pressure,
 * temperature and flow labels. ChannelAlarmStates first gives each label the no-alarm text, then
 * walks kAlarmBits once. Each set bit overwrites its label's text, so the table's order is the
 * priority.
 */
#include "setupdesk/collect/ChannelAlarms.h"

namespace setupdesk {

namespace {
// These values index the labels array in ChannelAlarmStates, so the two must keep the same order.
enum Label { kPressure, kTemperature, kFlow };

struct AlarmBit {
  Label label;
  bool wordB;  // AlarmBitsB, else AlarmBitsA
  // Counted from the lowest bit; the word tested is one byte, so 0 to 7.
  int bit;
  bool limit;  // a limit bit colours the label; a sensor failure does not
  const char* text[3];
};

// In the order the labels take them: the last set bit of a label wins.
constexpr AlarmBit kAlarmBits[] = {
    {kPressure, false, 0, false, {"error sensor", "Авария датчика", "Аварія датчика"}},
    {kPressure, false, 2, true, {"below Min set limit ", "ниже Min уст. предел  ", "менше Min вст. ліміту "}},
    {kPressure, false, 3, true,
     {"below Min set limit method", "ниже Min предела метода расчета", "менше Min ліміту методу розрахунку"}},
    {kPressure, false, 6, true, {"above Max set limit ", "выше Max уст. предел  ", "більше Max вст. ліміту  "}},
    {kPressure, false, 7, true,
     {"above Max limit method", "выше Max предела  метода расчета", "більше Max ліміту методу розрахунку"}},
    {kTemperature, false, 1, false, {"error sensor", "Авария датчика ", "Авария датчика "}},
    {kTemperature, false, 4, true, {"below Min set limit  ", "ниже Min уст. пределы  ", "менше Min вст. ліміту  "}},
    {kTemperature, false, 5, true,
     {"below Min limit method ", "ниже Min предела метода расчета ", "менше Min ліміту методу розрахунку "}},
    {kTemperature, true, 0, true, {"above Max set limit", "выше Max уст. предел", "більше Max вст. предел"}},
    {kTemperature, true, 1, true,
     {"above Max limit method", "выше Max предела метода расчета", "більше Max ліміту методу розрахунку"}},
    {kFlow, true, 2, true, {"above set Qmax", "выше уст. Qmax", "більше вст. Qmax"}},
};

constexpr const char* kNoAlarm[3] = {"no error", "аварии нет", "помилки немає"};
}  // namespace

ChannelAlarms ChannelAlarmStates(const SModuleTotals_K47& totals, int language) {
  // An unknown language leaves the texts empty, but the alarm flags are still worked out.
  const bool known = language >= 0 && language <= 2;
  ChannelAlarms out;
  ChannelAlarmLabel* labels[3] = {&out.pressure, &out.temperature, &out.flow};
  for (ChannelAlarmLabel* l : labels) l->text = known ? kNoAlarm[language] : "";
  for (const AlarmBit& a : kAlarmBits) {
    const uint8_t word = a.wordB ? totals.AlarmBitsB : totals.AlarmBitsA;
    // With AlarmBitsA at 0x05, bit 0 first writes "error sensor" for pressure, then bit 2 replaces
    // it with the below-minimum text and raises the flag.
    if (!(word & (1u << a.bit))) continue;
    ChannelAlarmLabel& label = *labels[a.label];
    if (known) label.text = a.text[language];
    // Never lowered again, so the flag holds even if a later row changes the text.
    if (a.limit) label.alarm = true;
  }
  return out;
}

}  // namespace setupdesk
