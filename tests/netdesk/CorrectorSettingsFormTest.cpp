// The corrector settings form is inert: its protocol component carries the
// streamed settings and showing the form sends nothing.
#include "link/protocol/ZerEdeQZ_K47.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/TFConfigK47.h"

namespace netdesk_test {
namespace {

using CorrectorSettingsFormTest = DeskFixture;

TEST_F(CorrectorSettingsFormTest, ComponentKeepsItsStreamedSettings) {
  netdesk::TFConfigK47 form;
  const TZerEdeQZ_K47& p = *form.ZerEdeQZ_K471;
  EXPECT_EQ(p.GetMasterNetAddress(), 240);
  EXPECT_EQ(p.GetSlaveNetAddress(), 201);
  EXPECT_EQ(p.WorkType, wtNet9600);
  EXPECT_TRUE(p.Receiving_back);
  EXPECT_EQ(p.GetTimeOut(), 1000);
  EXPECT_EQ(p.GetTimePackage(), 1);
  EXPECT_FALSE(p.NullByteEnabled);
  EXPECT_EQ(p.GetDeviceComm(), nullptr);
  EXPECT_EQ(form.ShowModal(), QDialog::Rejected);
  EXPECT_FALSE(form.TimerModemConnect.Enabled());
  EXPECT_FALSE(form.TimerTransf.Enabled());
}

}  // namespace
}  // namespace netdesk_test
