#pragma once
// Simulated K47 V4 correctors and the adapters and loggers that hold their
// memory. The corrector answers reads of its RAM and flash, laid out from a
// K47v4Archive; the adapter answers the module count (0x80) and module
// information (0x81) and reads of its flash, where each module's image lies
// at its pFlash.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "link/protocol/ModuleInfoRAM.h"
#include "sim/ConfiguratorCommand.h"
#include "sim/InstrumentModel.h"
#include "sim/K47v4Archive.h"
#include "sim/K470701Model.h"

namespace sim {

// Besides the reads, the corrector answers the configurator's writes:
// device variables (0x95 with bus module and module, 0x92 for module 0,
// 0x8D through the module bus) with a verdict, 255 when the password is
// ConfiguratorPassword and 0 otherwise; an accepted value is kept per module
// and variable and lands in the RAM settings and live-value blocks where
// they hold it, so a new read shows it. Some variables act: 50 moves the
// corrector to a new network address, 51 sets the clock, 104 (a method check: T, P, V) fills the module's verification
// record in flash, 248 keeps a text record by its number. RAM (0x20) and
// flash (0x41) writes answer 255 and land through the common commands; the
// control sum (0x07) is the 32-bit byte sum of the calculation-module RAM.
// Device functions (0x91) are acknowledged with 255. Every decoded command
// is logged in Commands; a test makes the corrector refuse a write by its
// place in the log.
class K47v4CorrectorModel : public InstrumentModel {
 public:
  explicit K47v4CorrectorModel(K47v4Archive archive, uint8_t netAddress = 1);

  const K47v4Archive& Archive() const { return archive_; }
  const K47v4RingPlaces& Places() const { return places_; }

  using Command = ConfiguratorCommand;
  uint32_t ConfiguratorPassword = 0;
  std::vector<Command> Commands;
  // Accepted values by (module, variable).
  std::map<std::pair<int, int>, Bytes> Variables;
  // Accepted text records (variable 248) by record number: the whole value.
  std::map<int, Bytes> TextRecords;
  // Writes (0x95, 0x8D, 0x92, 0x20, 0x41) refused once, by their 1-based
  // place among the writes received, with RefusalVerdict.
  std::set<size_t> RefusedWrites;
  uint8_t RefusalVerdict = 0x00;
  // The writes received so far (the places RefusedWrites counts).
  size_t WritesReceived() const { return writes_; }
  // What a method check leaves in the verification record.
  float VerificationVc = 215.4321f;
  float VerificationK = 0.9512345f;
  float VerificationCf = 1.0765432f;

  // The verification record of module m lies at this flash address.
  static constexpr uint32_t VerificationAddress(int module) { return 10088u + 24u * uint32_t(module); }
  // The RAM the calculation module is uploaded into: [start, end).
  static constexpr uint16_t kModuleRamStart = 0x1600;
  static constexpr uint16_t kModuleRamEnd = 0x3000;

  std::optional<Reply> Handle(const Request& request) override;

 private:
  bool RefuseThisWrite();
  void ActOnVariable(int module, uint8_t variable, const Bytes& value);

  K47v4Archive archive_;
  K47v4RingPlaces places_;
  size_t writes_ = 0;
};

// What a K47A adapter keeps for the configurator: an 18-byte gas-settings
// record at flash 54 (two bytes, the password, density, N2, CO2; plausible
// values here), and 255 as the acknowledgement of a write.
void PrepareAdapterSettings(InstrumentModel& adapter);

// True for the type codes of K47A adapters and 08.01 loggers (0x08xx,
// 0x0Cxx, 0x0Exx): the instruments that keep other correctors' images.
bool HoldsModules(uint16_t typeDevice);
// The firmware (version x100) such an adapter or logger answers unless a
// test sets another: one whose module list the programs read (1.12 or
// later; an 08xx logger 1.20, a V4.X or V3X,4.X adapter 4.12). A refusal of
// an older firmware is tried by setting VersionDevice (devsim --version).
uint16_t AdapterFirmware(uint16_t typeDevice);

class K47AdapterModel : public InstrumentModel {
 public:
  // 0x0E00: adapter K47A V3X/4.X; 0x0801: logger 08.01.
  explicit K47AdapterModel(uint16_t typeDevice = 0x0E00, uint8_t netAddress = 203);

  // Adds a module: `info` as the 0x81 answer, and, with an archive, its
  // image at info.pFlash (rings from pFlash + ringStart on).
  void AddModule(const SModuleInfoRAM& info, const K47v4Archive* archive = nullptr,
                 uint32_t ringStart = 0x2000);
  // Adds a 07.01 module: `info` as the 0x81 answer and the corrector's image
  // at info.pFlash, laid out as an adapter or logger keeps it: header 0,
  // current record 44, passport 418, corrections 666, and the rings edit
  // 736, event 4236, day 9736, hour 38736 (record n in slot n mod capacity).
  void AddModule0701(const SModuleInfoRAM& info, const K470701CorrectorModel& corrector);
  // Adds a module whose image is no corrector's copy: left erased (every
  // byte 0xFF, as flash nobody wrote reads), or `imageBytes` bytes from
  // pFlash on filled by `fill` (garbage, another corrector's layout).
  void AddRawModule(const SModuleInfoRAM& info, const std::function<uint8_t(uint32_t offset)>& fill = nullptr,
                    uint32_t imageBytes = 0x2000);
  const std::vector<SModuleInfoRAM>& Modules() const { return modules_; }
  // Rewrites the 0x81 answer of module `index` (an unfinished read, ...).
  void SetModuleInfo(size_t index, const SModuleInfoRAM& info) { modules_.at(index) = info; }
  const K47v4Archive& ModuleArchive(size_t index) const { return archives_.at(index); }
  const K47v4RingPlaces& ModulePlaces(size_t index) const { return places_.at(index); }

  // The count byte of the 0x80 answer; unset: the number of modules.
  std::optional<uint8_t> CountByte;

  std::optional<Reply> Handle(const Request& request) override;

 private:
  std::vector<SModuleInfoRAM> modules_;
  std::vector<K47v4Archive> archives_;
  std::vector<K47v4RingPlaces> places_;
};

// Module information of a 07.01 corrector for an adapter's or logger's list.
SModuleInfoRAM ModuleInfoOf(const K470701CorrectorModel& corrector, uint32_t pFlash);

// Module information of a corrector archive for an adapter's list.
SModuleInfoRAM ModuleInfoOf(const K47v4Archive& archive, uint32_t pFlash, uint8_t netAddress);

}  // namespace sim

namespace sim {

// A model with `days` days of plausible archives up to `now` (seconds since
// 2000-01-01): a K47 V4 corrector for type 0x0B01, or an adapter or logger
// holding two such correctors at pFlash 0x10000 and 0x90000 (types 0x0Cxx,
// 0x0Exx; an 0x0Exx adapter holds a 07.01 corrector at 0x110000 too), or an
// 08.01 logger (0x08xx) holding two 07.01 correctors at 0x10000 and 0x30000.
// Every instrument it makes has an identity of its own: the adapter or
// logger and each corrector it holds (0Exx: 34561&4721, 34562&4722 and the
// 07.01 2341&117506049; 0Cxx: 45671&4731, 45672&4732; 08xx: the 07.01
// 3451 and 3452), none that of the K47 V4 corrector (23456&4711) or the
// 07.01 corrector (1234&117506049) it makes for those types. Null for other
// types.
std::shared_ptr<InstrumentModel> MakeK47v4ArchiveModel(uint16_t type, uint8_t address, int days,
                                                       uint32_t now);

}  // namespace sim
