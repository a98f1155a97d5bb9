#pragma once
// A simulated K47 corrector of the older generation (type 0x0701, address
// 201). Its reads are the common commands (identification, RAM 0x10, flash
// 0x31); the model lays its memory out as the corrector does:
//   RAM 0x200..0x2EF  the 240-byte system record (current data)
//   flash 0           the 44-byte archive header: time of hour record 0,
//                     the newest record number of the day, hour, user, edit
//                     and event rings (0xFFFFFFFF: none yet), the hour ring's
//                     place (HourArea, word 7)
//   flash 436..683    passport: sensor serial, DN, firm, address, two
//                     representatives, gas meter
//   flash 684..753    corrections: five 14-byte edit records
//   flash rings       edit 4894, event 8394, day 13894, user 42894, hour at
//                     HourArea; record n at start + (n mod capacity) x size
// Records are built here from values, byte by byte, independently of the
// suite's own record readers. Tests that change a running model hold Mutex.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sim/InstrumentModel.h"

namespace sim {

enum class Ring0701 { Hour, Day, Edit, Event, User };

struct Ring0701Place {
  uint32_t Start;     // flash address of position 0
  uint32_t Capacity;  // records
  uint32_t Size;      // bytes per record
  int HeaderWord;     // the ring counter's word in the header
};

class K470701CorrectorModel : public InstrumentModel {
 public:
  explicit K470701CorrectorModel(uint8_t netAddress = 201);

  uint32_t HeaderTime = 0;     // device time of hour record 0
  uint32_t HourArea = 46894;   // flash address of the hour ring

  Ring0701Place Place(Ring0701 ring) const;
  // The ring counter as the header holds it.
  uint32_t Counter(Ring0701 ring) const { return counters_[static_cast<int>(ring)]; }

  // Writes the newest records up to number `counter` (at most a ring's
  // worth; 0xFFFFFFFF: an empty ring) from `record(n)`, and the counter into
  // the header. A record shorter than the ring's size is padded with zeros.
  void FillRing(Ring0701 ring, uint32_t counter, const std::function<Bytes(uint32_t n)>& record);
  // Rewrites the header from HeaderTime, HourArea and the counters.
  void WriteHeader();
  void SetSystem(const Bytes& record240);
  void SetPassport(uint32_t sensorSerial, uint16_t dn, const std::string& firm,
                   const std::string& address, const std::string& boss, const std::string& user,
                   const std::string& flowMeter);
  void SetCorrections(const Bytes& block70);

  // A plausible record of a ring with number n (times, counters and a packed
  // pressure and temperature that follow the number).
  Bytes MadeUpRecord(Ring0701 ring, uint32_t n) const;

 private:
  void PutFlashU32(uint32_t address, uint32_t value);
  uint32_t counters_[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// A 07.01 corrector with `days` days of made-up archives ending at `now`
// (seconds since 2000), its current data, passport and corrections.
std::shared_ptr<K470701CorrectorModel> MakeK470701ArchiveModel(uint8_t address, int days,
                                                               uint32_t now);

}  // namespace sim
