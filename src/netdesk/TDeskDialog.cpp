#include "netdesk/TDeskDialog.h"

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

int TDeskDialog::ShowModal() {
  platform::SafeCall("FormShow", [&] { FormShow(); });
  if (Hook()) return Hook()(*this);
  return exec();
}

}  // namespace netdesk
