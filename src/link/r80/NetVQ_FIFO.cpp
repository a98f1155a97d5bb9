#include "link/r80/NetVQ_FIFO.h"

#include <algorithm>
#include <cstring>

#include "link/r80/FlashAddressMap.h"
#include "link/r80/R80LogAreas.h"
#include "link/protocol/VQTimer.h"

namespace {
constexpr uint16_t kSignalReadBytes = 32;
// The parameter block's address is word 8 of the pointer table: the read
// must reach it (words 0..8), or a stale word would direct the write.
constexpr int kSignalPointerBytes = 18;
}  // namespace

TNetVQ_FIFO::TNetVQ_FIFO(void* Owner) : TZerEdeQZ_6x6(Owner) {}

void TNetVQ_FIFO::GetSignalFifo(SAnalogParametrFifo* parameters, uint16_t length) {
  if (!parameters) return;
  std::memcpy(&SignalParameters, parameters, sizeof SignalParameters);
  SignalRemaining = std::min(length, kSignalBufferBytes);
  ReadPointerTable(kSignalPointerBytes, [this](SPointerRAM*) { SignalPointersRead(); });
}

void TNetVQ_FIFO::SignalPointersRead() {
  SignalStep = 0;
  signalStep_ = InstallStep(0, [this](int16_t length, char* data) { SignalAnswer(length, data); },
                            [this, started = ++signalStarts_] {
                              // Cut off: it takes nothing more and says nothing.
                              if (started == signalStarts_) SignalStep = 4;
                            });
  WriteRAM(PointerBlock[8], sizeof SignalParameters, &SignalParameters);
}

void TNetVQ_FIFO::AskSignalChunk() {
  SignalChunk = std::min(kSignalReadBytes, SignalRemaining);
  // Every chunk's request is the same: the meter hands the next bytes out.
  HandsOutOnce();
  AnalogRead(0, uint8_t(SignalChunk));
}

void TNetVQ_FIFO::SignalAnswer(int16_t length, char* data) {
  switch (SignalStep) {
    case 0:
      SignalStep = 1;
      AnalogStart(0);
      break;
    case 1:
      SignalStep = 2;
      SignalLength = 0;
      AskSignalChunk();
      break;
    case 2: {
      // Never more than was asked, than remains, or than the buffer holds.
      uint16_t take = uint16_t(std::max<int16_t>(length, 0));
      take = std::min({take, SignalChunk, SignalRemaining, uint16_t(kSignalBufferBytes - SignalLength)});
      std::memcpy(SignalBuffer + SignalLength, data, take);
      SignalLength = uint16_t(SignalLength + take);
      SignalRemaining = uint16_t(SignalRemaining - take);
      // An empty answer means the buffer ran dry: asking again would loop.
      if (SignalRemaining != 0 && SignalLength < kSignalBufferBytes && take != 0) {
        AskSignalChunk();
      } else {
        SignalStep = 3;
        AnalogEnd();
      }
      break;
    }
    case 3:
      SignalStep = 4;
      PutBackStep(signalStep_);
      Fire(OnGetSignal, SignalBuffer, int16_t(SignalLength));
      break;
    default:
      break;
  }
}

void TNetVQ_FIFO::AnalogCommand(uint8_t v) {
  SendFrame(SlaveNetAddress, 0x86, &v, 1, 1, [this](uint8_t* packet) { AnalogCommandAnswer(packet); });
}

// The acknowledgement routine with the byte going to OnAnalogCommand.
void TNetVQ_FIFO::AnalogCommandAnswer(uint8_t* packet) {
  AcknowledgementAnswer(packet, [this](uint8_t verdict) { Fire(OnAnalogCommand, char(verdict)); });
}

void TNetVQ_FIFO::ClearHead_2618() {
  ClearRun.Start(this, ZeroBlock2618,
                 r80log::ClearHeadWrites(FlashAddressMap2618[flashmap::kErrorLog2618],
                                         FlashAddressMap2618[flashmap::kEditLog2618]),
                 [this](char) { Fire(OnClearHead_2618, char(0)); });
}
