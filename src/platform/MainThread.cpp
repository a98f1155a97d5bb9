/*
 * Hands work to the application object's thread through its event loop, or runs it in place when
 * there is no such object.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform {

bool IsMainThread() {
  auto* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void RunOnMainThread(std::function<void()> fn) {
  auto* app = QCoreApplication::instance();
  if (!app) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void RunOnMainThreadBlocking(const std::function<void()>& fn) {
  // Blocking on a call queued to the caller's own thread would deadlock.
  if (IsMainThread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&fn] { fn(); },
                            Qt::BlockingQueuedConnection);
}

}  // namespace platform
