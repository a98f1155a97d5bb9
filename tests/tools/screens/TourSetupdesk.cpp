// setupdesk: the configurator's window on every tab, before and after a
// read of the simulated K47 V4 corrector on a pseudo-terminal, the
// connection panel in each connection kind, the report pane after the read,
// printed, and the report of a corrector below firmware 4.xx, printed.
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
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

// The configurator's settings: the tour's language, the simulated corrector's port.
void WriteSettings(const std::string& program, int language, const std::string& port) {
  std::ofstream ini(program + "/ConfK47U.ini", std::ios::binary | std::ios::trunc);
  ini << "[MainForm_v.4.00]\r\nLanguage=" << language << "\r\nPort=" << port
      << "\r\nAddress=201\r\nTimeOut=3000\r\nTypeConnect=9600\r\n";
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
  WriteSettings(program, tour.Language(), device.Path());
  {
    // An alias table that cannot be read (a folder in its place): the COM
    // name's line says the file and why.
    const std::string noAliases = tour.Scratch("setupdesk-no-aliases");
    setenv("SUITE_PROGRAM_DIR", noAliases.c_str(), 1);
    QDir().mkpath(QString::fromStdString(noAliases + "/ComPorts.ini"));
    WriteSettings(noAliases, tour.Language(), "COM1");
    setupdesk::TUserForm form;
    tour.Shoot(&form, "setupdesk-main-aliases-unread");
    form.close();
    setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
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
  // A telephone list entry its file cannot hold: the box that refuses it.
  tour.Expect({"setupdesk-phone-refused-box"});
  form.comment->setText(QString::fromUtf8("Котельная Ω"));
  form.AddModemNameClick();
  form.adv_port->setEditText(QString::fromStdString(device.Path()));
  ScreenTour::WaitUntil([&] { return form.adv_reload->isEnabled(); }, 5000);
  ScreenTour::Pump(200);

  form.adv_reload->Click();
  const bool read = ScreenTour::WaitUntil([&] { return form.DeviceDataRead && form.ExchangeStep == 0xFFFF; }, 60000);
  if (!read) std::fprintf(stderr, "screens: the read of the simulated corrector did not finish\n");
  ShootTabs(tour, form, "read");
  // The collection page scrolls: its channels and its chart further down.
  form.PageControl1->setCurrentWidget(form.findChild<QWidget*>("AutoUpdate"));
  if (auto* area = form.PageControl1->currentWidget()->findChild<QScrollArea*>()) {
    for (const auto& [part, shot] : {std::pair{"Channel2", "channels"}, std::pair{"Chart1", "chart"}}) {
      ScreenTour::Pump(50);
      if (std::string(part) == "Chart1") area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      else area->ensureWidgetVisible(form.findChild<QWidget*>(part), 0, 0);
      tour.Shoot(&form, std::string("setupdesk-autoupdate-tab-read-") + shot);
    }
    area->verticalScrollBar()->setValue(0);
  }
  form.PageControl1->setCurrentIndex(0);
  // A write of the screen as read: the log's last line says nothing was written.
  if (auto* password = form.findChild<QLineEdit*>("passwdText")) password->setText("0");
  form.adv_savedata->Click();
  ScreenTour::WaitUntil([&] { return !form.adv_savedata->Down(); }, 30000);
  tour.Shoot(&form, "setupdesk-main-tab-written-nothing");
  // A passport write the corrector refuses at its fourth text: the log says
  // the refusal and names the texts the corrector took before it.
  if (QWidget* admin = form.findChild<QWidget*>("TSAdmin")) {
    // "Записать" on the administrator's page, the log shot on the main page
    // once the write has ended, the corrector refusing none afterwards.
    const auto writeAdminPage = [&](const std::string& shot) {
      form.PageControl1->setCurrentWidget(admin);
      form.adv_seve_strClick();
      ScreenTour::WaitUntil([&] { return form.ExchangeStep == 0xFFFF; }, 60000);
      form.PageControl1->setCurrentIndex(0);
      ScreenTour::Pump(200);
      tour.Shoot(&form, shot);
      model->Change([&] { model->RefusedWrites.clear(); });
    };
    model->Change([&] { model->RefusedWrites = {model->WritesReceived() + 4}; });
    writeAdminPage("setupdesk-main-tab-write-stopped");
    // The same write with a byte of line noise read in the second text's
    // verdict's place: the log says it was taken for noise and the text
    // written once more, and the write ends written.
    device.Slave().InjectFault(sim::Fault::Garbage({0x37}).ForCode(0x95).After(1));
    writeAdminPage("setupdesk-main-tab-write-noise");
    // A corrector that takes its time to answer (200-250 ms) answers the
    // first text twice and the second late, and refuses the second: the
    // stopped write names the texts it took and says the one whose verdict
    // the line left in doubt as not confirmed.
    device.Slave().SetTurnaround(200, 250, 7);
    device.Slave().InjectFault(sim::Fault::Twice(50).ForCode(0x95));
    device.Slave().InjectFault(sim::Fault::LateBy(2250).ForCode(0x95));
    model->Change([&] { model->RefusedWrites = {model->WritesReceived() + 2}; });
    writeAdminPage("setupdesk-main-tab-write-in-doubt");
    device.Slave().SetTurnaround(0, 0);
  }
  // The report pane alone, the connection panel closed.
  form.SpeedButton8->Click();
  tour.Shoot(&form, "setupdesk-main-tab-read-panel-closed");
  form.SpeedButton8->Click();
  // The report on paper: the 4.xx read's, then a 07.01 corrector's.
  tour.PrintThrough("setupdesk-report-4xx", [&] { form.adv_printClick(); });

  // The report of a corrector below firmware 4.xx (a 07.01), in the
  // window's language, on paper.
  const std::function<void()>* older[] = {&form.ViewMemoENV3xx, &form.ViewMemoRUV3xx, &form.ViewMemoUAV3xx};
  if (tour.Language() >= 0 && tour.Language() < 3 && *older[tour.Language()]) {
    form.adv_AllDataText->Clear();
    (*older[tour.Language()])();
    tour.Shoot(&form, "setupdesk-main-tab-report-0701");
    tour.PrintThrough("setupdesk-report-0701", [&] { form.adv_printClick(); });
  }
  form.close();

  // A start on a settings file that cannot be read (a folder in its place):
  // said in the log and in a box, the defaults taken, nothing written.
  QFile::remove(QString::fromStdString(program + "/ConfK47U.ini"));
  QDir().mkpath(QString::fromStdString(program + "/ConfK47U.ini"));
  {
    setupdesk::TUserForm unread;
    tour.Expect({"setupdesk-settings-unread-box"});
    tour.Shoot(&unread, "setupdesk-main-tab-settings-unread");
    unread.close();
  }
  QDir(QString::fromStdString(program + "/ConfK47U.ini")).removeRecursively();
}

}  // namespace screens
