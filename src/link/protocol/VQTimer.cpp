#include "link/protocol/VQTimer.h"

#include "platform/Timer.h"

TVQTimer::TVQTimer() : system_(std::make_unique<platform::TTimer>(2, false)) {
  system_->OnTimer = [this] { Tick(); };
}

TVQTimer::~TVQTimer() {
  Enabled = false;
  UpdateTimer();
  system_->OnTimer = nullptr;
}

void TVQTimer::SetEnabled(bool v) {
  if (v == Enabled) return;
  Enabled = v;
  UpdateTimer();
}

void TVQTimer::SetInterval(uint32_t v) {
  if (v == Interval) return;
  Interval = v;
  UpdateTimer();
}

void TVQTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  UpdateTimer();
}

void TVQTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

void TVQTimer::UpdateTimer() {
  std::lock_guard<std::recursive_mutex> lock(updateLock_);
  // Kill the running timer, then set it again when it should run. The platform
  // timer restarts its period on every arming, as a newly set system timer does.
  system_->SetEnabled(false);
  if (Interval != 0 && Enabled && OnTimer) {
    const uint32_t ms = Interval;
    system_->SetInterval(static_cast<int>(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : ms));
    system_->SetEnabled(true);
  }
}

void TVQTimer::Tick() {
  std::lock_guard<std::recursive_mutex> lock(handlerLock_);
  // A tick queued before the timer was switched off must not run the handler.
  if (!Enabled) return;
  Timer();
}
