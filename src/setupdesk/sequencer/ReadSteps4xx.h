#pragma once
// Steps 0 to 21 of a firmware 4.xx corrector: the read of one measuring
// module (identification, module count, passport, settings RAM, current
// values RAM, composition, last edits, event dates, then the display), and
// the collection's periodic poll (settings and current values, ending at
// the composition step while the collection's Start button is down).
#include <cstdint>

#include "platform/Timer.h"
#include "setupdesk/sequencer/StepGroup.h"

namespace setupdesk::sequencer {

class TReadSteps4xx : public TStepGroup {
 public:
  TReadSteps4xx();

  bool OwnsRequest(uint16_t step) const override;
  bool OwnsReply(uint16_t step) const override;
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;
  // The passport, RAM and flash reads (2-8, 10-21): the RAM read's chunk
  // counters go back with the step. Not the identification nor the module
  // count (their answers reach other events).
  std::function<void()> ReadRewind(uint16_t step) override;

  // Where each step reads in the corrector's flash for module `m`.
  static uint32_t FlashAddress(uint16_t step, uint8_t m);
  static uint8_t FlashCount(uint16_t step);

  // The chunked RAM read in progress: the next chunk's RAM address, the
  // bytes still to read, the next chunk's size and its offset in the image.
  uint16_t RamReadAddress = 0;
  uint16_t RamReadRemaining = 0;
  uint16_t RamReadChunk = 0;
  uint16_t RamReadOffset = 0;

 private:
  void StartRamRead(TSequencer& seq, uint16_t address, uint16_t count, uint16_t next);
  // Stores one chunk in `image` (never past its `size`); true when the
  // image is complete.
  bool StoreChunk(const uint8_t* data, uint8_t* image, size_t size);
  TReplyEnd Composition(TSequencer& seq, const uint8_t* data);

  // The pause after the composition before the last-edit reads.
  platform::TTimer pause_{10, false};
  TSequencer* pausing_ = nullptr;
};

}  // namespace setupdesk::sequencer
