/*
 * Carries the tray component's requests to Qt and turns Qt's signals back into the window-style
 * messages the component understands. Clicks and the session's end go through Send to the message
 * handler, while a window minimised or restored by hand is caught by an application-wide event
 * filter and goes to the two application handlers. The methods that change windows themselves
 * raise ownChange_ meanwhile, so the filter does not report the host's own work back to the
 * component.
 */
#include "components/QtTrayHost.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QWindowStateChangeEvent>

#include "components/TrayMessages.h"
#include "platform/SafeCall.h"

QtTrayHost::QtTrayHost() {
  // Qt reports a finished click once, so a press and a release are sent as a pair and actions
  // bound to either still fire.
  connect(&tray_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
              case QSystemTrayIcon::Trigger:
                Send(tray::kCallbackMessage, id_, tray::WM_LBUTTONDOWN);
                Send(tray::kCallbackMessage, id_, tray::WM_LBUTTONUP);
                break;
              case QSystemTrayIcon::DoubleClick:
                Send(tray::kCallbackMessage, id_, tray::WM_LBUTTONDBLCLK);
                break;
              case QSystemTrayIcon::Context:
                Send(tray::kCallbackMessage, id_, tray::WM_RBUTTONDOWN);
                Send(tray::kCallbackMessage, id_, tray::WM_RBUTTONUP);
                break;
              default: break;
            }
          });
  // Only announces the end: Send drops the handler's answer, so it cannot hold the session back.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { Send(tray::WM_QUERYENDSESSION, 0, 0); });
  connect(qApp, &QCoreApplication::aboutToQuit, this,
          [this] { Send(tray::WM_ENDSESSION, 1, 0); });
  qApp->installEventFilter(this);
}

QtTrayHost::~QtTrayHost() {
  // qApp is null when the application object went first.
  if (qApp) qApp->removeEventFilter(this);
}

void QtTrayHost::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  platform::SafeCall("TTrayComp message", [&] {
    if (handler_) handler_(message, wParam, lParam);
  });
}

void QtTrayHost::Apply(const TNotifyIconData& data) {
  id_ = data.uID;
  // Without NIF_ICON the earlier icon stays, but without NIF_TIP the tooltip is cleared.
  if (data.uFlags & TNotifyIconData::NIF_ICON) tray_.setIcon(data.hIcon);
  tray_.setToolTip((data.uFlags & TNotifyIconData::NIF_TIP) ? QString::fromStdString(data.szTip)
                                                             : QString());
}

bool QtTrayHost::AddIcon(const TNotifyIconData& data) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  Apply(data);
  tray_.show();
  added_ = true;
  return true;
}

bool QtTrayHost::ModifyIcon(const TNotifyIconData& data) {
  if (!added_) return false;
  Apply(data);
  return true;
}

bool QtTrayHost::DeleteIcon(const TNotifyIconData&) {
  tray_.hide();
  added_ = false;
  return true;
}

void QtTrayHost::SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }

void QtTrayHost::SetApplicationEvents(std::function<void()> onMinimize,
                                      std::function<void()> onRestore) {
  onMinimize_ = std::move(onMinimize);
  onRestore_ = std::move(onRestore);
}

std::vector<QWidget*> QtTrayHost::ApplicationWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Popups, tooltips and splash screens are top-level widgets too and are left out.
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) out.push_back(w);
  }
  return out;
}

bool QtTrayHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && !ownChange_ && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only a change of the minimised bit counts: normal to maximised gives was == is and is passed
    // over.
    const bool was = change->oldState() & Qt::WindowMinimized;
    const bool is = w->windowState() & Qt::WindowMinimized;
    if (w->isWindow() && was != is) {
      std::function<void()>& handler = is ? onMinimize_ : onRestore_;
      if (handler) platform::SafeCall("TTrayComp application event", handler);
    }
  }
  return QObject::eventFilter(watched, event);
}

void QtTrayHost::MinimizeApplication() {
  // Minimising one window by hand leads here through the component; without the flag each further
  // window minimised would call onMinimize_ again.
  ownChange_ = true;
  for (QWidget* w : ApplicationWindows())
    if (w->isVisible() && !w->isMinimized()) w->showMinimized();
  ownChange_ = false;
}

void QtTrayHost::RestoreApplication() {
  ownChange_ = true;
  for (QWidget* w : ApplicationWindows())
    if (w->isVisible() && w->isMinimized()) w->showNormal();
  ownChange_ = false;
}

void QtTrayHost::HideApplicationWindow() {
  ownChange_ = true;
  for (QWidget* w : ApplicationWindows())
    if (w->isVisible()) {
      // Windows hidden earlier are no longer visible, so a second call does not add them twice.
      hidden_.emplace_back(w);
      w->hide();
    }
  ownChange_ = false;
}

void QtTrayHost::ShowApplicationWindow() {
  ownChange_ = true;
  QWidget* first = nullptr;
  for (const QPointer<QWidget>& w : hidden_)
    if (w) {
      // showNormal also undoes the minimising done before the hiding.
      w->showNormal();
      if (!first) first = w;
    }
  hidden_.clear();
  ownChange_ = false;
  if (first) {
    first->raise();
    first->activateWindow();
  }
}

void QtTrayHost::PopupMenuAtCursor(QMenu* menu) {
  if (menu) menu->popup(QCursor::pos());
}

void QtTrayHost::TerminateApplication() {
  // Queued, so the caller finishes first, and a request made before the event loop starts is still
  // carried out by it.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QIcon QtTrayHost::ApplicationIcon() { return QApplication::windowIcon(); }
