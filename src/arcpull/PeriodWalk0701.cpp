#include "arcpull/PeriodWalk0701.h"

#include "arcpull/ArchiveTables0701.h"
#include "components/VQCustomTable.h"

void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int index)>& take) {
  if (!table || !table->GetActive()) return;
  for (int i = 0; i < table->GetRecordsCount(); ++i) {
    table->GoToRec(i);
    const uint32_t t = ArchiveTables0701::RowTime(*table);
    if (t <= start || t > end) continue;
    take(i);
  }
}
