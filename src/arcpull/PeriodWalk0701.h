#pragma once
// The records of a period, for the viewer's grids and the reports alike:
// every record of the table, in table order, whose time stamp t has
// start < t <= end. The table is not in time order once the corrector's
// clock was reset or set back: a record dated before the start or past the
// end ends nothing, and the records of the period stored after such a jump
// are shown and printed where they stand.
#include <cstdint>
#include <functional>

class TVQCustomTable;

// Calls take(i) with the table standing on record i, for each record of
// the period. The record count is asked again at every step; a closed
// table has none.
void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int index)>& take);
