/*
 * Plans one pass of an incremental log read: where it starts, how many records it delivers and
 * which rows each module table still takes.
 */
#include "devfeed/AppendRule0B01.h"

#include <algorithm>

namespace ArchiveTables0B01 {

uint32_t EffectiveLast(uint32_t last, uint32_t counter) { return last > counter ? 0 : last; }

uint32_t RunningStart(uint32_t after, uint32_t counter, uint32_t capacity) {
  // EffectiveLast has already made `after` at most `counter`, so the subtraction cannot wrap. With
  // counter 250 and capacity 100, an `after` of 120 leaves 130 newer records and the start moves
  // to 150.
  if (counter - after < capacity) return after;
  return counter - capacity;
}

TAppendPlan PlanAppend(const uint32_t* lasts, int tables, uint32_t counter, uint32_t capacity,
                       uint32_t limit) {
  TAppendPlan plan;
  const int n = std::clamp(tables, 1, 2);
  uint32_t after = UINT32_MAX;
  for (int m = 0; m < n; ++m) {
    plan.storeAbove[m] = EffectiveLast(lasts[m], counter);
    after = std::min(after, plan.storeAbove[m]);
  }
  plan.readAfter = after;
  plan.runningStart = RunningStart(after, counter, capacity);
  const uint32_t available = counter - plan.runningStart;
  plan.count = std::min(available, limit);
  plan.more = available > plan.count;
  if (n == 1) plan.storeAbove[1] = plan.storeAbove[0];
  return plan;
}

}  // namespace ArchiveTables0B01
