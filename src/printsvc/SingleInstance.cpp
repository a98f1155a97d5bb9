/*
 * Keeps one process-wide section and local socket so that a second start can detect the first copy
 * and bring its window forward. CheckPreviousAppInstance probes the section, then connects to the
 * socket; the listener set up by ApplicationInit reacts by calling RestoreApplication. Probe
 * before ApplicationInit, because afterwards the process would find its own section.
 */
#include "printsvc/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "printsvc/LuSharedMem.h"

namespace printsvc {
namespace {

std::string SocketName(const std::string& name) { return "lusection" + SectionName(name).substr(1); }

struct TInstanceState {
  std::unique_ptr<TLuSharedMem> section;
  std::unique_ptr<QLocalServer> server;
  ~TInstanceState() {
    server.reset();
    section.reset();
  }
};

TInstanceState& State() {
  static TInstanceState state;  // finalised at process exit
  return state;
}

}  // namespace

void ApplicationInit(const std::string& name, uint32_t value, QWidget* window) {
  auto& st = State();
  st.server.reset();
  st.section = std::make_unique<TLuSharedMem>(name, 4);
  if (st.section->Active) {
    st.section->Position = 0;
    st.section->Write(&value, 4);
  }
  if (window) {
    st.server = std::make_unique<QLocalServer>();
    QString socket = QString::fromStdString(SocketName(name));
    // On Unix a socket file left behind by a crash would make listen fail.
    QLocalServer::removeServer(socket);
    if (st.server->listen(socket)) {
      // Becomes null if the window is destroyed while the server still listens.
      QPointer<QWidget> target(window);
      QLocalServer* server = st.server.get();
      QObject::connect(server, &QLocalServer::newConnection, server, [server, target] {
        // The connection itself is the request; the byte the other copy sends is not read.
        while (QLocalSocket* s = server->nextPendingConnection()) {
          s->deleteLater();
          if (target) RestoreApplication(target);
        }
      });
    }
  }
}

bool IsApplicationRunning(const std::string& name, uint32_t& value) {
  TLuSharedMem section(name, 4);
  if (!section.Active) return false;
  section.Position = 0;
  section.Read(&value, 4);
  return section.AlreadyExisted;
}

void RestoreApplication(QWidget* window) {
  if (!window || !window->isVisible()) return;
  // Clears just the minimised bit, so a maximised window comes back maximised.
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
}

bool CheckPreviousAppInstance(const std::string& name) {
  uint32_t value = 0;
  bool running = IsApplicationRunning(name, value);
  if (running) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketName(name)));
    // Each wait blocks for up to 500 ms; a failed connection still leaves the result true.
    if (socket.waitForConnected(500)) {
      socket.write("R");
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
    }
  }
  return running;
}

void FinalizeApplicationInstance() {
  State().server.reset();
  State().section.reset();
}

}  // namespace printsvc
