#pragma once
// A program told to stop by the system (SIGINT from Ctrl+C, SIGTERM from a
// log-out, systemctl or kill, SIGHUP from a closed terminal) closes its main
// window as the window's own close does: settings, trees, logs and ports are
// saved and closed by the window's close, and the program ends when the
// window has closed. The handler only writes a byte to a pipe; the event
// loop reads it and closes the window. A second signal ends the process at
// once (the window's close may wait, e.g. for a modem to hang up).
class QWidget;

namespace platform {

// Installs the handlers for the program's main window (once per process).
void CloseOnSignals(QWidget* mainWindow);

}  // namespace platform
