/*
 * Keeps a button's pressed state in down_ and makes Qt's checked look follow it. A click first
 * undoes Qt's own toggle, then Click settles the group through SetDown and runs OnClick.
 */
#include "setupdesk/forms/SpeedButton.h"

#include "platform/SafeCall.h"

namespace setupdesk {

TSpeedButton::TSpeedButton(const QString& name, const QString& caption, int groupIndex, QWidget* parent)
    : QToolButton(parent), GroupIndex(groupIndex) {
  setObjectName(name);
  setText(caption);
  setAutoRaise(true);
  setCheckable(true);
  connect(this, &QToolButton::clicked, this, [this] {
    ShowState();  // Qt toggled the look; the state is ours
    platform::SafeCall(objectName().toUtf8().constData(), [this] { Click(); });
  });
}

void TSpeedButton::ShowState() { setChecked(down_); }

void TSpeedButton::SetDown(bool down) {
  if (down && GroupIndex > 0 && window()) {
    for (TSpeedButton* other : window()->findChildren<TSpeedButton*>())
      if (other != this && other->GroupIndex == GroupIndex && other->down_) {
        // Released directly: SetDown(false) would refuse a button without AllowAllUp.
        other->down_ = false;
        other->ShowState();
      }
  }
  if (!down && GroupIndex > 0 && !AllowAllUp && down_) {
    // A group button without AllowAllUp is released only by another one.
    ShowState();
    return;
  }
  down_ = down;
  ShowState();
}

void TSpeedButton::Click() {
  if (!isEnabled()) return;
  // Without AllowAllUp a second click leaves the button down, yet OnClick runs again.
  if (GroupIndex > 0) SetDown(AllowAllUp ? !down_ : true);
  if (OnClick) OnClick();
}

}  // namespace setupdesk
