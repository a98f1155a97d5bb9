/*
 * Runs Execute on a std::thread and then, by default, posts OnTerminate to the main thread; a
 * further Start does nothing until WaitFor has joined the earlier run.
 */
#include "link/serial/VQThread.h"

#include "platform/MainThread.h"
#include "platform/SafeCall.h"

TVQThread::~TVQThread() { WaitFor(); }

void TVQThread::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    platform::SafeCall("TVQThread::Execute", [this] { Execute(); });
    DoTerminate();
  });
}

void TVQThread::WaitFor() {
  // A call from the thread itself returns at once, since a thread cannot join itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TVQThread::DoTerminate() {
  if (!OnTerminate) return;
  // A copy, so the posted call does not depend on this object still existing.
  auto handler = OnTerminate;
  platform::RunOnMainThread([handler] { platform::SafeCall("OnTerminate", handler); });
}

void TVQThread::CallOnTerminate() {
  if (OnTerminate) OnTerminate();
}
