#pragma once
// What the tray icon component asks of the desktop: the notification-area
// icon and the application's windows. QtTrayHost does it with
// QSystemTrayIcon and the application's top-level windows; tests put a
// recorder in its place, since the offscreen platform has no tray.
#include <QIcon>
#include <cstdint>
#include <functional>
#include <string>

class QMenu;

// The notification-icon record the component keeps for the shell.
struct TNotifyIconData {
  static constexpr uint32_t NIF_MESSAGE = 0x01;
  static constexpr uint32_t NIF_ICON = 0x02;
  static constexpr uint32_t NIF_TIP = 0x04;
  static constexpr size_t TipSize = 128;  // tip characters, NUL included

  uint32_t cbSize = 488;
  uintptr_t uID = 0;  // the component's address
  uint32_t uFlags = 0;
  uint32_t uCallbackMessage = 0;
  QIcon hIcon;
  std::string szTip;  // at most TipSize - 1 characters
};

class TTrayHost {
 public:
  // A message for the component's message window: (message, wParam, lParam).
  using MessageHandler = std::function<intptr_t(uint32_t, uintptr_t, intptr_t)>;

  virtual ~TTrayHost() = default;

  // Shell operations; false on failure. Deleting an icon that is not there
  // succeeds: the icon is gone either way.
  virtual bool AddIcon(const TNotifyIconData& data) = 0;
  virtual bool ModifyIcon(const TNotifyIconData& data) = 0;
  virtual bool DeleteIcon(const TNotifyIconData& data) = 0;

  // Where the icon's mouse messages and the session's end arrive.
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // The application's own minimise and restore events (the operator
  // minimising or restoring a window).
  virtual void SetApplicationEvents(std::function<void()> onMinimize,
                                    std::function<void()> onRestore) = 0;

  virtual void MinimizeApplication() = 0;
  virtual void RestoreApplication() = 0;
  virtual void HideApplicationWindow() = 0;
  // Shows the application's window restored and brings it to the front.
  virtual void ShowApplicationWindow() = 0;
  virtual void PopupMenuAtCursor(QMenu* menu) = 0;
  virtual void TerminateApplication() = 0;
  virtual QIcon ApplicationIcon() = 0;
};
