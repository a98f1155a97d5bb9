#include "link/serial/CommEventThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/epoll.h>
#include <thread>
#include <sys/eventfd.h>
#include <unistd.h>

#include "link/serial/CommBackend.h"
#include "link/serial/InputSeen.h"
#include "platform/Clock.h"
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
                                   const std::atomic<uint64_t>* taken, std::atomic<bool>* lost, TInputSeen* seen)
    : shared_(std::make_shared<Shared>()), backend_(backend), taken_(taken), lost_(lost), seen_(seen) {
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

bool TCommEventThread::HandOverWaiting() const {
  std::lock_guard<std::mutex> lk(shared_->m);
  return !shared_->stop && shared_->handled < shared_->posted;
}

bool TCommEventThread::HandOverWaiting(const TVQCustomComm& comm) {
  return comm.FEventThread && comm.FEventThread->HandOverWaiting();
}

void TCommEventThread::Execute() {
  uint32_t lines = lines_;
  bool lineWatch = lineWatch_;
  uint32_t breaks = breaks_, errors = errors_;
  const int notifyFd = backend_->LineNotifyFd();
  const int portFd = backend_->Fd();
  // The port is watched edge-triggered: every arrival of bytes wakes the
  // thread once, also while earlier bytes still wait unread (a reader that
  // takes its units later, a wait that reads by itself). So each piece of an
  // answer is seen the moment it arrives, and a queue that nobody reads costs
  // no time at all. The stop and line-change descriptors are level-triggered.
  const int ep = ::epoll_create1(EPOLL_CLOEXEC);
  auto watch = [ep](int fd, uint32_t what) {
    epoll_event ev{};
    ev.events = what;
    ev.data.fd = fd;
    return fd >= 0 && ::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) == 0;
  };
  watch(stopFd_, EPOLLIN);
  watch(notifyFd, EPOLLIN);
  bool portWatched = watch(portFd, EPOLLIN | EPOLLET);
  uint64_t lastArrived = taken_->load();
  for (;;) {
    const int timeout = ((lineWatch || errorWatch_) && notifyFd < 0) ? kLinePollMs : -1;
    epoll_event ready[4];
    const int r = ::epoll_wait(ep, ready, 4, timeout);
    {
      std::lock_guard<std::mutex> lk(shared_->m);
      if (shared_->stop) break;
    }
    if (r < 0 && errno != EINTR) {
      // The wait itself failed: fall back to looking at the clock.
      std::this_thread::sleep_for(std::chrono::milliseconds(kLinePollMs));
    }
    bool hungUp = false;
    for (int i = 0; i < r; ++i) {
      if (ready[i].data.fd == notifyFd) backend_->DrainLineNotify();
      if (ready[i].data.fd == portFd && (ready[i].events & (EPOLLHUP | EPOLLERR))) hungUp = true;
    }

    TDeviceEvents events;
    // Bytes that ever arrived = taken by the component + still queued. The
    // count taken is read first: a read in between then shows as a dip,
    // never as bytes that did not come.
    const uint64_t taken = taken_->load();
    const uint32_t in = backend_->InQueue();
    const uint64_t now = taken + in;
    if (seen_) seen_->Note(now, platform::MachineNow());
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
    if (hungUp && portWatched) {
      // The device is gone (a USB adapter pulled, the far side of a
      // pseudo-terminal closed): nothing more will arrive. The component
      // learns it, so its waits end and its users see the failure.
      ::epoll_ctl(ep, EPOLL_CTL_DEL, portFd, nullptr);
      portWatched = false;
      lost_->store(true);
    }
    if (!events.Empty()) Deliver(events);
  }
  ::close(ep);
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
  sh->posted = seq;
  const auto handled = [&] { return sh->stop || sh->handled >= seq; };
  if (!seen_) {
    sh->cv.wait(lk, handled);
    return;
  }
  // The main thread may be slow to take the hand-over: bytes that arrive
  // meanwhile are noted when they come, not when it gets round to them.
  while (!sh->cv.wait_for(lk, std::chrono::milliseconds(kInputLookMs), handled)) {
    lk.unlock();
    NoteInput();
    lk.lock();
  }
}

void TCommEventThread::NoteInput() {
  // The count taken first, as in Execute: a read in between shows as a dip.
  const uint64_t taken = taken_->load();
  seen_->Note(taken + backend_->InQueue(), platform::MachineNow());
}
