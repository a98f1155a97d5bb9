/*
 * Turns the stored interval and enabled state into a running or stopped wait, on a QTimer or on
 * the clock a test has set. The setters store the value first and Apply reads it back on the main
 * thread, so a queued change acts on the latest state. Both kinds of wait end in Fire.
 */
#include "platform/Timer.h"

#include <QTimer>

#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/SafeCall.h"
#include "platform/TestSeams.h"

namespace platform {

TTimer::TTimer(int interval, bool enabled)
    : timer_(std::make_unique<QTimer>()), interval_(interval), enabled_(enabled),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
  Apply();
}

TTimer::~TTimer() {
  *alive_ = false;
  timer_->stop();
  if (auto* clock = TimerClock()) clock->Disarm(this);
}

void TTimer::Fire() {
  if (OnTimer) SafeCall("timer", OnTimer);
}

void TTimer::SetInterval(int ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Apply();
}

void TTimer::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Apply();
}

void TTimer::SetSingleShot(bool on) {
  singleShot_ = on;
  RunOnMainThreadBlocking([this, on] { timer_->setSingleShot(on); });
}

void TTimer::Apply() {
  auto work = [this] {
    // An interval of 0 or less stops the timer even while enabled_ is true.
    const bool run = enabled_ && interval_ > 0;
    if (auto* clock = TimerClock()) {
      timer_->stop();
      if (run) clock->Arm(this, ScaledInterval(interval_), singleShot_);
      else clock->Disarm(this);
      return;
    }
    if (run) timer_->start(ScaledInterval(interval_));
    else timer_->stop();
  };
  if (IsMainThread()) {
    work();
  } else {
    // The queued work holds a bare this; the flag, cleared in the destructor, makes it skip a
    // timer destroyed before its turn.
    std::weak_ptr<std::atomic<bool>> alive = alive_;
    RunOnMainThread([alive, work] {
      if (auto a = alive.lock(); a && *a) work();
    });
  }
}

}  // namespace platform
