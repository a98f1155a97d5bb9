// The chart library: charts a grid of the 0B01 viewer in one window per
// process, made at the first call, not while the library loads.
#include "components/StringGrid.h"
#include "forms/graph/TFGraphShow.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

namespace {
void Show(const char* entry, TR80M_DataModule* module, TStringGrid* grid, int curves);
}

extern "C" {
SUITE_API forms::TFGraphShow* _FGraphShow = nullptr;

SUITE_API void _ShowGraph1(int, TR80M_DataModule* module, TStringGrid* grid) {
  Show("_ShowGraph1", module, grid, forms::TFGraphShow::kHourCurves);
}

SUITE_API void _ShowGraph2(int, TR80M_DataModule* module, TStringGrid* grid) {
  Show("_ShowGraph2", module, grid, forms::TFGraphShow::kDayCurves);
}
}

namespace {
void Show(const char* entry, TR80M_DataModule* module, TStringGrid* grid, int curves) {
  platform::GuardEntry(entry, [&] {
    if (!module || !grid) return;
    if (!_FGraphShow) _FGraphShow = new forms::TFGraphShow(nullptr);
    _FGraphShow->ShowGraph(module, grid, curves);
  });
}
}  // namespace
