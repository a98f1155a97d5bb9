// The single-module printing library: one entry point that prints the
// hourly, daily, alarm-log or edit-log report of a module into a preview.
#include <utility>

#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"
#include "sheetout/TFPrintBaza0B01.h"

extern "C" {
// The report form, made by the first print and kept for the life of the library.
SUITE_API sheetout::TFPrintBaza0B01* _FPrintBaza0B01 = nullptr;
}

extern "C" SUITE_API void _PrintBaza(TR80M_DataModule* module, TDllResultEvent finished,
                                     TDllResultEvent second, const TPrintSelection* selection) {
  bool reported = false;
  TDllResultEvent once{
      [](void* context, uint8_t code) {
        auto* pair = static_cast<std::pair<TDllResultEvent*, bool*>*>(context);
        *pair->second = true;
        (*pair->first)(code);
      },
      nullptr};
  std::pair<TDllResultEvent*, bool*> target{&finished, &reported};
  once.Context = &target;
  platform::GuardEntry("_PrintBaza", [&] {
    if (!_FPrintBaza0B01) _FPrintBaza0B01 = new sheetout::TFPrintBaza0B01();
    _FPrintBaza0B01->PrintBaza(module, once, second, selection);
  });
  // A report that failed before its job began still reports once.
  if (!reported) finished(kResultDone);
}
