#include "platform/Timer.h"

#include <QTimer>

#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/SafeCall.h"

namespace platform {

TTimer::TTimer(int interval, bool enabled)
    : timer_(std::make_unique<QTimer>()), interval_(interval), enabled_(enabled),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (OnTimer) SafeCall("timer", OnTimer);
  });
  Apply();
}

TTimer::~TTimer() {
  *alive_ = false;
  timer_->stop();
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
  RunOnMainThreadBlocking([this, on] { timer_->setSingleShot(on); });
}

void TTimer::Apply() {
  auto work = [this] {
    if (enabled_ && interval_ > 0) timer_->start(ScaledInterval(interval_));
    else timer_->stop();
  };
  if (IsMainThread()) {
    work();
  } else {
    std::weak_ptr<std::atomic<bool>> alive = alive_;
    RunOnMainThread([alive, work] {
      if (auto a = alive.lock(); a && *a) work();
    });
  }
}

}  // namespace platform
