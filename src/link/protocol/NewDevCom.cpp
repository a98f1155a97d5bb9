/*
 * A link type that adds no behaviour to its base, which ignores Owner.
 */
#include "link/protocol/NewDevCom.h"

TNewDevCom::TNewDevCom(void* Owner) : TNewDevComPas(Owner) {}
TNewDevCom::~TNewDevCom() = default;
