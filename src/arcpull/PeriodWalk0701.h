#pragma once
// The records of a period, for the viewer's grids and the reports alike:
// every record of the table, in table order, whose time stamp t has
// start < t <= end. The table is not in time order once the corrector's
// clock was reset or set back: a record dated before the start or past the
// end ends nothing, and the records of the period stored after such a jump
// are shown and printed where they stand.
//
// Each record's time is read once, in one pass over the table's blocks
// without going to the record; only the period's records are then gone to
// and decoded. So a month of a ten-year table costs what the month holds and
// a few instructions for each record of the years around it.
#include <cstdint>
#include <functional>
#include <vector>

class TVQCustomTable;

// The indices of the period's records, in table order; none for a closed
// table.
std::vector<int> PeriodRecords0701(TVQCustomTable& table, uint32_t start, uint32_t end);

// Calls take(i) with the table standing on record i (its bytes, FieldsPtr),
// for each record of the period; take may move the table.
void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int index)>& take);
// The same, telling `counted` how many records the period holds before the
// first is taken (a report plans its pages by it); 0 for a closed table.
void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int count)>& counted,
                               const std::function<void(int index)>& take);
