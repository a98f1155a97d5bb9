#pragma once
// TNetVQ_FIFO: the R80M meters with a first-in first-out signal buffer. Adds
// the one-call signal capture, the analog and FIFO commands 0x86..0x8A and
// the clearing of the log heads of the 2618 flash layout. Its operations
// act on the meter state of TZerEdeQZ_6x6 and, for the pointer read, on
// FlashAddressMap.
#include <cstdint>
#include <functional>

#include "link/r80/R80Records.h"
#include "link/r80/R80TransferRuns.h"
#include "link/r80/ZerEdeQZ_6x6.h"

class TNetVQ_FIFO : public TZerEdeQZ_6x6 {
 public:
  explicit TNetVQ_FIFO(void* Owner = nullptr);

  // Largest signal the buffer holds; longer requests are cut to it.
  static constexpr uint16_t kSignalBufferBytes = 4096;

  // Writes the 44 parameter bytes to the RAM block at pointer-table word 8,
  // starts the capture (0x81 0), reads `length` bytes in reads of at most 32
  // at address 0, ends it (0x83) and fires OnGetSignal. A length above the
  // buffer is cut to it; an empty answer ends the reading early. The signal
  // chunks set no rewind point: the meter hands each out of its buffer once,
  // so a chunk asked again is not the same chunk (TZerEdeQZ::HandsOutOnce):
  // where the protocol sees that an answer taken was a duplicate, or a
  // chunk's answer is late or damaged, it ends the capture as at a
  // time-out (OnTimeOut) rather than send the chunk's request again.
  void GetSignalFifo(SAnalogParametrFifo* parameters, uint16_t length);
  // 0x86 with one byte; its acknowledgement goes to OnAnalogCommand only.
  void AnalogCommand(uint8_t v);
  void GetSpeedFIFONet(uint8_t v) { Command(0x87, &v, 1, false); }
  void CalckSpeedFIFO(uint8_t v) { Command(0x88, &v, 1, false); }
  void GetCorSpeedFIFONet(uint8_t v) { Command(0x89, &v, 1, false); }
  void GetQVFIFONet(uint8_t v) { Command(0x8A, &v, 1, false); }
  // The head-clearing run on the 2618 layout (FlashAddressMap2618 entries
  // 176 and 177); ends with OnClearHead_2618 (0).
  void ClearHead_2618();

  std::function<void(char Data)> OnClearHead_2618;
  std::function<void(char* Data, int16_t Len)> OnGetSignal;
  std::function<void(char Data)> OnAnalogCommand;

  SAnalogParametrFifo SignalParameters{};
  int32_t SignalStep = 0;
  uint16_t SignalRemaining = 0;
  uint16_t SignalChunk = 0;
  char SignalBuffer[kSignalBufferBytes]{};
  uint16_t SignalLength = 0;
  uint8_t ZeroBlock2618[1000]{};

 private:
  void SignalPointersRead();
  void SignalAnswer(int16_t length, char* data);
  void AskSignalChunk();
  void AnalogCommandAnswer(uint8_t* packet);

  // The signal read's step (see TZerEdeQZ::InstallStep).
  uint64_t signalStep_ = 0;
  uint64_t signalStarts_ = 0;
  ZeroWriteRun ClearRun;
};
