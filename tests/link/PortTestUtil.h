#pragma once
// Helpers of the port tests: run the main loop until a condition holds.
#include <QCoreApplication>
#include <QThread>
#include <cstdint>

#include "platform/Clock.h"

namespace porttest {

template <class P>
bool WaitUntil(P pred, int timeoutMs = 3000) {
  const uint32_t start = platform::GetTickCount();
  while (!pred()) {
    if (platform::GetTickCount() - start > static_cast<uint32_t>(timeoutMs)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// Runs the main loop for ms milliseconds.
inline void Pump(int ms) {
  const uint32_t start = platform::GetTickCount();
  while (platform::GetTickCount() - start < static_cast<uint32_t>(ms)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace porttest
