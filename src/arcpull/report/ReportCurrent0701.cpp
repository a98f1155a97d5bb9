// The device sheet: the first 26 values of one Current reading beside their
// descriptions, under the common header.
#include "arcpull/UnpackK470701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {
constexpr size_t kSheetRows = 26;
}

void TFprView::ReportCurrent(TVQCustomTable* table, uint32_t, uint32_t) {
  ReportLayout0701 layout = StartLayout(prCurrent);
  UnpackedMasks = Unpacker->Masks(rkCurrent);
  layout.ColumnMasks = {ReportLayout0701::At(UnpackedMasks, 0), ReportLayout0701::At(UnpackedMasks, 1)};
  layout.HeadRow1 = {Mes(318), Mes(319)};
  layout.SetColumns(2, false);
  const printsvc::TTotalsPageRoom room = PageRoom(layout);

  // The reading the viewer chose, or the newest when it chose none: the
  // table's own position after opening is its oldest record.
  const int count = table && table->GetActive() ? table->GetRecordsCount() : 0;
  // No reading at all: no sheet to print.
  if (count == 0) return;
  table->GoToRec(SheetRecord >= 0 && SheetRecord < count ? SheetRecord : count - 1);

  UnpackedTitles = Unpacker->Titles(rkCurrent);
  UnpackedValues = Unpacker->Unpack(table, rkCurrent);
  for (size_t r = 0; r < kSheetRows; ++r) {
    layout.Cells[0].push_back(ReportLayout0701::At(UnpackedTitles, r));
    layout.Cells[1].push_back(ReportLayout0701::At(UnpackedValues, r));
  }
  // A page too short for the whole sheet continues it on further pages.
  const int rows = static_cast<int>(kSheetRows);
  PrintPages(layout, PagePlan(room, rows));
}
