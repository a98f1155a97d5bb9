#pragma once
// An icon for the program in the notification area: a hint, an optional
// animation through a list of icons, a popup menu, and restoring or
// minimising the program on chosen mouse actions; minimising can hide the
// program's windows.
#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "components/TrayHost.h"
#include "platform/Timer.h"

class QMenu;

enum TTrayCompButtonClick {
  arLeftClick = 0,
  arLeftDblClick = 1,
  arLeftClickUp = 2,
  arRightClick = 3,
  arRightDblClick = 4,
  arRightClickUp = 5,
  arNone = 6
};

class TTrayComp : public QObject {
  Q_OBJECT

 public:
  // host: the desktop to work on; null for the real one (QtTrayHost).
  explicit TTrayComp(QObject* owner = nullptr, std::unique_ptr<TTrayHost> host = nullptr);
  ~TTrayComp() override;

  using TNotifyEvent = std::function<void(TTrayComp* sender)>;

  // Properties with no effect beyond their value.
  QMenu* PopupMenu = nullptr;
  TTrayCompButtonClick RestoreOn = arLeftDblClick;
  TTrayCompButtonClick PopupMenuOn = arNone;
  const QList<QIcon>* Icons = nullptr;  // owned by the caller

  TNotifyEvent OnMinimize, OnRestore;
  TNotifyEvent OnLButtonDown, OnLButtonUp, OnLButtonDblClick;
  TNotifyEvent OnRButtonDown, OnRButtonUp, OnRButtonDblClick;

  bool Visible() const { return visible_; }
  const std::string& Hint() const { return hint_; }
  bool Hide() const { return hide_; }
  int IconIndex() const { return iconIndex_; }
  bool Animate() { return GetAnimate(); }
  int Interval() { return GetInterval(); }
  const TNotifyIconData& IconData() const { return data_; }
  const QIcon& Icon() const { return icon_; }

  virtual void SetVisible(bool value);
  virtual void TrayCompMinimize();
  virtual void TrayCompRestore();
  // Only a text that differs and is shorter than 64 characters is taken.
  virtual void SetHint(const std::string& value);
  virtual void SetHide(bool value);
  virtual int GetInterval();
  virtual void SetInterval(int value);
  virtual bool GetAnimate();
  // The animation runs only when Icons is set.
  virtual void SetAnimate(bool value);
  // The message window: (message, wParam, lParam) -> result.
  virtual intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  virtual void LButtonDown();
  virtual void LButtonUp();
  virtual void LButtonDblClick();
  virtual void RButtonDown();
  virtual void RButtonUp();
  virtual void RButtonDblClick();
  virtual void EndSession();
  virtual void Minimize();
  virtual void Restore();
  virtual void Update();
  virtual void ShowMenu();
  virtual void SetIconIndex(int value);
  virtual void OnAnimation();
  virtual void SetDefaultIcon();
  // After the properties of a form-placed component are set.
  virtual void Loaded();

 private:
  void MouseAction(TTrayCompButtonClick action, const TNotifyEvent& event);
  void TakeOverApplicationEvents();

  std::unique_ptr<TTrayHost> host_;
  TNotifyIconData data_;
  QIcon icon_;
  platform::TTimer timer_;
  std::string hint_;
  bool visible_ = false;
  bool hide_ = true;
  int iconIndex_ = 0;
};
