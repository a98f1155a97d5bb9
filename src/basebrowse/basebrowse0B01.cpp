// The 0B01 archive viewer library: one entry point that replaces the viewer
// window it showed before with one for the module it is handed.
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "platform/SafeCall.h"
#include "platform/QtTranslations.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"

extern "C" {
// The viewer window shown last, and the preview form of the page reports
// (made by the first print, kept for the life of the library).
SUITE_API TFViewBaza0B01* _FViewBaza0B01 = nullptr;
SUITE_API TFPreView0B01* _FPreView0B01 = nullptr;
}

namespace {
// Every print of the library goes through the form the export holds.
const bool kPreviewBound = (BindLibraryPreviewForm(&_FPreView0B01), true);
}  // namespace

extern "C" SUITE_API void _ViewBaza(TR80M_DataModule* module, TDllResultEvent, TDllResultEvent) {
  platform::GuardEntry("_ViewBaza", [&] {
    if (!module) return;
    if (TFViewBaza0B01* old = _FViewBaza0B01) {
      _FViewBaza0B01 = nullptr;
      old->close();
      delete old;
    }
    auto* form = new TFViewBaza0B01(nullptr);
    _FViewBaza0B01 = form;
    form->Module = module;
    SetLangTextLanguage(module->Language);
    platform::UseQtLanguage(module->Language);
    form->show();
  });
}
