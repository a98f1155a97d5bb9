#include "link/serial/CommEventThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "link/serial/CommBackend.h"
#include "link/serial/VQComDrv.h"

namespace {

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

TCommEventThread::TCommEventThread(TVQCustomComm* comm, TCommBackend* backend,
                                   const std::atomic<uint64_t>* taken)
    : shared_(std::make_shared<Shared>()), backend_(backend), taken_(taken) {
  shared_->comm = comm;
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The line state at open is the base of later changes: taken here, on the
  // opening thread, so a change right after the open is never missed.
  lineWatch_ = backend_->ModemStatus(lines_) == TLineResult::Done;
  errorWatch_ = backend_->LineErrorCounts(breaks_, errors_) == TLineResult::Done;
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
    shared_->comm = nullptr;
  }
  shared_->cv.notify_all();
  TVQThread::Terminate();
  if (stopFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(stopFd_, &one, sizeof one);
  }
  WaitFor();
}

void TCommEventThread::Execute() {
  uint32_t lines = lines_;
  bool lineWatch = lineWatch_;
  uint32_t breaks = breaks_, errors = errors_;
  const int notifyFd = backend_->LineNotifyFd();
  uint64_t lastArrived = taken_->load();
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
    if (!quiet && backend_->Fd() >= 0) {
      portIdx = n;
      fds[n++] = {backend_->Fd(), POLLIN, 0};
    }
    int timeout = (quiet || ((lineWatch || errorWatch_) && notifyFd < 0)) ? kLinePollMs : -1;
    int r = ::poll(fds, n, timeout);
    {
      std::lock_guard<std::mutex> lk(shared_->m);
      if (shared_->stop) break;
    }
    if (r < 0) continue;
    if (notifyIdx >= 0 && (fds[notifyIdx].revents & POLLIN)) backend_->DrainLineNotify();
    bool hup = portIdx >= 0 && (fds[portIdx].revents & (POLLHUP | POLLERR | POLLNVAL));

    TDeviceEvents events;
    // Bytes that ever arrived = taken by the component + still queued. The
    // count taken is read first: a read in between then shows as a dip,
    // never as bytes that did not come.
    const uint64_t taken = taken_->load();
    const uint32_t in = backend_->InQueue();
    const uint64_t now = taken + in;
    // Never lowered: the component counts what it took only after taking it,
    // so a look in between sees a dip that is no news.
    if (now > lastArrived) {
      // New bytes that the component has already taken (it read on while
      // handling the last event) are no news: no event for an empty queue.
      if (in > 0) events.Include(deChar);
      lastArrived = now;
    }
    if (notifyFd >= 0 && !lineWatch)
      lineWatch = backend_->ModemStatus(lines) == TLineResult::Done;
    if (lineWatch) {
      uint32_t status = 0;
      if (backend_->ModemStatus(status) == TLineResult::Done) {
        events = events + LineChanges(lines, status);
        lines = status;
      }
    }
    if (errorWatch_) {
      uint32_t b = 0, e = 0;
      if (backend_->LineErrorCounts(b, e) == TLineResult::Done) {
        if (b != breaks) events.Include(deBreak);
        if (e != errors) events.Include(deError);
        breaks = b;
        errors = e;
      }
    }
    uint32_t left = in;
    if (!events.Empty()) {
      Deliver(events);
      // Bytes that came while the handler ran are news for the next look
      // (the port remembers events that happen between two waits).
      left = backend_->InQueue();
    }
    quiet = left > 0 || hup;
  }
}

void TCommEventThread::Deliver(TDeviceEvents events) {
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
