#pragma once
// The Houre and Day tables of a 07.01 corrector whose clock was reset or set
// while it logged: each run is a stretch of hourly records under one clock
// setting, stored one after the other as the corrector stores them, so the
// table leaves time order where a run starts from another date. Every hour
// record of a run adds the run's volume to the counters; a Day record closes
// the contract day with every hour record stamped at the contract hour.
#include <cstdint>
#include <vector>

#include "arcpull/ViewerRecords.h"
#include "fixtures/ArchiveWriter0701.h"

namespace arcpulltest {

struct ClockRun0701 {
  uint32_t FirstHour;  // device time of the run's first hour record
  int Hours;           // hour records in the run
  uint32_t Tenths;     // working volume of each hour, tenths of a m3
};

struct JumpingClockTables0701 {
  std::vector<fixtures::TimedRecord0701> Hours;
  std::vector<fixtures::TimedRecord0701> Days;
};

inline JumpingClockTables0701 JumpingClock0701(const std::vector<ClockRun0701>& runs, int contractHour,
                                                uint32_t counter = 10000) {
  JumpingClockTables0701 t;
  for (const ClockRun0701& run : runs) {
    for (int h = 0; h < run.Hours; ++h) {
      const uint32_t time = run.FirstHour + 3600u * static_cast<uint32_t>(h);
      counter += run.Tenths;
      t.Hours.push_back(Hour(time, counter, counter, counter, 0, PT(3500, 1500), 0.9975f));
      if ((time / 3600u) % 24u == static_cast<uint32_t>(contractHour)) t.Days.push_back(Day(time, counter));
    }
  }
  return t;
}

}  // namespace arcpulltest
