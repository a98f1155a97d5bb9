/*
 * Creates the desk's dialogs and connects them to the main window through callbacks, so the window
 * can open them without knowing their classes. Each Show callback copies the current settings and
 * selection into its form just before running it, so a form does not work on an earlier selection.
 * Ports go another way: PortsOpened hands them over when the window reports them opened. The
 * logger dialog needs three callbacks in turn: show, stop, then follow-up after the window has
 * rescanned its folders.
 */
#include "netdesk/DeskForms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFConfigK47.h"
#include "netdesk/TFR80K47MMain.h"
#include "netdesk/TFR80M_NewConnect.h"
#include "netdesk/TFR80M_NewConnectLoger.h"
#include "netdesk/TFSetupDevice.h"
#include "netdesk/TF_RemoveDevice.h"

namespace netdesk {

namespace {
// Replaces the list and selects the first name; with no open ports the box stays empty with
// nothing selected.
void FillPortList(QComboBox* box, const std::vector<std::string>& names) {
  box->clear();
  for (const std::string& n : names) box->addItem(QString::fromStdString(n));
  if (box->count() > 0) box->setCurrentIndex(0);
}
}  // namespace

// The callbacks capture this, so the object must stay alive, at the same address, for as long as
// the window may call them.
TDeskForms::TDeskForms(TFR80K47MMain& window)
    : FR80M_NewConnect(new TFR80M_NewConnect(&window)),
      FR80M_NewConnectLoger(new TFR80M_NewConnectLoger(&window)),
      FSetupDevice(new TFSetupDevice(&window)),
      F_RemoveDevice(new TF_RemoveDevice(&window)),
      FConfigK47(new TFConfigK47(&window)),
      window_(window) {
  TFR80K47MMain* w = &window;
  w->PortsOpened = [this] { PortsOpened(); };
  w->LanguageApplied = [this] {
    FR80M_NewConnectLoger->setWindowTitle(QString::fromStdString(Tr(txt::ConnectLoger)));
  };
  w->ShowNewConnect = [this, w] {
    TFR80M_NewConnect* d = FR80M_NewConnect;
    d->MainSearchEdit = w->Edit1;
    // Read at each showing, so a database path changed in the settings counts from the next
    // opening.
    d->BaseFolder = Settings().PathBazaNet;
    d->MainStatus = w->LStatus;
    d->ShowModal();
  };
  w->ShowSetupDevice = [this, w] {
    TFSetupDevice* d = FSetupDevice;
    d->SelectedDevice = w->SelectedDevice.Device;
    d->SelectedNetwork = w->SelectedDevice.Network;
    d->SelectedModule = w->SelectedModule;
    d->ShowModal();
  };
  w->ShowRemoveDevice = [this, w] {
    TF_RemoveDevice* d = F_RemoveDevice;
    d->BaseFolder = Settings().PathBazaNet;
    d->SelectedDevice = w->SelectedDevice.Device;
    d->SelectedNetwork = w->SelectedDevice.Network;
    d->ShowModal();
  };
  w->ShowConnectLoger = [this] {
    FR80M_NewConnectLoger->BaseFolder = Settings().PathBazaLoger;
    // True only for an accepted dialog; SBLogerClick goes on to the stop and the rescan only then.
    return FR80M_NewConnectLoger->ShowModal() == QDialog::Accepted;
  };
  w->LogerStop = [this] { FR80M_NewConnectLoger->BitBtn1Click(); };  // frees the link
  w->LogerFollowUp = [this, w] {
    TFR80M_NewConnectLoger* d = FR80M_NewConnectLoger;
    // Taken here and not at the showing, because SBLogerClick rescans in between: the pointer and
    // the count must describe the new list.
    d->Devices = w->Devices.data();
    d->DeviceCount = w->DeviceCount;
    d->ModuleIndex = 0;
    // Type 0x0E00 gives 0x0E and is left out, while 0x1100 gives 0x11 and starts the module
    // update. The logger test compares the whole type, so other types with its high byte still go
    // on.
    const int high = d->Found.Type >> 8;
    // Adapters of these types updated their modules during the walk, and an
    // 08.01 logger's modules were read by arcpull_0801.
    if (high != 0x0C && high != 0x0E && d->Found.Type != TFR80M_NewConnectLoger::kArchiveLogger)
      d->UpdateNextModule();
  };
  w->ShowConfigK47 = [this, w] {
    TFConfigK47* f = FConfigK47;
    f->SelectedModule = w->SelectedModule;
    // From SelectedRecord, whereas the device settings and removal forms are given SelectedDevice.
    f->SelectedDevice = w->SelectedRecord.Device;
    f->SelectedNetwork = w->SelectedRecord.Network;
    f->ReadDataTimeOut = w->ReadDataTimeOut;
    f->ReadDataTimeOutModem = w->ReadDataTimeOutModem;
    f->Ports = &w->Ports;
    f->Catalogue = w->Catalogue.get();
    f->ShowModal();
  };
}

void TDeskForms::PortsOpened() {
  const TNetDeskSettings& s = Settings();
  TFR80M_NewConnect* n = FR80M_NewConnect;
  n->IdentifyTimeOut = s.NewConnectTimeOut;
  n->ModemIdentifyTimeOut = s.NewConnectTimeOutModem;
  n->ReadDataTimeOut = window_.ReadDataTimeOutModem;
  n->RepetitionLimit = window_.Amount_of_repetitions;
  // The address of the window's table, not a copy: links put into its slots later are seen without
  // another hand-over.
  n->Ports = &window_.Ports;
  FillPortList(n->CB1, window_.OpenPortNames);
  FR80M_NewConnectLoger->Ports = &window_.Ports;
  FillPortList(FR80M_NewConnectLoger->CB1, window_.OpenPortNames);
}

}  // namespace netdesk
