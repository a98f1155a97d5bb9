#pragma once
// A speed button: a flat button that can stay down. Buttons of one group
// (GroupIndex > 0, same parent form) are mutually exclusive: pressing one
// releases the others; with AllowAllUp a down button can also be released.
// SetDown changes the state without running OnClick; a click by the operator
// (or Click()) presses the button as its group allows and then runs OnClick.
#include <QToolButton>
#include <functional>

namespace setupdesk {

class TSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  TSpeedButton(const QString& name, const QString& caption, int groupIndex, QWidget* parent);

  int GroupIndex = 0;
  bool AllowAllUp = false;
  std::function<void()> OnClick;

  bool Down() const { return down_; }
  void SetDown(bool down);
  // The operator's click: the group's state, then OnClick (when enabled).
  void Click();

 private:
  void ShowState();
  bool down_ = false;
};

}  // namespace setupdesk
