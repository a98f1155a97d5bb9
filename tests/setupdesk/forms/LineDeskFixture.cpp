/*
 * Puts a simulated corrector behind a fixed symlink and drives the window through a whole read
 * over it. Plug has to come before ReadThrough, which enters that name as the port and expects it
 * open at once.
 */
#include "setupdesk/forms/LineDeskFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "components/EditDigital.h"
#include "setupdesk/forms/SpeedButton.h"

namespace desktest {

void LineDesk::Plug(std::shared_ptr<sim::InstrumentModel> model) {
  device = std::make_unique<sim::PtyDevice>(model);
  device->SetLineRate(9600);
  device->Slave().SetEcho(true);
  // symlink() fails if the name already exists, so a link left by an earlier Plug must go first.
  std::remove(line.c_str());
  ASSERT_EQ(symlink(device->Path().c_str(), line.c_str()), 0);
}

void LineDesk::Unplug() {
  device.reset();
  std::remove(line.c_str());
}

std::shared_ptr<sim::K47v4CorrectorModel> LineDesk::Corrector() {
  return std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
}

setupdesk::TUserForm& LineDesk::ReadThrough(uint16_t readEnd) {
  auto& f = Start();
  f.langru_menuClick();
  f.adv_net_adr->setText("201");
  f.adv_TimeOut->setText("100000");  // scaled: two seconds
  f.adv_port->setEditText(QString::fromStdString(line));
  EXPECT_TRUE(f.NewDevCom1->GetOpen());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f.adv_reload->isEnabled(); }));
  f.adv_reload->Click();
  // A timeout here is a non-fatal failure: the caller still gets the window, with the read
  // unfinished.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f.DeviceDataRead && f.ExchangeStep == readEnd; }, 30000));
  return f;
}

size_t LineDesk::Count(const std::string& prefix) const {
  const auto lines = Messages();
  // rfind with position 0 can match only at the start, so a prefix found later in a line does not
  // count.
  return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::string LineDesk::First(const std::string& prefix) const {
  for (const std::string& l : Messages())
    if (l.rfind(prefix, 0) == 0) return l;
  return std::string();
}

}  // namespace desktest
