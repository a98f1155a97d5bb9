#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "platform/Timer.h"

namespace testsupport {
namespace {

void RunOneTick() {
  QEventLoop loop;
  QTimer::singleShot(1, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    if (clock.elapsed() > timeoutMs) return cond();
    RunOneTick();
  }
  return true;
}

bool WaitPastTimer(int interval, int timeoutMs) {
  // A fifth longer: the coarse timers Qt gives may each be moved by up to
  // 5 % of their interval.
  platform::TTimer witness(interval + interval / 5 + 1);
  witness.SetSingleShot(true);
  bool fired = false;
  witness.OnTimer = [&fired] { fired = true; };
  witness.SetEnabled(true);
  return WaitUntil([&fired] { return fired; }, timeoutMs);
}

void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) RunOneTick();
}

void SettleLayouts() {
  // A layout done may ask its parent's again: a few rounds reach the window.
  for (int round = 0; round < 16; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace testsupport
