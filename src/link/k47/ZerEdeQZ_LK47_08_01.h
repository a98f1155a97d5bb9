#pragma once
// TZerEdeQZ_LK47_08_01: a logger of type 0x0801, whose modules the 08.01
// archive library reads. It only asks the number of modules and each
// module's information; both answers arrive through OnVarReceiveExecuted,
// so the caller's OnReceiveExecuted stays untouched. The routine installed
// there stays until the next operation. A module's image is read with the
// common ReadFlashLarge (its answer through OnReceiveExecuted). An answer
// frame names no command, so its length tells which request it answers, as
// the logger's table says (AnswerTable.h): the count is one byte, a
// module's information 20, an image read the bytes it asks. A good frame of
// another length (a late copy of the other answer, on a slow line) is
// dropped and counted as a repetition, and the request's own answer is
// waited for on; the request goes again when it does not come in time.
#include <cstdint>
#include <functional>

#include "link/k47/ModuleInfoAnew.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_LK47_08_01 : public TZerEdeQZ {
 public:
  explicit TZerEdeQZ_LK47_08_01(void* Owner = nullptr);
  ~TZerEdeQZ_LK47_08_01() override;

  // Points at a copy of the answer's module information: valid only while
  // the event runs.
  std::function<void(SModuleInfoRAMOld* Info)> OnReceiveInfoRAM;
  // The module count, first data byte as a signed number; takes the place of
  // the base class's event of the same name.
  std::function<void(int32_t Data)> OnReceiveModuleCounter;

  // Command 0x80.
  void ReadModuleCouter();
  // Command 0x81 with the module's index in the logger.
  void ReadModuleInfoRAM(uint8_t Module);

 protected:
  int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const override;

 private:
  void StartVarRequest(uint8_t code, const uint8_t* parameter, int count,
                       void (TZerEdeQZ_LK47_08_01::*step)(int16_t, char*));
  void ReceivedModuleCounter(int16_t Length, char* Buffer);
  void ReceivedInfoRAM(int16_t Length, char* Buffer);

  // The module ReadModuleInfoRAM asks, and whether the next module's
  // answer can repeat the one taken.
  uint8_t infoEntry_ = 0;
  TModuleInfoAnew infoAnew_;
};
