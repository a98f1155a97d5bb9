/*
 * Records a library's callbacks for a test and waits for them on a nested Qt event loop, which the
 * recording call ends early through a pointer set only while the loop runs.
 */
#include "support/LibraryCalls.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/LibraryLoader.h"
#include "support/EventLoop.h"

namespace testsupport {

void LibraryCallbacks::Called(int pair, int code) {
  calls.push_back({pair, code});
  if (loop_) loop_->quit();
}

bool LibraryCallbacks::Wait(int timeoutMs) {
  // Recorded calls are not cleared here, so a second wait returns at once unless the test empties
  // them.
  if (calls.empty()) {
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }
  return !calls.empty();
}

bool PastLibrarySteps() { return WaitPastTimer(kLibraryStepMs); }

void* EntryPoint(const std::string& folder, const std::string& library, const char* name) {
  std::string error;
  platform::TLibHandle handle = platform::LoadLibrary(LibraryPath(folder, library), &error);
  EXPECT_NE(handle, nullptr) << error;
  void* proc = handle ? platform::GetProcAddress(handle, name) : nullptr;
  EXPECT_NE(proc, nullptr) << library << " " << name;
  return proc;
}

}  // namespace testsupport
