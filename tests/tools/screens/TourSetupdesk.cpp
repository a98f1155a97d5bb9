// setupdesk: the configurator's window on every tab, before and after a
// read of the simulated K47 V4 corrector on a pseudo-terminal, the
// connection panel in each connection kind, the report pane after the read.
#include <QDir>
#include <QComboBox>
#include <QDateTime>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "sim/K47v4Archive.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"
#include "tools/screens/ScreenTour.h"

namespace screens {

namespace {

// "TSAdmin" -> "admin", "AutoUpdate" -> "autoupdate"; the log page has none.
std::string TabName(QWidget* page, int index) {
  QString name = page ? page->objectName() : QString();
  if (name.startsWith("TS")) name = name.mid(2);
  if (name.isEmpty()) name = QString("page%1").arg(index + 1);
  return name.toLower().toStdString();
}

void ShootTabs(ScreenTour& tour, setupdesk::TUserForm& form, const std::string& state) {
  QTabWidget* tabs = form.PageControl1;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    tour.Shoot(&form, "setupdesk-" + TabName(tabs->widget(i), i) + "-tab-" + state);
  }
  tabs->setCurrentIndex(0);
}

}  // namespace

void TourSetupdesk(ScreenTour& tour) {
  const std::string program = tour.Scratch("setupdesk");
  setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
  QDir::setCurrent(QString::fromStdString(program));
  auto model = std::make_shared<sim::K47v4CorrectorModel>(
      sim::MakePlausibleArchive(uint32_t(QDateTime::currentSecsSinceEpoch() - 946684800), 2, 1), 201);
  sim::PtyDevice device(model);
  device.SetLineRate(9600);
  device.Slave().SetEcho(true);
  {
    std::ofstream ini(program + "/ConfK47U.ini", std::ios::binary | std::ios::trunc);
    ini << "[MainForm_v.4.00]\r\nLanguage=" << tour.Language() << "\r\nPort=" << device.Path()
        << "\r\nAddress=201\r\nTimeOut=3000\r\nTypeConnect=9600\r\n";
  }
  setupdesk::TUserForm form;
  tour.Shoot(&form, "setupdesk-main-tab-start");
  ShootTabs(tour, form, "empty");

  // The connection panel in each kind.
  const std::pair<setupdesk::TSpeedButton*, const char*> kinds[] = {
      {form.SpeedButton6, "4800"}, {form.SpeedButton11, "115k"}, {form.SpeedButton4, "irda"},
      {form.SpeedButton16, "irda-echo"}, {form.Adapter, "adapter"}, {form.Internet, "gateway"},
      {form.SpeedButton5, "9600"}};
  for (const auto& [button, name] : kinds) {
    if (!button) continue;
    button->Click();
    tour.Shoot(&form, std::string("setupdesk-main-conn-") + name);
  }
  form.adv_port->setEditText(QString::fromStdString(device.Path()));
  ScreenTour::WaitUntil([&] { return form.adv_reload->isEnabled(); }, 5000);
  ScreenTour::Pump(200);

  form.adv_reload->Click();
  const bool read = ScreenTour::WaitUntil([&] { return form.DeviceDataRead && form.ExchangeStep == 0xFFFF; }, 60000);
  if (!read) std::fprintf(stderr, "screens: the read of the simulated corrector did not finish\n");
  ShootTabs(tour, form, "read");
  // The report pane alone, the connection panel closed.
  form.SpeedButton8->Click();
  tour.Shoot(&form, "setupdesk-main-tab-read-panel-closed");
  form.SpeedButton8->Click();
  form.close();
}

}  // namespace screens
