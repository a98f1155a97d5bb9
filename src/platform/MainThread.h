#pragma once
// Widgets, timers and tables are touched on the main thread only; other
// threads hand their work over through these calls.
#include <functional>

namespace platform {

bool IsMainThread();
// Runs fn on the main thread later (or now, queued, when already there).
void RunOnMainThread(std::function<void()> fn);
// Runs fn on the main thread and waits until it has run; runs it directly
// when called on the main thread or when there is no application object.
void RunOnMainThreadBlocking(const std::function<void()>& fn);

}  // namespace platform
