#pragma once
// What a simulated K47 V4 corrector holds, as record values, and how those
// values are laid out in its RAM and flash, or in an adapter's flash as a
// module image. Tests build an archive, lay it out in a model and compare
// what the protocol classes read with the archive's own records.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4LogRing.h"
#include "link/k47/K47v4Records.h"

namespace sim {

// One archive ring: the records written so far, numbered from `first` on
// (the corrector's counter is first + records.size()). The ring keeps the
// last `size` of them.
template <class Record>
struct K47v4Log {
  uint32_t size = 0;
  uint32_t first = 0;
  std::vector<Record> records;

  uint32_t Counter() const { return first + uint32_t(records.size()); }
  // The records a read after number `last` should deliver, oldest first
  // (at most `capacity`, the newest of them).
  std::vector<Record> After(uint32_t last, uint32_t capacity = UINT32_MAX) const;
};

struct K47v4Archive {
  SF149_K47v4xx info1{};
  std::array<SDeviceInfo_K47v4xx, 2> deviceInfo{};
  std::array<uint8_t, 578> configuration{};  // RAM 584.., the live values
  std::array<std::array<uint32_t, 10>, 2> alarmDates{};
  // Each module's gas composition (flash 3516 + 332 x module): 18 molar
  // fractions in the order of the configurator's composition grid.
  std::array<std::array<float, 18>, 2> composition{};
  uint32_t word0 = 0;

  K47v4Log<STEMPHoureInFlash_K47v4xx> hours;
  K47v4Log<STEMPDayInFlash_K47v4xx> days;
  K47v4Log<STEMPDayInFlash_K47v4xx> months;
  K47v4Log<STEMPDayERRORSInFlash_K47v4xx> dayErrors;
  std::array<K47v4Log<SFormatError_K47v4xx>, 2> alarms;  // sizes: alarms[0].size is the shared size
  std::array<K47v4Log<SFormatEdit_K47v4xx>, 2> edits;
  // The day-error counter the pointer block shows, when it is not the ring's
  // own: a corrector writes one day-error record with each day record, so
  // its day-error ring follows the day counter whatever this one says.
  std::optional<uint32_t> shownDayErrCounter;

  // The current-data block a module's assembly should deliver from a fresh
  // object (the RAM area bytes are those of `ram` at 4608 and 584).
  SCurrentData ExpectedCurrentData(int module) const;
};

// The contract hour of the simulated corrector's settings, at which its days
// close.
constexpr uint32_t kContractHour = 9;

// A plausible archive: `days` days of hourly, daily and monthly records up to
// `now` (seconds since 2000-01-01), a few alarms and edits, texts, settings and
// live values for two modules. `seed` varies the numbers.
K47v4Archive MakePlausibleArchive(uint32_t now, int days, uint32_t seed = 1);

// Four days of a plausible archive in small rings, so reads cover every case:
// the hour, day-error and module 1 alarm rings have wrapped, the day ring is
// exactly full, the others are partly filled.
K47v4Archive SmallWrappedArchive(uint32_t seed = 3);

using MemoryWriter = std::function<void(uint32_t address, const void* data, size_t count)>;

// Where the rings lie: slot 0 of each ring, relative to the start of the
// flash (corrector) or of the module image (adapter).
struct K47v4RingPlaces {
  uint32_t hour, day, month, dayErr;
  uint32_t error[2], edit[2];
};
// Places one after another from `start`, each ring sized by the archive.
K47v4RingPlaces PackRings(const K47v4Archive& archive, uint32_t start);

// The pointer block of the archive with the given ring places.
SLOGinFlash_K47v4xx PointerBlock(const K47v4Archive& archive, const K47v4RingPlaces& places);

// The corrector's own memory: RAM (info block at 4608, configuration at 584)
// and flash (pointer block at 528, device information at 2720, gas
// composition at 3516, alarm dates at 9768, rings at `places`).
void LayOutCorrector(const K47v4Archive& archive, const K47v4RingPlaces& places,
                     const MemoryWriter& ram, const MemoryWriter& flash);

// An adapter's module image at `pFlash`: its own pointer block (ring places
// relative to pFlash), the corrector's pointer block as copied, the copies of
// the configuration, information blocks and alarm dates, and the rings.
void LayOutModuleImage(const K47v4Archive& archive, const K47v4RingPlaces& places, uint32_t pFlash,
                       const MemoryWriter& flash);

// The ring slots of one log written through `flash` at `address`.
template <class Record>
void LayOutRing(const K47v4Log<Record>& log, uint32_t address, const MemoryWriter& flash);

}  // namespace sim
