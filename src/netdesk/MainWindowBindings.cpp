// The main window's library bindings: the viewer and the report printer of
// a module, the group report, the zip form, and the hand-overs to the logger
// and corrector-settings dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>

#include "link/protocol/NewDevCom.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"

namespace netdesk {

// Returns the entry point, or null after telling the user, so callers simply return on null. With
// a handle slot the library is loaded once and reused on later clicks; without one it is loaded on
// each call. It is not unloaded here, because the returned pointer leads into its code.
void* TFR80K47MMain::BindLibrary(const std::string& path, platform::TLibHandle* handle, const char* entryName,
                                 const std::string& missingEntryText, const std::string& missingLibraryText) {
  platform::TLibHandle local = nullptr;
  platform::TLibHandle& h = handle ? *handle : local;
  // h refers to the caller's slot, so a successful load is remembered there, and a failed one
  // leaves it null and is tried again on the next click.
  if (!h) h = platform::LoadLibrary(path);
  if (!h) {
    platform::MessageBox(missingLibraryText, Tr(txt::ErrorCaption), platform::mbOK);
    return nullptr;
  }
  void* fn = platform::GetProcAddress(h, entryName);
  if (!fn) platform::MessageBox(missingEntryText, Tr(txt::ErrorCaption), platform::mbOK);
  return fn;
}

// View1Click and Print1Click ask this before they build a library name from TypeDevice; on false
// the user has been told and the click ends.
bool TFR80K47MMain::ModuleFileReadOrSay(const TR80M_DataModule& m) {
  if (!m.ReadFault()) return true;
  // Its type is not known: no library is looked for in its name.
  platform::MessageBox(m.KeyFaultText(Settings().Language), Tr(txt::ErrorCaption), platform::mbOK);
  return false;
}

// A selected module comes first and opens in the viewer library for its type. Only without one is
// the selected network's archive shown.
void TFR80K47MMain::View1Click() {
  const std::string& lib = Settings().PathLib;
  if (TR80M_DataModule* m = SelectedModule) {
    if (!ModuleFileReadOrSay(*m)) return;
    const std::string path = LibraryPath(lib, BasebrowseLibraryName(m->TypeDevice));
    const std::string missingEntry =
        Tr(txt::NoFunction) + "\n" + platform::JoinPath(lib, "basebrowse" + platform::Hex2(m->TypeDevice >> 8));
    auto fn = reinterpret_cast<TViewBazaProc>(BindLibrary(path, &m->ViewLibrary, entry::ViewBaza, missingEntry, path));
    if (!fn) return;
    // The library receives only the module, so its link must be set before the call. A port number
    // below 0 or past the last slot gives null instead of reading outside Ports.
    m->DevCom = m->PortNumber >= 0 && m->PortNumber < kPortSlots ? Ports[m->PortNumber] : nullptr;
    fn(m, DonePair(), ErrorPair());
    return;
  }
  if (TK47NetWork* n = SelectedDevice.Network) {
    // A network with no link may still show its archive; one whose link is busy ignores the click.
    if (!n->DevCom || n->DevCom->Busy == 0) n->ViewArhive();
  }
}

// Static, because the library calls a plain function pointer; the window travels as the context
// and is cast back here.
void TFR80K47MMain::OnPrintDone(void* context, std::uint8_t) {
  auto* self = static_cast<TFR80K47MMain*>(context);
  platform::SafeCall("OnPrintDone", [self] { self->ResumeGroupPoll(); });
}

// Resumes the poll just as a finished print does, so a failed print does not leave it waiting.
void TFR80K47MMain::OnPrintError(void* context, std::uint8_t) {
  auto* self = static_cast<TFR80K47MMain*>(context);
  platform::SafeCall("OnPrintError", [self] { self->ResumeGroupPoll(); });
}

// Prints the shown group in group mode 1, otherwise the selected module; with no devices it does
// nothing. One click on a module can make up to three calls into the library, one for each kind of
// sheet.
void TFR80K47MMain::Print1Click() {
  if (DeviceCount < 1) return;
  const std::string& lib = Settings().PathLib;
  if (GroupMode == 1) {
    FPrintGrup->ShowModal();
    const std::string path = LibraryPath(lib, GroupsheetLibraryName());
    auto fn = reinterpret_cast<TPrintGroupBazaProc>(
        BindLibrary(path, nullptr, entry::PrintBaza, Tr(txt::NoFunction) + path + "\n", path));
    if (!fn) return;
    // Held in a local so that the pointer from c_str() stays valid throughout the call; it ends
    // with this block.
    const std::string group = ShownGroupSection();
    fn(group.c_str(), Devices.data(), DeviceCount, reinterpret_cast<void*>(&TFR80K47MMain::OnLibraryDone),
       reinterpret_cast<void*>(&TFR80K47MMain::OnLibraryError), &FPrintGrup->Selection);
    return;
  }
  TR80M_DataModule* m = SelectedModule;
  if (!m || !ModuleFileReadOrSay(*m)) return;
  FPrint->ShowModal();
  const std::string path = LibraryPath(lib, SheetoutLibraryName(m->TypeDevice));
  auto fn = reinterpret_cast<TPrintBazaProc>(
      BindLibrary(path, &m->PrintLibrary, entry::PrintBaza, Tr(txt::NoFunction) + path + "\n", path));
  if (!fn) return;
  const TDllResultEvent done{&TFR80K47MMain::OnPrintDone, this};
  const TDllResultEvent error{&TFR80K47MMain::OnPrintError, this};
  // A copy, so that changing Kind for the extra sheets leaves the form's own selection intact for
  // the last call. With both boxes ticked the library is called with Kind 3, then Kind 2, then the
  // selection as chosen.
  TPrintSelection extra = FPrint->Selection;
  if (FPrint->ChBEdit->isChecked()) {
    extra.Kind = 3;
    fn(m, done, error, &extra);
  }
  if (FPrint->ChBError->isChecked()) {
    extra.Kind = 2;
    fn(m, done, error, &extra);
  }
  fn(m, done, error, &FPrint->Selection);
}

// Also sets the program's shared short date and time formats. The name does not use them: it comes
// from Qt's pattern, where MM is the month and mm the minutes, so at 14:07:09 it ends in
// "_14_07_09.zip".
std::string TFR80K47MMain::ZipFileName(const QDateTime& now) {
  platform::TFormatSettings& f = platform::FormatSettings();
  f.ShortDateFormat = "dd.MM.yy";
  f.ShortTimeFormat = "hh.MM.ss";
  const std::string stamp = now.toString("dd_MM_yy_HH_mm_ss").toStdString();
  return platform::JoinPath(Settings().PathBazaZip, stamp + ".zip");
}

void TFR80K47MMain::SBBreakClick() {
  const std::string& lib = Settings().PathLib;
  const std::string path = LibraryPath(lib, PackerLibraryName());
  auto fn = reinterpret_cast<TShowQZFormZipProc>(BindLibrary(
      path, nullptr, entry::ShowQZFormZip, Tr(txt::NoFunction) + path + "\n", Tr(txt::NoLibrary) + "\n" + lib));
  if (!fn) return;
  ZipSettings.ZipFileName = ZipFileName(QDateTime::currentDateTime());
  ZipSettings.BaseFolder = Settings().PathBazaNet;
  // ZipSettings holds only a raw pointer to the masks, so the window owns the list and it outlives
  // this click. A new click frees the former list, and the pointer is renewed before the library
  // is called.
  zipMasks_ = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"*.*"});
  ZipSettings.FileMasks = zipMasks_.get();
  fn(Settings().Language, reinterpret_cast<void*>(&TFR80K47MMain::OnLibraryDone),
     reinterpret_cast<void*>(&TFR80K47MMain::OnLibraryError), &ZipSettings);
}

// A dialog that was not accepted ends here, with no rescan. The follow-up comes last because it
// passes on the device list that RescanAndFill has just renewed.
void TFR80K47MMain::SBLogerClick() {
  if (!ShowConnectLoger) return;
  if (!ShowConnectLoger()) return;
  // The transfer ends and frees its link before the folders are scanned.
  if (LogerStop) LogerStop();
  RescanAndFill();
  if (LogerFollowUp) LogerFollowUp();
}

void TFR80K47MMain::SetParametrK47Click() {
  TR80M_DataModule* m = SelectedModule;
  // A port number outside the slots leaves the module's link as it was, whereas View1Click sets it
  // to null. The form is shown even when no module is selected.
  if (m && m->PortNumber >= 0 && m->PortNumber < kPortSlots) m->DevCom = Ports[m->PortNumber];
  if (ShowConfigK47) ShowConfigK47();
}

}  // namespace netdesk
