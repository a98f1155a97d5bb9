#include "link/r80/ZerEdeQZ_6x6.h"

// The flash address map is left as it stands: it belongs to the process.
TZerEdeQZ_6x6::TZerEdeQZ_6x6(void* Owner) : R80MeterCommands<TZerEdeQZ, R80MeterLayout>(Owner) {}
