#pragma once
// The thread base of the serial driver: Execute runs on its own thread;
// Terminate asks it to stop; WaitFor joins it. OnTerminate, when assigned,
// runs on the main thread after Execute has ended (posted, so a main thread
// that is joining the thread never waits for itself).
#include <atomic>
#include <functional>
#include <thread>

class TVQThread {
 public:
  TVQThread() = default;
  virtual ~TVQThread();
  TVQThread(const TVQThread&) = delete;
  TVQThread& operator=(const TVQThread&) = delete;

  void Start();
  virtual void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void WaitFor();
  bool Running() const { return thread_.joinable(); }

  std::function<void()> OnTerminate;

 protected:
  virtual void Execute() = 0;
  virtual void DoTerminate();
  void CallOnTerminate();

 private:
  std::thread thread_;
  std::atomic<bool> terminated_{false};
};
