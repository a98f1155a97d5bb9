/*
 * Joins three Qt sources, the icon's signals, the application's signals and an event filter, to
 * the handlers given by the component, and remembers what it hid so that it can show the same
 * windows again.
 */
#pragma once
// The tray component's desktop on Qt: QSystemTrayIcon for the icon, the
// application's top-level windows for minimising, hiding and restoring.
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <vector>

#include "components/TrayHost.h"

class QtTrayHost : public QObject, public TTrayHost {
  Q_OBJECT

 public:
  QtTrayHost();
  ~QtTrayHost() override;

  bool AddIcon(const TNotifyIconData& data) override;
  bool ModifyIcon(const TNotifyIconData& data) override;
  bool DeleteIcon(const TNotifyIconData& data) override;
  void SetMessageHandler(MessageHandler handler) override;
  void SetApplicationEvents(std::function<void()> onMinimize,
                            std::function<void()> onRestore) override;
  void MinimizeApplication() override;
  void RestoreApplication() override;
  void HideApplicationWindow() override;
  void ShowApplicationWindow() override;
  void PopupMenuAtCursor(QMenu* menu) override;
  void TerminateApplication() override;
  QIcon ApplicationIcon() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(const TNotifyIconData& data);
  void Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
  static std::vector<QWidget*> ApplicationWindows();

  QSystemTrayIcon tray_;
  // Set only by a successful AddIcon; ModifyIcon refuses while it is false.
  bool added_ = false;
  // Taken from the last record applied and sent as wParam with each mouse message.
  uintptr_t id_ = 0;
  bool ownChange_ = false;  // a state change this host made itself
  MessageHandler handler_;
  std::function<void()> onMinimize_, onRestore_;
  // Windows hidden by HideApplicationWindow, waiting for ShowApplicationWindow; one destroyed
  // meanwhile turns null here and is skipped.
  std::vector<QPointer<QWidget>> hidden_;
};
