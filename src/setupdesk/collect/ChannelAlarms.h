#pragma once
// The state labels of one channel on the collection page: pressure,
// temperature and flow, each with the text of its last set alarm bit (in
// the window's language) and whether it is drawn as an alarm.
#include <string>

#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

struct ChannelAlarmLabel {
  std::string text;
  bool alarm = false;  // red; a limit bit (a sensor failure changes only the text)
};

struct ChannelAlarms {
  ChannelAlarmLabel pressure, temperature, flow;
};

// Language 0 English, 1 Russian, 2 Ukrainian; another value gives empty texts.
ChannelAlarms ChannelAlarmStates(const SModuleTotals_K47& totals, int language);

}  // namespace setupdesk
