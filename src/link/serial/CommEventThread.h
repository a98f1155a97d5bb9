#pragma once
// The event thread of one open port. It waits with epoll on the port (edge-
// triggered: once per arrival), the backend's line-change descriptor and an
// eventfd that stops it, builds the
// port's event word (deChar when more input has arrived than at the last
// look; deCTS, deDSR, deRLSD, deRing from modem-line changes; deBreak and
// deError from the line's error counters) and hands it to the main thread,
// waiting until it has been handled. The wait for the hand-over also ends
// when the thread is told to stop, and a hand-over that reaches the main
// thread after the port was closed is dropped, so closing never deadlocks
// with an event in flight. While a hand-over waits, the thread still notes
// when input arrives, so a slow main thread never makes bytes look later
// than they came.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "link/serial/VQComTypes.h"
#include "link/serial/VQThread.h"

class TCommBackend;
class TInputSeen;
class TVQCustomComm;

class TCommEventThread : public TVQThread {
 public:
  // taken counts the bytes the component removed from the input queue; lost
  // is set when the device hangs up (it never comes back while open).
  // seen (may be null) is told when input arrives, the moment the thread
  // looks: also while a hand-over waits for a busy main thread.
  TCommEventThread(TVQCustomComm* comm, TCommBackend* backend,
                   const std::atomic<uint64_t>* taken, std::atomic<bool>* lost, TInputSeen* seen = nullptr);
  ~TCommEventThread() override;  // stops and joins

  // Signals the stop, detaches the component and joins the thread.
  void Stop();
  // Whether an event word has been posted to the main thread and the thread
  // waits for it to be handled.
  bool HandOverWaiting() const;
  // The same for an open port's event thread (false when closed): a test
  // closes or ends the port with a hand-over in flight once this holds.
  static bool HandOverWaiting(const TVQCustomComm& comm);

  // How often modem lines are polled when the backend cannot signal changes.
  static constexpr int kLinePollMs = 20;
  // How often the arrival of input is looked at while a hand-over waits.
  static constexpr int kInputLookMs = 1;

 protected:
  void Execute() override;

 private:
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    uint64_t handled = 0;
    uint64_t posted = 0;  // the last hand-over posted
    TVQCustomComm* comm = nullptr;  // cleared when stopped: late hand-overs drop
  };
  void Deliver(TDeviceEvents events);
  // Notes the bytes that have arrived so far (see TInputSeen).
  void NoteInput();

  std::shared_ptr<Shared> shared_;
  TCommBackend* backend_;
  const std::atomic<uint64_t>* taken_;
  std::atomic<bool>* lost_;
  TInputSeen* seen_;
  int stopFd_ = -1;
  uint64_t sent_ = 0;
  uint32_t lines_ = 0;
  bool lineWatch_ = false;
  uint32_t breaks_ = 0, errors_ = 0;
  bool errorWatch_ = false;
};
