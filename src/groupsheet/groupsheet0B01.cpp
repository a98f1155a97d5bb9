// The group report library: every call replaces the report form with a new
// one, builds the whole report and opens its preview. The two completion
// pairs are never called.
#include <algorithm>

#include "groupsheet/TFPrintBazaGrups0B01.h"
#include "platform/SafeCall.h"
#include "platform/QtTranslations.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"

extern "C" {
SUITE_API groupsheet::TFPrintBazaGrups0B01* _FPrintBazaGrups0B01 = nullptr;

SUITE_API void _PrintBaza(const char* groupName, TR80M_DataDevice** devices, int count, void*,
                          void*, const TPrintSelection* selection) {
  platform::GuardEntry("_PrintBaza", [&] {
    // The language and the group file's folder come from the first device
    // and its first module.
    if (!devices || count < 1 || !devices[0] || !selection) return;
    TR80M_DataDevice* first = devices[0];
    TR80M_DataModule* firstModule = first->AllModulesCounter > 0 ? first->Modules[0] : nullptr;
    if (!firstModule) return;
    delete _FPrintBazaGrups0B01;
    _FPrintBazaGrups0B01 = nullptr;
    auto* form = new groupsheet::TFPrintBazaGrups0B01();
    _FPrintBazaGrups0B01 = form;
    form->GroupName = groupName ? groupName : "";
    form->Devices.assign(devices, devices + count);
    form->FirstDevice = first;
    form->FirstModule = firstModule;
    form->Language = std::clamp(firstModule->Language, 0, 2);
    SetLangTextLanguage(form->Language);
    platform::UseQtLanguage(form->Language);
    form->Selection = *selection;
    form->BuildReport();
  });
}
}
