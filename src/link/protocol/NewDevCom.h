#pragma once
// The device link as forms hold it and libraries receive it.
#include "link/protocol/NewDevComPas.h"

class TNewDevCom : public TNewDevComPas {
 public:
  explicit TNewDevCom(void* Owner = nullptr);
  ~TNewDevCom() override;
};
