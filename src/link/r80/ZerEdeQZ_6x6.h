#pragma once
// TZerEdeQZ_6x6: the protocol component of the R80M heat and water meters.
// It knows where the meter keeps its data (FlashAddressMap, the RAM pointer
// table, the archive counters) and reads its archive rings, logs, RAM
// blocks and sums, clears them, and sends the service commands. The command
// set itself is R80MeterCommands, shared with the 2618 class.
#include "link/r80/R80MeterCommands.h"
#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_6x6 : public R80MeterCommands<TZerEdeQZ, R80MeterLayout> {
 public:
  explicit TZerEdeQZ_6x6(void* Owner = nullptr);
};
