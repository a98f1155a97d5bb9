/*
 * Watches a serial port from a worker thread and hands what changed, as a set of events, to the
 * port object on the application's main loop. Execute sleeps in poll, then compares the input
 * count and modem lines with the values it last saw. Deliver queues the events and waits until
 * they are handled or the thread is stopped. Both threads share a mutex-guarded block holding the
 * stop flag, the port pointer and the number of the last handled delivery.
 */
#include "link/CommEventThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "link/CommBackend.h"
#include "link/VQComDrv.h"

namespace {

// CTS, DSR and RLSD report both edges; ring is reported only when it comes on, so its drop gives
// no event.
TDeviceEvents LineChanges(uint32_t before, uint32_t now) {
  TDeviceEvents ev;
  uint32_t changed = before ^ now;
  if (changed & MS_CTS_ON) ev.Include(deCTS);
  if (changed & MS_DSR_ON) ev.Include(deDSR);
  if (changed & MS_RLSD_ON) ev.Include(deRLSD);
  if ((changed & MS_RING_ON) && (now & MS_RING_ON)) ev.Include(deRing);
  return ev;
}

}  // namespace

TCommEventThread::TCommEventThread(TVQCustomComm* comm, TCommBackend* backend)
    : shared_(std::make_shared<Shared>()), backend_(backend) {
  shared_->comm = comm;
  // Execute polls this descriptor from its first pass, so it is created before Start.
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  Start();
}

TCommEventThread::~TCommEventThread() {
  Stop();
  if (stopFd_ >= 0) ::close(stopFd_);
}

void TCommEventThread::Stop() {
  {
    std::lock_guard<std::mutex> lk(shared_->m);
    shared_->stop = true;
    // A delivery still queued on the main loop finds null and skips its dispatch.
    shared_->comm = nullptr;
  }
  // Frees a worker waiting in Deliver; the write below wakes one sleeping in poll, possibly
  // without a timeout.
  shared_->cv.notify_all();
  TVQThread::Terminate();
  if (stopFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(stopFd_, &one, sizeof one);
  }
  WaitFor();
}

void TCommEventThread::Execute() {
  uint32_t lines = 0;
  bool lineWatch = backend_->ModemStatus(lines) == TLineResult::Done;
  const int notifyFd = backend_->LineNotifyFd();
  uint32_t lastIn = 0;
  bool quiet = false;  // input waits unread, or the other side hung up: poll by time
  for (;;) {
    pollfd fds[3];
    int n = 0;
    fds[n++] = {stopFd_, POLLIN, 0};
    int notifyIdx = -1, portIdx = -1;
    if (notifyFd >= 0) {
      notifyIdx = n;
      fds[n++] = {notifyFd, POLLIN, 0};
    }
    // Unread bytes or a hang-up would make poll return at once, so the port is left out and the
    // timeout paces the loop.
    if (!quiet && backend_->Fd() >= 0) {
      portIdx = n;
      fds[n++] = {backend_->Fd(), POLLIN, 0};
    }
    int timeout = (quiet || (lineWatch && notifyFd < 0)) ? kLinePollMs : -1;
    int r = ::poll(fds, n, timeout);
    {
      std::lock_guard<std::mutex> lk(shared_->m);
      if (shared_->stop) break;
    }
    if (r < 0) continue;
    if (notifyIdx >= 0 && (fds[notifyIdx].revents & POLLIN)) backend_->DrainLineNotify();
    bool hup = portIdx >= 0 && (fds[portIdx].revents & (POLLHUP | POLLERR | POLLNVAL));

    TDeviceEvents events;
    uint32_t in = backend_->InQueue();
    // Only growth counts: if a handler leaves 3 of 5 bytes unread, the next event needs more than
    // 3.
    if (in > lastIn) events.Include(deChar);
    else lastIn = in;
    if (notifyFd >= 0 && !lineWatch)
      lineWatch = backend_->ModemStatus(lines) == TLineResult::Done;
    if (lineWatch) {
      uint32_t now = 0;
      if (backend_->ModemStatus(now) == TLineResult::Done) {
        events = events + LineChanges(lines, now);
        lines = now;
      }
    }
    if (!events.Empty()) {
      Deliver(events);
      lastIn = backend_->InQueue();
    }
    quiet = lastIn > 0 || hup;
  }
}

void TCommEventThread::Deliver(TDeviceEvents events) {
  // The queued call holds its own share of the block, so it can run after this object is gone.
  auto sh = shared_;
  auto* app = QCoreApplication::instance();
  if (!app) {
    // No application, no main loop to hand over to: handle here.
    TVQCustomComm* c;
    {
      std::lock_guard<std::mutex> lk(sh->m);
      c = sh->comm;
    }
    if (c) c->DispatchEvents(events);
    return;
  }
  const uint64_t seq = ++sent_;
  QMetaObject::invokeMethod(
      app,
      [sh, seq, events] {
        TVQCustomComm* c;
        {
          std::lock_guard<std::mutex> lk(sh->m);
          c = sh->comm;
        }
        if (c) c->DispatchEvents(events);
        {
          std::lock_guard<std::mutex> lk(sh->m);
          if (sh->handled < seq) sh->handled = seq;
        }
        sh->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lk(sh->m);
  sh->cv.wait(lk, [&] { return sh->stop || sh->handled >= seq; });
}
