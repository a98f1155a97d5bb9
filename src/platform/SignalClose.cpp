#include "platform/SignalClose.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_signals = 0;

void OnSignal(int signal) {
  const sig_atomic_t earlier = g_signals;
  g_signals = earlier + 1;
  if (earlier > 0) _exit(128 + signal);
  const char byte = static_cast<char>(signal);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void RejectModalDialogs() {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    if (QApplication::activeModalWidget() == modal) return;  // it would not go
  }
}

}  // namespace

void CloseOnSignals(QWidget* mainWindow) {
  if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QPointer<QWidget> window(mainWindow);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [window] {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // The window's own close; once it is accepted the program ends, also
    // with other windows (a viewer, a report) still open.
    if (window && !window->close()) return;
    // A question the program waits on (a modal dialog, such as the first
    // start's, which comes before the main loop runs) is answered as its
    // Cancel would, and quit() does nothing until the main loop runs: both
    // are seen to until the loop ends.
    auto* ending = new QTimer(QCoreApplication::instance());
    QObject::connect(ending, &QTimer::timeout, [] {
      RejectModalDialogs();
      QCoreApplication::quit();
    });
    ending->start(20);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
