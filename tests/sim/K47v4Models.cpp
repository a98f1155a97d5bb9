/*
 * Simulates K47 V4 correctors and the adapters that hold images of several modules, on top of
 * InstrumentModel's memory and identity fields. Archives are first laid out in RAM and flash, by
 * the corrector's constructor or the adapter's AddModule calls, and Handle then answers requests,
 * returning nullopt for codes it does not deal with. A corrector records write commands in
 * Commands whether it accepts or refuses them, and accepted ones change its state.
 * MakeK47v4ArchiveModel picks the model for a type code and fills it.
 */
#include "sim/K47v4Models.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
// LayOutModuleImage packs the copied corrector block from the same start, so changing one value
// alone would make that copy disagree with a corrector's real ring addresses.
constexpr uint32_t kCorrectorRings = 0x10000;

// The writer holds a reference, so the flash must outlive it.
MemoryWriter FlashWriter(SparseFlash& flash) {
  return [&flash](uint32_t address, const void* data, size_t count) {
    flash.Write(address, static_cast<const uint8_t*>(data), count);
  };
}
}  // namespace

// The archive is moved into archive_, so the body reads the member and not the emptied parameter.
// Identity comes from module 0, and places_ must be set before the layout uses it.
K47v4CorrectorModel::K47v4CorrectorModel(K47v4Archive archive, uint8_t netAddress)
    : InstrumentModel(0x0B01, netAddress), archive_(std::move(archive)) {
  const SDeviceInfo_K47v4xx& d = archive_.deviceInfo[0];
  VersionDevice = d.VersionDevice;
  IDDevice = d.IDDevice;
  SerialDevice = d.SerialDevice;
  ModuleCount = int8_t(archive_.info1.ModuleCount);
  places_ = PackRings(archive_, kCorrectorRings);
  LayOutCorrector(
      archive_, places_,
      [this](uint32_t address, const void* data, size_t count) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The mask keeps the address within 64 KB, so a write past 0xFFFF continues at 0.
        for (size_t i = 0; i < count; ++i) Ram[(address + i) & 0xFFFF] = bytes[i];
      },
      FlashWriter(Flash));
}

// Advances the write count on each call, so it must run once per write. Erasing the matching
// number makes each entry refuse a single write.
bool K47v4CorrectorModel::RefuseThisWrite() {
  ++writes_;
  return RefusedWrites.erase(writes_) > 0;
}

void K47v4CorrectorModel::ActOnVariable(int module, uint8_t variable, const Bytes& value) {
  switch (variable) {
    case 51:  // the clock: device seconds
      if (value.size() >= 4) {
        Clock = Bytes(value.begin(), value.begin() + 4);
        std::memcpy(&Ram[k47blocks::kCurrentRamAddress], value.data(), 4);
      }
      break;
    // Inputs fill bytes 0 to 11 and the three results bytes 12 to 23. A short value leaves the
    // remaining inputs zero, and longer ones are cut at 12 bytes.
    case 104: {  // method check: T, P, V in; the record takes the inputs and the results
      Bytes record(24, 0);
      std::copy_n(value.begin(), std::min<size_t>(value.size(), 12), record.begin());
      std::memcpy(&record[12], &VerificationVc, 4);
      std::memcpy(&record[16], &VerificationK, 4);
      std::memcpy(&record[20], &VerificationCf, 4);
      if (module <= 1) Flash.Write(VerificationAddress(module), record);
      break;
    }
    case 50:  // the network address: the corrector answers there from now on
      if (!value.empty()) NetAddress = value[0];
      break;
    // The first byte of the value is the record's key, and a later write with the same key
    // replaces it.
    case 248:
      if (!value.empty()) TextRecords[value[0]] = value;
      break;
    default:
      break;
  }
}

std::optional<Reply> K47v4CorrectorModel::Handle(const Request& r) {
  if (r.code == 0x20 || r.code == 0x41) {  // RAM write: address u16, count, data; flash: address u32
    Command c;
    c.code = r.code;
    // The data follows the address and one count byte: 2 + 1 bytes for RAM, 4 + 1 for flash.
    // Everything after that is taken as the value.
    const size_t dataAt = r.code == 0x20 ? 3 : 5;
    c.address = r.code == 0x20 ? r.U16(0) : r.U32(0);
    if (dataAt < r.params.size()) c.value.assign(r.params.begin() + long(dataAt), r.params.end());
    c.accepted = !RefuseThisWrite();
    // Logged before the verdict is acted on, so refused writes appear too; Common runs for
    // accepted ones.
    Commands.push_back(c);
    if (!c.accepted) return Reply::Ack(RefusalVerdict);
    Common(r);
    return Reply::Ack(0xFF);
  }
  if (r.code == 0x07) {  // control sum of the calculation module in RAM
    uint32_t sum = 0;
    for (size_t a = kModuleRamStart; a < kModuleRamEnd; ++a) sum += Ram[a];
    // The sum wraps at 32 bits and goes out low byte first: 0x00012345 becomes 45 23 01 00.
    return Reply::Data(Bytes{uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)});
  }
  std::optional<Command> decoded = DecodeConfiguratorCommand(r);
  if (!decoded) return std::nullopt;
  Command& c = *decoded;
  // A device function does not pass through RefuseThisWrite, so it leaves the write count alone.
  if (r.code == 0x91) {  // device function
    c.accepted = true;
    Commands.push_back(c);
    return Reply::Ack(0xFF);
  }
  // Evaluated on its own line so that a write with a wrong password is counted too; inside the
  // condition below, short-circuiting would skip the count.
  const bool refused = RefuseThisWrite();
  c.accepted = c.password == ConfiguratorPassword && !refused;
  const int module = r.code == 0x95 ? c.module : r.code == 0x8D ? c.busModule : 0;
  if (c.accepted) {
    Variables[{module, c.variable}] = c.value;
    // The two RAM blocks are copied into structs, changed there, and copied back if StoreVariable
    // reports success.
    SSetupRAM_K47 setup;
    SCurrentRAM_K47 current;
    std::memcpy(&setup, &Ram[k47blocks::kSetupRamAddress], sizeof setup);
    std::memcpy(&current, &Ram[k47blocks::kCurrentRamAddress], sizeof current);
    if (module <= 1 &&
        k47blocks::StoreVariable(setup, current, module, c.variable, c.value.data(), c.value.size())) {
      std::memcpy(&Ram[k47blocks::kSetupRamAddress], &setup, sizeof setup);
      std::memcpy(&Ram[k47blocks::kCurrentRamAddress], &current, sizeof current);
    }
    // Runs after the blocks are copied back, because the clock case writes to the current block's
    // start and would otherwise be overwritten.
    ActOnVariable(module, c.variable, c.value);
  }
  Commands.push_back(c);
  // A wrong password gives 0x00 even when the write was also due to be refused; RefusalVerdict is
  // for a refusal under the right password.
  const uint8_t verdict = c.accepted ? 0xFF : (c.password == ConfiguratorPassword ? RefusalVerdict : 0x00);
  if (r.code == 0x8D) return Reply::Data(Bytes{c.variable, verdict});
  return Reply::Ack(verdict);
}

// The high byte decides: 0x0E01 holds modules, while the corrector type 0x0B01 does not.
bool HoldsModules(uint16_t typeDevice) {
  const int high = typeDevice >> 8;
  return high == 0x08 || high == 0x0C || high == 0x0E;
}

uint16_t AdapterFirmware(uint16_t typeDevice) { return (typeDevice >> 8) == 0x08 ? 120 : 412; }

K47AdapterModel::K47AdapterModel(uint16_t typeDevice, uint8_t netAddress)
    : InstrumentModel(typeDevice, netAddress) {
  VersionDevice = AdapterFirmware(typeDevice);
  ModuleCount = 0;
  PrepareAdapterSettings(*this);
}

// Writes an 18-byte record at flash 54: byte 0 is 1, bytes 1 to 5 are zero, and the three floats
// fill bytes 6 to 17.
void PrepareAdapterSettings(InstrumentModel& adapter) {
  adapter.AckByte = 0xFF;
  Bytes record(18, 0);
  record[0] = 1;
  const float gas[3] = {0.68f, 0.8858f, 0.0668f};
  std::memcpy(record.data() + 6, gas, sizeof(gas));
  adapter.Flash.Write(54, record);
}

// modules_, archives_ and places_ share one index, so each gets an entry even without an archive;
// such a module is listed but has no image. ringStart counts from info.pFlash and must lie past
// the image's fixed areas.
void K47AdapterModel::AddModule(const SModuleInfoRAM& info, const K47v4Archive* archive,
                                uint32_t ringStart) {
  modules_.push_back(info);
  ModuleCount = int8_t(modules_.size());
  archives_.push_back(archive ? *archive : K47v4Archive{});
  places_.push_back(archive ? PackRings(*archive, ringStart) : K47v4RingPlaces{});
  if (archive) LayOutModuleImage(*archive, places_.back(), info.pFlash, FlashWriter(Flash));
}

// fill receives the offset within the image, not the flash address. Without it the module is
// listed and flash is left as it was.
void K47AdapterModel::AddRawModule(const SModuleInfoRAM& info, const std::function<uint8_t(uint32_t)>& fill,
                                   uint32_t imageBytes) {
  modules_.push_back(info);
  ModuleCount = int8_t(modules_.size());
  archives_.push_back(K47v4Archive{});
  places_.push_back(K47v4RingPlaces{});
  if (!fill) return;
  Bytes image(imageBytes);
  for (uint32_t i = 0; i < imageBytes; ++i) image[i] = fill(i);
  Flash.Write(info.pFlash, image);
}

std::optional<Reply> K47AdapterModel::Handle(const Request& r) {
  switch (r.code) {
    case 0x80:
      // CountByte, when set, replaces the real count, so the answer can differ from the modules
      // held.
      return Reply::Data(Bytes{CountByte ? *CountByte : uint8_t(modules_.size())});
    case 0x81: {
      Bytes out(sizeof(SModuleInfoRAM), 0);
      const size_t index = r.U8(0);
      // An index past the end returns a full-length block of zeros.
      if (index < modules_.size()) std::memcpy(out.data(), &modules_[index], out.size());
      return Reply::Data(out);
    }
    default:
      return std::nullopt;
  }
}

// Copies the corrector's memory area by area, so the corrector need not live on afterwards.
// Offsets in the image differ from those in the corrector.
void K47AdapterModel::AddModule0701(const SModuleInfoRAM& info, const K470701CorrectorModel& c) {
  modules_.push_back(info);
  ModuleCount = int8_t(modules_.size());
  archives_.push_back(K47v4Archive{});
  places_.push_back(K47v4RingPlaces{});
  const uint32_t base = info.pFlash;
  auto copy = [&](uint32_t to, uint32_t from, size_t n, bool ram) {
    const Bytes b = ram ? Bytes(c.Ram.begin() + from, c.Ram.begin() + long(from + n)) : c.Flash.Read(from, n);
    Flash.Write(base + to, b);
  };
  copy(0, 0, 44, false);      // header
  copy(44, 0x200, 240, true);  // current record (the corrector's system record)
  // This part and the corrections sit 18 bytes lower than in the corrector. They meet at 666 and
  // end at 736, where the edit ring starts.
  copy(418, 436, 248, false);  // passport
  copy(666, 684, 70, false);   // corrections
  const struct {
    Ring0701 ring;
    uint32_t at;
  } rings[] = {{Ring0701::Edit, 736}, {Ring0701::Event, 4236}, {Ring0701::Day, 9736}, {Ring0701::Hour, 38736}};
  // Whole rings are copied slot for slot, so a wrapped ring keeps its order. Each must fit before
  // the next offset: 3500 bytes for edits, 5500 for events and 29000 for days.
  for (const auto& r : rings) {
    const Ring0701Place p = c.Place(r.ring);
    copy(r.at, p.Start, size_t(p.Capacity) * p.Size, false);
  }
}

// Reads the corrector's fields as they are now, so any change of serial or address must come
// before this call.
SModuleInfoRAM ModuleInfoOf(const K470701CorrectorModel& c, uint32_t pFlash) {
  SModuleInfoRAM info{};
  info.TypeDevice = c.TypeDevice;
  info.VersionDevice = c.VersionDevice;
  info.IDDevice = c.IDDevice;
  info.SerialDevice = c.SerialDevice;
  info.ConditionDevice = c.ConditionDevice;
  info.pFlash = pFlash;
  info.NetAddress = c.NetAddress;
  return info;
}

SModuleInfoRAM ModuleInfoOf(const K47v4Archive& archive, uint32_t pFlash, uint8_t netAddress) {
  SModuleInfoRAM info{};
  const SDeviceInfo_K47v4xx& d = archive.deviceInfo[0];
  info.TypeDevice = d.TypeDevice;
  info.VersionDevice = d.VersionDevice;
  info.IDDevice = d.IDDevice;
  info.SerialDevice = d.SerialDevice;
  info.pFlash = pFlash;
  info.NetAddress = netAddress;
  return info;
}

}  // namespace sim

namespace sim {

namespace {

// Who an adapter or logger devsim runs is, and who the correctors it keeps
// are: no two of devsim's instruments share a serial and identifier (the
// programs register each under them, so a shared one would put two
// instruments into one folder), nor do they share one with devsim's own
// K47 V4 (23456&4711) and 07.01 (1234&117506049) correctors.
struct HeldIdentities {
  int high;                // the type code's high byte
  uint32_t serial, id;     // the adapter's or logger's own
  uint32_t k47v4Serial;    // its K47 V4 correctors: this serial and the next,
  uint32_t k47v4Id;        //   this identifier and the next
  uint32_t image0701Serial;  // its 07.01 correctors: this serial and on
};
// A held corrector adds its index to the base number, so 0x0E's K47 V4 serials are 34561 and
// 34562; new bases need that room. Zeros mark a kind the type does not hold.
constexpr HeldIdentities kHeld[] = {
    {0x0E, 14000, 14, 34561, 4721, 2341},
    {0x0C, 12000, 12, 45671, 4731, 0},
    {0x08, 8000, 8, 0, 0, 3451},
};

// The fallback to the first row is not reached from MakeK47v4ArchiveModel, which first admits just
// the three high bytes listed above.
const HeldIdentities& HeldBy(int high) {
  for (const HeldIdentities& h : kHeld)
    if (h.high == high) return h;
  return kHeld[0];
}

}  // namespace

// Returns null for a type that is neither 0x0B01 nor a module holder, so callers must check the
// result.
std::shared_ptr<InstrumentModel> MakeK47v4ArchiveModel(uint16_t type, uint8_t address, int days,
                                                       uint32_t now) {
  const int high = type >> 8;
  if (type == 0x0B01) return std::make_shared<K47v4CorrectorModel>(MakePlausibleArchive(now, days, 1), address);
  if (!HoldsModules(type)) return nullptr;
  const HeldIdentities& who = HeldBy(high);
  auto adapter = std::make_shared<K47AdapterModel>(type, address);
  adapter->SerialDevice = who.serial;
  adapter->IDDevice = who.id;
  auto image0701 = [&](uint32_t k, uint8_t netAddress) {
    auto corrector = MakeK470701ArchiveModel(netAddress, days, now);
    corrector->SerialDevice = who.image0701Serial + k;
    return corrector;
  };
  if (high == 0x08) {
    for (uint32_t k = 0; k < 2; ++k) {
      auto corrector = image0701(k, uint8_t(201 + k));
      // The images start at 0x10000 and 0x30000, for net addresses 201 and 202.
      adapter->AddModule0701(ModuleInfoOf(*corrector, 0x10000 + 0x20000 * k), *corrector);
    }
    return adapter;
  }
  K47v4Archive k47v4[2] = {MakePlausibleArchive(now, days, 1), MakePlausibleArchive(now, days, 2)};
  // Both modules' device information is renumbered, since the image stores both. This must precede
  // AddModule, which copies the archive and writes its image at once.
  for (uint32_t k = 0; k < 2; ++k)
    for (auto& info : k47v4[k].deviceInfo) {
      info.SerialDevice = who.k47v4Serial + k;
      info.IDDevice = who.k47v4Id + k;
    }
  adapter->AddModule(ModuleInfoOf(k47v4[0], 0x10000, 1), &k47v4[0]);
  adapter->AddModule(ModuleInfoOf(k47v4[1], 0x90000, 2), &k47v4[1]);
  // This type holds a 07.01 corrector as well, placed after the two K47 V4 images, which start
  // 0x80000 apart.
  if (high == 0x0E) {
    auto corrector = image0701(0, 201);
    adapter->AddModule0701(ModuleInfoOf(*corrector, 0x110000), *corrector);
  }
  return adapter;
}

}  // namespace sim
