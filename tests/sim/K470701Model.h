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
//   flash 684..753    corrections: five 14-byte edit records (last change of
//                     Ro, Xa, Xy, by the administrator, by the operator)
//   flash 754 + 36 n  display menu record n (0..115): two 16-character lines
//                     and four control bytes; records 7..15 are the alarm
//                     displays, their first line the time of the last alarm
//   flash rings       edit 4894, event 8394, day 13894, user 42894, hour at
//                     HourArea; record n at start + (n mod capacity) x size
// Records are built here from values, byte by byte, independently of the
// suite's own record readers. Tests that change a running model hold Mutex.
//
// The configurator's side: device variables written with 0x92 get a verdict,
// 255 when the password is ConfiguratorPassword, the variable is not in
// RefusedVariables and the value has the variable's length, 0 otherwise. An
// accepted value lands where the corrector keeps it (the system record from
// RAM 0x200, the passport texts and menu records in flash); 51 sets the
// clock, 104 runs the verification and leaves its result at RAM 0x3E4; a
// changed Ro, Xa or Xy writes its last-change record, and every accepted
// setting the administrator's. Flash writes (0x41, the pipe diameter at 440)
// are acknowledged with AckByte, 255 here. Every decoded command is logged
// in Commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sim/ConfiguratorCommand.h"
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
  // The hour that closes the gas day: day records are stamped at it, and
  // the made-up system record carries it.
  uint8_t ContractHour = 10;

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

  // Menu record n (0..115) in flash: two 16-character lines, four control bytes.
  static constexpr uint32_t kMenuRecords = 754;
  static constexpr uint16_t kVerificationRam = 0x3E4;
  void SetMenuRecord(int n, const std::string& first, const std::string& second, const Bytes& control = {});
  Bytes MenuRecord(int n) const;

  uint32_t ConfiguratorPassword = 0;
  std::set<uint8_t> RefusedVariables;
  std::vector<ConfiguratorCommand> Commands;
  std::map<int, Bytes> Variables;  // accepted values by variable
  // Vc, K and Cf the next verifications leave, in place of the made-up ones.
  std::optional<std::array<float, 3>> VerificationOutcome;

  std::optional<Reply> Handle(const Request& request) override;

  // A plausible record of a ring with number n (times, counters and a packed
  // pressure and temperature that follow the number). Day record 0 closes
  // the first gas day that ends after HeaderTime, at ContractHour.
  Bytes MadeUpRecord(Ring0701 ring, uint32_t n) const;
  // The end of the first gas day after `time`: the next ContractHour o'clock.
  uint32_t FirstDayClose(uint32_t time) const;

 private:
  void PutFlashU32(uint32_t address, uint32_t value);
  // Stores an accepted value; false when its length is not the variable's.
  bool StoreVariable(uint8_t variable, const Bytes& value);
  void Verify(const Bytes& value);
  void WriteChange(uint32_t address, uint8_t code, uint32_t oldRaw, uint32_t newRaw);
  uint32_t counters_[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// A 07.01 corrector with `days` days of made-up archives ending at `now`
// (seconds since 2000), its current data, passport and corrections.
std::shared_ptr<K470701CorrectorModel> MakeK470701ArchiveModel(uint8_t address, int days,
                                                               uint32_t now);

}  // namespace sim
