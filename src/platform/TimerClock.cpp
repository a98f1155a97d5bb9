/*
 * Keeps the armed timers in a list and fires them by due time as a test moves the clock. AdvanceTo
 * and Step both drain the list through FireNext, which fires one timer per call and searches
 * afresh each time, because a handler may change the list.
 */
#include "platform/TestSeams.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>

#include "platform/Timer.h"

namespace platform {

namespace {
constexpr const char* kClockProp = "suite.timerClock";
TTimerClock* g_clockWithoutApp = nullptr;
}  // namespace

TTimerClock* TimerClock() {
  if (auto* app = QCoreApplication::instance())
    return reinterpret_cast<TTimerClock*>(static_cast<uintptr_t>(app->property(kClockProp).toULongLong()));
  return g_clockWithoutApp;
}

void SetTimerClock(TTimerClock* clock) {
  TTimerClock* old = TimerClock();
  if (old == clock) return;
  if (auto* app = QCoreApplication::instance())
    app->setProperty(kClockProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(clock)));
  else
    g_clockWithoutApp = clock;
  // Runs after the new pointer is stored: HandBack calls Apply, which asks TimerClock() where to
  // wait and would otherwise arm on the old clock again.
  if (old) old->HandBack();
}

int64_t TTimerClock::NextDue() const {
  int64_t next = -1;
  for (const Entry& e : armed_)
    if (next < 0 || e.due < next) next = e.due;
  return next;
}

void TTimerClock::Arm(TTimer* timer, int intervalMs, bool singleShot) {
  Disarm(timer);
  armed_.push_back({timer, now_ + intervalMs, intervalMs, singleShot, nextOrder_++});
}

void TTimerClock::Disarm(TTimer* timer) {
  armed_.erase(std::remove_if(armed_.begin(), armed_.end(), [timer](const Entry& e) { return e.timer == timer; }),
               armed_.end());
}

bool TTimerClock::FireNext(int64_t until) {
  auto next = armed_.end();
  for (auto it = armed_.begin(); it != armed_.end(); ++it) {
    if (it->due > until) continue;
    if (next == armed_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
  }
  if (next == armed_.end()) return false;
  TTimer* timer = next->timer;
  // Moved on before the handler runs, so a timer armed in it counts from this due time, not from
  // the end of the advance.
  now_ = std::max(now_, next->due);
  // Settled before the handler runs: it may arm, disarm or destroy timers.
  if (next->singleShot) armed_.erase(next);
  else next->due += next->interval;
  timer->Fire();
  return true;
}

// A repeating timer armed at 0 with interval 50 fires at 50, 100 and 150 for until 170, and now_
// ends at 170.
void TTimerClock::AdvanceTo(int64_t until) {
  while (FireNext(until)) {
  }
  now_ = std::max(now_, until);
}

bool TTimerClock::Step() {
  const int64_t due = NextDue();
  if (due < 0) return false;
  const int64_t at = std::max(now_, due);
  while (FireNext(at)) {
  }
  now_ = at;
  return true;
}

void TTimerClock::HandBack() {
  std::vector<Entry> armed;
  // Emptied before the loop, since Apply arms each timer elsewhere and this clock must keep no
  // entry for it.
  armed.swap(armed_);
  for (const Entry& e : armed) e.timer->Apply();
}

}  // namespace platform
