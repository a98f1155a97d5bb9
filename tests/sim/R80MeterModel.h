#pragma once
// A simulated R80M heat meter: the flash address map's areas at their
// default addresses (pointer table, archive counters, sum areas, error and
// edit logs of both layouts) filled with a known byte pattern, archive rings
// whose slots hold known record values, RAM blocks at the pointer table's
// addresses, and the meter's own commands: the V2 archive read 0x90 and
// test 0x91, the service commands 0x80..0x8A (acknowledged or answered) and
// the FIFO signal buffer (0x81 captures, 0x82 hands it out first in, first
// out, 0x83 ends the capture).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sim/InstrumentModel.h"

namespace sim {

class R80MeterModel : public InstrumentModel {
 public:
  explicit R80MeterModel(uint16_t typeDevice = 0x1000, uint8_t netAddress = 7);

  // RAM address that pointer-table word i holds.
  static uint16_t PointerWord(int i) { return uint16_t(0x1000 + 0x100 * i); }
  // The byte the pattern puts at an address (flash and RAM alike).
  static uint8_t PatternByte(uint32_t address);
  void FillFlashPattern(uint32_t address, size_t count);
  void FillRamPattern(uint16_t address, size_t count);

  // Archive counters at map entry 30.
  void SetCounters(uint32_t hour, uint32_t day);

  struct Ring {
    uint32_t base = 0;
    uint32_t capacity = 0;
    uint32_t storedWidth = 4;
    uint32_t counter = 0;  // records written so far; the newest `capacity` are kept
  };
  // The value of record r.
  using RecordValues = std::function<uint64_t(uint32_t record)>;
  // Writes the ring's slots: record r sits in slot r % capacity and holds
  // value(r), RecordValue(r) when `value` is empty (a meter standing still
  // writes one value record after record: StandingFrom). Unwritten slots
  // read 0xFF.
  void AddRing(const Ring& ring, const RecordValues& value = {});
  static uint64_t RecordValue(uint32_t record) { return 1000 + record; }
  // RecordValue up to record `first`, then that record's value on: the
  // records of a meter that stood still from `first` on, chunk after chunk
  // the same bytes.
  static RecordValues StandingFrom(uint32_t first) {
    return [first](uint32_t r) { return RecordValue(r < first ? r : first); };
  }

  // The signal that 0x81 captures into the FIFO.
  Bytes Signal;
  // Data of the pressure ADC answer (0x86 without a parameter).
  Bytes PressData = {1, 2, 3, 4, 5, 6, 7, 8};
  // A faulty meter: this many bytes more than asked in every data answer of
  // the RAM, flash, signal and archive reads (the frame stays well formed).
  int ExtraAnswerBytes = 0;

  std::optional<Reply> Handle(const Request& request) override;

 private:
  Reply ArchiveRead(const Request& request);
  std::optional<Reply> Own(const Request& request);

  std::vector<Ring> rings_;
  std::deque<uint8_t> fifo_;
};

// A meter or an adapter of the R80 family by type code (meters: high byte
// 0x10, 0x14, 0x18, 0x19, 0x1A; adapters 0x11, 0x15), filled for trying by
// hand: the meter with hourly and daily Long rings at map entries 38 and 98,
// the adapter with one meter module at 0x10000. Null for other types.
std::unique_ptr<InstrumentModel> MakeR80Model(uint16_t typeDevice, uint8_t netAddress);

}  // namespace sim
