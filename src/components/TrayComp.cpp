/*
 * Links the tray icon, its mouse actions and the program's windows. The host delivers messages to
 * OnMessage, which passes each mouse message to its own method and on to MouseAction, where the
 * chosen restore, menu and event calls are made. Changes to the icon or hint are put into data_
 * and reach the host through Update, which shows only after SetVisible(true) has added the icon.
 * hide_ and visible_ together decide whether minimising also hides the windows.
 */
#include "components/TrayComp.h"

#include "components/QtTrayHost.h"
#include "components/TrayMessages.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"

namespace {

constexpr size_t kMaxHint = 64;  // a hint must be shorter than this

}  // namespace

TTrayComp::TTrayComp(QObject* owner, std::unique_ptr<TTrayHost> host)
    : QObject(owner), host_(std::move(host)), timer_(1000, false) {
  if (!host_) host_ = std::make_unique<QtTrayHost>();
  icon_ = host_->ApplicationIcon();
  timer_.OnTimer = [this] { OnAnimation(); };
  data_.uID = reinterpret_cast<uintptr_t>(this);
  data_.uFlags = TNotifyIconData::NIF_ICON | TNotifyIconData::NIF_MESSAGE;
  data_.uCallbackMessage = tray::kCallbackMessage;
  host_->SetMessageHandler([this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return OnMessage(message, wParam, lParam);
  });
  TakeOverApplicationEvents();
  Update();
}

TTrayComp::~TTrayComp() {
  // Ticks stop first, since they change the icon through the host; the handlers are emptied
  // because they hold this object's address.
  timer_.SetEnabled(false);
  host_->DeleteIcon(data_);
  host_->SetMessageHandler(nullptr);
  host_->SetApplicationEvents(nullptr, nullptr);
}

void TTrayComp::TakeOverApplicationEvents() {
  host_->SetApplicationEvents([this] { TrayCompMinimize(); }, [this] { TrayCompRestore(); });
}

void TTrayComp::SetVisible(bool value) {
  visible_ = value;
  if (value) {
    if (!host_->AddIcon(data_)) {
      platform::MessageBox("Cannot Create System Shell Notification Icon", "Application Error",
                           platform::mbOK, platform::miError);
      // QtTrayHost only queues the quit, so the lines below still run.
      host_->TerminateApplication();
    }
    // Showing the icon turns hiding on and removing it turns hiding off, so a different choice
    // must be set with SetHide afterwards.
    SetHide(true);
    TakeOverApplicationEvents();
  } else {
    if (!host_->DeleteIcon(data_)) {
      platform::MessageBox("Cannot Remove System Shell Notification Icon", "Application Error",
                           platform::mbOK, platform::miError);
      host_->TerminateApplication();
    }
    SetHide(false);
  }
}

void TTrayComp::TrayCompMinimize() { Minimize(); }
void TTrayComp::TrayCompRestore() { Restore(); }

void TTrayComp::SetHint(const std::string& value) {
  // Counted in cp1251 bytes, one for each character: 63 characters pass, 64 are refused.
  if (value == hint_ || platform::ToCp1251(value).size() >= kMaxHint) return;
  hint_ = value;
  data_.szTip = platform::FromCp1251(
      platform::ToCp1251(value).substr(0, TNotifyIconData::TipSize - 1));
  if (value.empty())
    data_.uFlags &= ~TNotifyIconData::NIF_TIP;
  else
    data_.uFlags |= TNotifyIconData::NIF_TIP;
  Update();
}

void TTrayComp::SetHide(bool value) { hide_ = value; }
int TTrayComp::GetInterval() { return timer_.Interval(); }
void TTrayComp::SetInterval(int value) { timer_.SetInterval(value); }
bool TTrayComp::GetAnimate() { return timer_.Enabled(); }

void TTrayComp::SetAnimate(bool value) {
  if (Icons) timer_.SetEnabled(value);
}

intptr_t TTrayComp::OnMessage(uint32_t message, uintptr_t, intptr_t lParam) {
  if (message == tray::WM_QUERYENDSESSION) return 1;
  if (message == tray::WM_ENDSESSION) {
    EndSession();
  } else if (message == tray::kCallbackMessage) {
    switch (lParam) {
      case tray::WM_LBUTTONDOWN: LButtonDown(); break;
      case tray::WM_LBUTTONUP: LButtonUp(); break;
      case tray::WM_LBUTTONDBLCLK: LButtonDblClick(); break;
      case tray::WM_RBUTTONDOWN: RButtonDown(); break;
      case tray::WM_RBUTTONUP: RButtonUp(); break;
      case tray::WM_RBUTTONDBLCLK: RButtonDblClick(); break;
      default: break;
    }
  }
  return 0;  // the ordinary dispatch answers nothing of its own
}

void TTrayComp::MouseAction(TTrayCompButtonClick action, const TNotifyEvent& event) {
  // Restoring, menu and event are independent, so one action may do all three, in this order. No
  // mouse method passes arNone, so it switches a choice off.
  if (RestoreOn == action) Restore();
  if (PopupMenuOn == action) ShowMenu();
  if (event) event(this);
}

void TTrayComp::LButtonDown() { MouseAction(arLeftClick, OnLButtonDown); }
void TTrayComp::LButtonUp() { MouseAction(arLeftClickUp, OnLButtonUp); }
void TTrayComp::LButtonDblClick() { MouseAction(arLeftDblClick, OnLButtonDblClick); }
void TTrayComp::RButtonDown() { MouseAction(arRightClick, OnRButtonDown); }
void TTrayComp::RButtonUp() { MouseAction(arRightClickUp, OnRButtonUp); }
void TTrayComp::RButtonDblClick() { MouseAction(arRightDblClick, OnRButtonDblClick); }

void TTrayComp::EndSession() { host_->DeleteIcon(data_); }

void TTrayComp::Minimize() {
  host_->MinimizeApplication();
  // Minimised windows still count as visible in Qt, so QtTrayHost finds them for hiding.
  if (hide_ && visible_) host_->HideApplicationWindow();
  if (OnMinimize) OnMinimize(this);
}

void TTrayComp::Restore() {
  // In QtTrayHost this reaches visible windows only; those hidden by Minimize come back through
  // ShowApplicationWindow.
  host_->RestoreApplication();
  if (hide_ && visible_) host_->ShowApplicationWindow();
  if (OnRestore) OnRestore(this);
}

void TTrayComp::Update() {
  data_.hIcon = icon_;
  host_->ModifyIcon(data_);  // fails before the icon is added; nothing to show then
}

void TTrayComp::ShowMenu() {
  if (PopupMenu) host_->PopupMenuAtCursor(PopupMenu);
}

void TTrayComp::SetIconIndex(int value) {
  iconIndex_ = value;
  // An index outside the list is kept, but the icon stays as it was.
  if (Icons && value >= 0 && value < Icons->size()) icon_ = Icons->at(value);
  Update();
}

void TTrayComp::OnAnimation() {
  if (!Icons || Icons->isEmpty()) return;
  int next = iconIndex_ + 1;
  // After the last icon comes the first: with 3 icons, index 2 gives 3 and then 0.
  if (next >= Icons->size() || next < 0) next = 0;
  SetIconIndex(next);
  Update();
}

void TTrayComp::SetDefaultIcon() {
  // iconIndex_ is left alone, so a running animation goes on from where it was.
  icon_ = host_->ApplicationIcon();
  Update();
}

void TTrayComp::Loaded() {
  // The index may have been set before Icons, when SetIconIndex could not take the icon, so it is
  // looked up again here.
  if (Icons && iconIndex_ >= 0 && iconIndex_ < Icons->size())
    icon_ = Icons->at(iconIndex_);
  else
    icon_ = host_->ApplicationIcon();
  Update();
}
