/*
 * Hands Owner to TZerEdeQZ and overrides none of its behaviour.
 */
#include "link/k47/ZerEdeQZ_K470701.h"

TZerEdeQZ_K470701::TZerEdeQZ_K470701(void* Owner) : TZerEdeQZ(Owner) {}
