// arcpull_0701: reads a K47 corrector of the older generation (type 0x0701)
// into its device folder's 07.01 tables, and shows them. The entry points
// only start the work; the hidden reader form reports the end of a read
// through one of the caller's callbacks.
#include "arcpull/TFReadBaza.h"
#include "arcpull/ViewerForms0701.h"
#include "arcpull/report/ReportHeader0701.h"
#include "link/protocol/NewDevCom.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

extern "C" {
// The library's forms, made by the first entry-point call and kept while the
// process runs (the library is never unloaded).
SUITE_API TFReadBaza* _FReadBaza = nullptr;
SUITE_API TFViewBaza* _FViewBaza = nullptr;
SUITE_API TFprView* _FprView = nullptr;
SUITE_API TFGraf* _FGraf = nullptr;
}

// The version the report pages print.
const char* VersionText = nullptr;

namespace {

void MakeForms() {
  VersionText = kReportVersion0701;
  if (!_FViewBaza) _FViewBaza = new TFViewBaza(nullptr);
  if (!_FprView) _FprView = new TFprView(nullptr);
  if (!_FGraf) _FGraf = new TFGraf(nullptr);
  _FViewBaza->FGraf = _FGraf;
  // A print command writes the report's inputs into the report form, which
  // runs the print dialog and prints.
  _FViewBaza->PrintReport = [](const TReportHandOver0701& order) { _FprView->Print(order); };
  if (!_FReadBaza) {
    _FReadBaza = new TFReadBaza();
    _FReadBaza->ViewerHoldsTables = [] { return _FViewBaza && _FViewBaza->TablesOpen(); };
  }
}

}  // namespace

extern "C" SUITE_API void _ReadArhive(const char* deviceFolder, TLangvige* catalogue, TLabel* status,
                                      TNewDevCom* link, TDllResultEvent done, TDllResultEvent error) {
  platform::GuardEntry("_ReadArhive", [&] {
    try {
      MakeForms();
      _FReadBaza->ReadArhive(deviceFolder ? deviceFolder : "", catalogue, status, link, done, error);
    } catch (...) {
      // The caller still gets its one callback, and its link is freed.
      if (_FReadBaza && _FReadBaza->Running()) {
        _FReadBaza->FailRead();
      } else {
        if (link) link->Busy = 0;
        error(kResultError);
      }
      throw;
    }
  });
}

extern "C" SUITE_API void _BreakReadArhive() {
  platform::GuardEntry("_BreakReadArhive", [] {
    if (_FReadBaza) _FReadBaza->BreakRead();
  });
}

extern "C" SUITE_API void _ViewArhive(const char* deviceFolder, TLangvige* catalogue, TLabel* status) {
  platform::GuardEntry("_ViewArhive", [&] {
    MakeForms();
    _FViewBaza->BasePath = deviceFolder ? deviceFolder : "";
    _FViewBaza->Langvige = catalogue;
    _FViewBaza->StatusLabel = status;
    _FViewBaza->show();
    _FViewBaza->raise();
    _FViewBaza->activateWindow();
  });
}
