#pragma once
// The records of a report's period: every record of the table, in table
// order, whose time stamp t has start < t <= end. A record past the end does
// not end the walk, so records of the period stored after a device clock was
// set back are printed too, where the viewer shows them.
#include <cstdint>
#include <functional>

class TVQCustomTable;

// Calls take(i) with the table standing on record i, for each record of
// the period. The record count is asked again at every step; a closed
// table has none.
void ForEachRecordInPeriod0701(TVQCustomTable* table, uint32_t start, uint32_t end,
                               const std::function<void(int index)>& take);
