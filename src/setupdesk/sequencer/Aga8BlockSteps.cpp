/*
 * Writes a coefficient block piece by piece and then one float taken from it, as a state machine
 * driven by the host's step number. Request sends what the current step calls for, and Reply moves
 * the position only after an acceptance byte of 0xFF. The RamRead fields carry that position
 * between calls, so a write has to start at step 300, which resets them.
 */
#include "setupdesk/sequencer/Aga8BlockSteps.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

using namespace writes;

StepRequest Aga8BlockSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  const auto* block = reinterpret_cast<const uint8_t*>(&host.Controls().Aga8Block());
  TrackWrite(host);
  if (step == 300) {
    RamReadOffset = 0;
    RamReadAddress = kBlockAddress;
    RamReadRemaining = sizeof(SAGA8Block_K47);
    RamReadChunk = 64;
    step = 301;
  }
  if (step == 301) {
    // Nothing is sent in this call; the Z0 write goes out on the next Request, made with step 302.
    if (RamReadRemaining == 0) {
      step = 302;
      return StepRequest::kSkipped;
    }
    host.Protocol().WriteFlashLarge(RamReadAddress, uint8_t(RamReadChunk), block + RamReadOffset);
    return StepRequest::kSent;
  }
  float z0 = 0;
  // Z0 is the float at byte 148 of the block, copied out so that no unaligned pointer is read.
  std::memcpy(&z0, block + 148, 4);
  SendVariable(host, kZ0Variable, BytesOf(z0));
  return StepRequest::kSent;
}

void Aga8BlockSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  uint16_t& step = host.Step();
  const bool accepted = length >= 1 && data[0] == 0xFF;
  if (step == 301) {
    // A refused piece changes nothing: the same piece goes again.
    if (!accepted) return;
    NoteWritten(host, Field(host, step));
    RamReadAddress += RamReadChunk;
    RamReadOffset += RamReadChunk;
    RamReadRemaining -= RamReadChunk;
    // The last piece shrinks to what is left: with 100 bytes, 64 go first and then 36. This must
    // follow the subtraction above.
    if (RamReadRemaining < RamReadChunk) RamReadChunk = uint16_t(RamReadRemaining);
    return;
  }
  if (!accepted) {
    host.ErrorMessage();
    return;
  }
  // Step 303 lies outside Owns, so this group takes no further requests.
  step = 303;
  host.WhenLineLets([](WriteStepHost& end) {
    end.Log({" Installed  new data AGA8-92DC  ", " Установлены новые данные AGA8-92DC ",
             " Встановлені нові данні AGA8-92DC "});
    // Whole: nothing is left to say of it.
    end.Tally() = SettingsWriteTally{};
  });
}

std::string Aga8BlockSteps::Field(WriteStepHost& host, uint16_t step) {
  const uint16_t language = uint16_t(host.Language());
  if (step == 301) return InLanguage({"part of the AGA8-92DC block", "часть блока AGA8-92DC", "частина блоку AGA8-92DC"}, language);
  if (step == 302) return InLanguage({"Z0 of the AGA8-92DC block", "Z0 блока AGA8-92DC", "Z0 блоку AGA8-92DC"}, language);
  return std::string();
}

}  // namespace setupdesk
