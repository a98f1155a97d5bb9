/*
 * Gives each test fresh desk settings and a temporary program folder, and routes modal dialogs
 * through one hook.
 */
#include "netdesk/DeskFixture.h"

#include <QDialog>
#include <cstdlib>

#include "netdesk/NetDeskSettings.h"
#include "netdesk/SystemPorts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"

namespace netdesk_test {

void DeskFixture::SetUp() {
  setenv("SUITE_PROGRAM_DIR", dir_.Path().c_str(), 1);
  testsupport::DialogRecorder::Instance().Clear();
  netdesk::Settings() = netdesk::TNetDeskSettings{};
  netdesk::SetSystemPortsSeam({});
  fn_ = nullptr;
  // fn_ is looked up at each dialog, so OnModal() can swap the answer mid-test; with none set, the
  // dialog is counted and rejected.
  netdesk::TDeskDialog::SetModalHook([this](netdesk::TDeskDialog& d) {
    ++modalCount_;
    return fn_ ? fn_(d) : int(QDialog::Rejected);
  });
}

void DeskFixture::TearDown() {
  // The hook captures this, so it must go before the fixture does.
  netdesk::TDeskDialog::SetModalHook(nullptr);
  netdesk::SetSystemPortsSeam({});
  unsetenv("SUITE_PROGRAM_DIR");
}

void DeskFixture::OnModal(std::function<int(netdesk::TDeskDialog&)> fn) { fn_ = std::move(fn); }

}  // namespace netdesk_test
