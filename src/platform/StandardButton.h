#pragma once
// The OK, Cancel and Close buttons of our dialogs are Qt's standard buttons
// in all but layout: each shows the caption Qt's own button of that kind
// shows, from Qt's translation of its base module (UseQtLanguage), and takes
// the new caption when that translation changes while the dialog lives.
#include <QDialogButtonBox>
#include <QPushButton>

namespace platform {

class TStandardButton : public QPushButton {
 public:
  // One of QDialogButtonBox::Ok, Cancel or Close.
  TStandardButton(QDialogButtonBox::StandardButton kind, QWidget* parent);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void TakeCaption();
  QDialogButtonBox::StandardButton kind_;
};

// The caption Qt's own button of that kind shows in the language of Qt's
// translation now installed.
QString StandardButtonText(QDialogButtonBox::StandardButton kind);

}  // namespace platform
