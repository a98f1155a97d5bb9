#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <limits>

#include "platform/Timer.h"

namespace testsupport {
namespace {

// Counts every event the application delivers while a round runs, and sees
// the round's marker come back.
class RoundWatch : public QObject {
 public:
  static constexpr QEvent::Type kMarker = QEvent::User;
  int delivered = 0;
  bool back = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == this && event->type() == kMarker)
      back = true;
    else
      ++delivered;
    return false;
  }
};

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

bool SettleGui(int rounds) {
  RoundWatch watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  bool quiet = false;
  for (int round = 0; round < rounds && !quiet; ++round) {
    watch.delivered = 0;
    watch.back = false;
    // Posted behind everything waiting: back once all of it has been
    // delivered (the window system's events go in the same pass).
    QCoreApplication::postEvent(&watch, new QEvent(RoundWatch::kMarker), std::numeric_limits<int>::min());
    for (int pass = 0; pass < 1000 && !watch.back; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents);
    quiet = watch.back && watch.delivered == 0;
  }
  QCoreApplication::instance()->removeEventFilter(&watch);
  SettleLayouts();
  return quiet;
}

}  // namespace testsupport
