#pragma once
// Single-instance helpers on a named 4-byte section: the first copy of a
// program makes the section and keeps it until this unit is finalised; a
// later copy finds it (AlreadyExisted) and reads the value the first wrote.
//
// A window of another process cannot be raised by its handle here, so the
// first copy also listens on a local socket named after the section when it
// names a window; CheckPreviousAppInstance connects to it and the running
// copy restores and raises its own window.
#include <cstdint>
#include <string>

class QWidget;

namespace printsvc {

// Makes the section `name` and writes value into it; with a window, the
// running copy restores that window when a later copy asks.
void ApplicationInit(const std::string& name, uint32_t value, QWidget* window = nullptr);
// True when another holder made the section `name`; value gets what it wrote.
bool IsApplicationRunning(const std::string& name, uint32_t& value);
// A visible window: restored when minimised, then raised; a hidden one is left alone.
void RestoreApplication(QWidget* window);
// IsApplicationRunning, and when another copy runs, asks it to restore its window.
bool CheckPreviousAppInstance(const std::string& name);
// The unit's finalisation: frees the section ApplicationInit made (and its
// socket). Runs at process exit too.
void FinalizeApplicationInstance();

}  // namespace printsvc
