#pragma once
// A window's dialog made when it is first used, not with the window: most
// starts never open most dialogs, and a dialog is many widgets. It is a
// child of the window (the window deletes it) and reads as a pointer to it.
// A dialog takes its language as it is made and as it is shown, so one made
// late speaks the language of that moment.
#include <QWidget>

namespace platform {

template <class Dialog>
class TMadeOnUse {
 public:
  explicit TMadeOnUse(QWidget* owner) : owner_(owner) {}
  TMadeOnUse(const TMadeOnUse&) = delete;
  TMadeOnUse& operator=(const TMadeOnUse&) = delete;

  Dialog* Get() {
    if (!dialog_) dialog_ = new Dialog(owner_);
    return dialog_;
  }
  Dialog* operator->() { return Get(); }
  Dialog& operator*() { return *Get(); }
  bool Made() const { return dialog_ != nullptr; }

 private:
  QWidget* owner_;
  Dialog* dialog_ = nullptr;  // owned by owner_
};

}  // namespace platform
