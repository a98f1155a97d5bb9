/*
 * Sends the corrected clock by one of two routes, chosen by firmware version, and judges the
 * answer. The route is remembered in the step number: 1150 stays for a device variable and 1151
 * marks the module bus. Reply needs that to find the verdict byte.
 */
#include "setupdesk/sequencer/ClockSteps.h"

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

using namespace writes;

namespace {
constexpr uint8_t kClockVariable = 51;
}

StepRequest ClockSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  if (step != 1150) return StepRequest::kNone;
  const Value value = BytesOf(host.CorrectedClock());
  if (host.FirmwareVersion() <= 405) {
    SendVariable(host, kClockVariable, value);
  } else {
    host.Protocol().SetDataK47Bus(value.data(), int(value.size()), host.AccessPassword(), kClockVariable,
                                  host.BusModule(), 0x01);
    step = 1151;
  }
  // Records the link's repetition count as the baseline that Stale compares with in Reply.
  resend_.Sent(host.Protocol());
  return StepRequest::kSent;
}

void ClockSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  uint16_t& step = host.Step();
  const int at = step == 1151 ? 1 : 0;
  if (length > at && data[at] == 0xFF) {
    // At most three rewrites follow one correction, so four writes in all. Going back to 1150
    // matters because Request sends nothing for 1151.
    if (resend_.Stale(host.Protocol())) {
      step = 1150;  // the time again, as the clock shows it now
      return;
    }
    host.Log({" The new time is written.", " Новое время успешно записано.", " Новий час успішно записано."});
    host.Controls().SetPosition("TrackBar1", 0);
    host.StartRead();
    return;
  }
  host.Log({" Error setting the new time", " Ошибка установки нового времени", " Помилка встановлення нового часу"});
  step = 1152;
  host.Controls().SetEnabled("adv_cort_buttom", true);
}

}  // namespace setupdesk
