/*
 * Picks the records of a period by their row times, then moves the table to each one and hands its
 * index to a callback. The shorter overload runs through the longer one with an empty count
 * callback.
 */
#include "arcpull/PeriodWalk0701.h"

#include "arcpull/ArchiveTables0701.h"
#include "components/VQCustomTable.h"

std::vector<int> PeriodRecords0701(TVQCustomTable& table, uint32_t start, uint32_t end) {
  std::vector<int> held;
  const std::vector<uint32_t> times = ArchiveTables0701::RowTimes(table);
  // A stamp equal to start is left out and one equal to end is kept, so adjoining periods share no
  // record.
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] > start && times[i] <= end) held.push_back(static_cast<int>(i));
  return held;
}

void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int index)>& take) {
  ForEachRecordInPeriod0701(table, start, end, {}, take);
}

void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int count)>& counted,
                               const std::function<void(int index)>& take) {
  // Listed in full before either callback runs, so moves made by take cannot change the selection.
  const std::vector<int> held =
      table && table->GetActive() ? PeriodRecords0701(*table, start, end) : std::vector<int>();
  if (counted) counted(static_cast<int>(held.size()));
  for (const int i : held) {
    table->GoToRecBytes(i);
    take(i);
  }
}
