#pragma once
// The corrector-settings protocol class. The configurator's exchange adds
// its commands here; it adds no fields and no properties of its own.
#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_K47 : public TZerEdeQZ {
 public:
  explicit TZerEdeQZ_K47(void* Owner = nullptr) : TZerEdeQZ(Owner) {}
};
