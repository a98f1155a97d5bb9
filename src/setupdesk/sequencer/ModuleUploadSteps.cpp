/*
 * Sends a calculation module piece by piece, one piece per request. Step 7000 loads the module and
 * resets the counters, then falls into the sending code of step 7001, so the first piece leaves in
 * the same call. Reply moves the address only when a piece is accepted, and the next Request cuts
 * its piece from that address. The members therefore carry the upload between calls.
 */
#include "setupdesk/sequencer/ModuleUploadSteps.h"

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/sequencer/CalculationModules.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

using namespace writes;

StepRequest ModuleUploadSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  if (step == 7000) {
    host.Protocol().Repetition = true;
    UploadWritten = 0;
    const int method = c.ItemIndex("adv_method");
    if (method < 0 || method > 2) {
      // No item chosen, or one beyond the three methods: the upload is passed over and nothing is
      // sent.
      step = 100;
      return StepRequest::kSkipped;
    }
    std::string problem;
    auto module = LoadCalculationModule(c.ModuleFolder(), method, problem);
    if (!module) {
      host.Log({" Calculation module not loaded, nothing written: ", " Модуль расчета не загружен, запись остановлена: ",
                " Модуль розрахунку не завантажено, запис зупинено: "},
               problem);
      StopWrite(host);
      return StepRequest::kNone;
    }
    // Left set by an earlier upload, this would end the new one after its first accepted piece.
    UploadLastChunk = false;
    ModuleUploadStream = std::move(*module);
    c.SetPosition("ProgressBarLoadMethod", 0);
    UploadAddress = UploadStart = 0x1600;
    UploadEnd = UploadStart + uint32_t(kCalculationModuleSize);
    UploadChunk = 64;
    c.RunUploadTimer(true);
    step = 7001;
  }
  // An exact fit counts as last too: at 0x2FC0 with the end at 0x3000 the piece stays 64 bytes.
  // Otherwise an empty piece would follow.
  if (UploadAddress + UploadChunk >= UploadEnd) {
    UploadChunk = uint16_t(UploadEnd - UploadAddress);
    UploadLastChunk = true;
  }
  // Offset into the loaded module: address 0x1640 takes its bytes from 64 on.
  const size_t at = UploadAddress - UploadStart;
  host.Protocol().WriteRAM(uint16_t(UploadAddress), uint8_t(UploadChunk), ModuleUploadStream.data() + at);
  return StepRequest::kSent;
}

void ModuleUploadSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  if (length < 1 || data[0] != 0xFF) {
    // The same piece goes again until the corrector takes it or the user breaks.
    host.Status("Ошибка записи");
    return;
  }
  UploadAddress += UploadChunk;
  UploadWritten += UploadChunk;
  host.Controls().SetPosition("ProgressBarLoadMethod", int(UploadWritten));
  host.Status("Записано: " + std::to_string(UploadWritten) + "(" + std::to_string(host.Controls().UploadSeconds()) + ")");
  if (UploadLastChunk) {
    host.Controls().RunUploadTimer(false);
    host.Step() = 1011;
  }
}

}  // namespace setupdesk
