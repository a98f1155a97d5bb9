#include "netdesk/TDeskDialog.h"

#include <QPushButton>

#include "platform/SafeCall.h"

namespace netdesk {

namespace {
TDeskDialog::TModalHook& Hook() {
  static TDeskDialog::TModalHook hook;
  return hook;
}
}  // namespace

TDeskDialog::TDeskDialog(QWidget* parent) : QDialog(parent) {}

void TDeskDialog::SetModalHook(TModalHook hook) { Hook() = std::move(hook); }

void TDeskDialog::showEvent(QShowEvent* event) {
  for (QPushButton* button : findChildren<QPushButton*>())
    if (!button->isDefault()) button->setAutoDefault(false);
  QDialog::showEvent(event);
}

int TDeskDialog::ShowModal() {
  platform::SafeCall("FormShow", [&] { FormShow(); });
  if (Hook()) return Hook()(*this);
  return exec();
}

}  // namespace netdesk
