// arcpull_0701: reads a K47 corrector of the older generation (type 0x0701)
// into its device folder's 07.01 tables, and shows them. The entry points
// only start the work; the hidden reader form reports the end of a read
// through one of the caller's callbacks.
#include <QPushButton>
#include <QTabWidget>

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
  if (!_FGraf) {
    _FGraf = new TFGraf(nullptr);
    // The viewer's chart command draws the Day, Houre or User grid shown.
    QObject::connect(_FViewBaza->BitBtn5, &QPushButton::clicked, _FGraf, [] {
      platform::GuardEntry("FViewBaza.BitBtn5Click", [] {
        const int tab = _FViewBaza->PageControl1->currentIndex();
        const int grid = tab == 1 ? 0 : tab == 2 ? 1 : tab == 5 ? 4 : -1;
        if (grid < 0) return;
        _FGraf->SourceGrid = _FViewBaza->Grids[grid];
        _FGraf->PmaxText = _FViewBaza->PmaxText;
        _FGraf->Langvige = _FViewBaza->Langvige;
        _FGraf->DeviceIni = _FViewBaza->ReestrIni.get();
        _FGraf->ShowModal();
      });
    });
  }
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
