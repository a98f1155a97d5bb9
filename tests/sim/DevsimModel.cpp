/*
 * Picks one of three model builders from the type, the archive days and the gateway flag, settles
 * the default address on the way and puts a requested firmware version over the model's own at the
 * end.
 */
#include "sim/DevsimModel.h"

#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"

namespace sim {

namespace {
constexpr int kGatewayAddress = 7;  // the gateway's instrument keeps the old default
constexpr int kAdapterAddress = 203;
constexpr int kDefaultArchiveDays = 2;
}  // namespace

std::shared_ptr<InstrumentModel> MakeDevsimModel(const DevsimOptions& o, std::string* why) {
  uint8_t address = o.address;
  // The desk's new-connection dialog asks 201 first; the gateway keeps 7.
  if (!o.addressGiven && o.gateway) address = kGatewayAddress;
  std::shared_ptr<InstrumentModel> model;
  if (o.archiveDays > 0 && o.type == 0x0701) {
    // Applies behind the gateway too, replacing the 7 set above.
    if (!o.addressGiven) address = 201;
    model = MakeK470701ArchiveModel(address, o.archiveDays, o.now);
  } else if (o.archiveDays > 0 || (o.gateway && o.type == 0x0B01) || HoldsModules(o.type)) {
    if (!o.addressGiven && o.type != 0x0B01) address = kAdapterAddress;
    model = MakeK47v4ArchiveModel(o.type, address, o.archiveDays > 0 ? o.archiveDays : kDefaultArchiveDays, o.now);
    if (!model && why)
      *why = "--archive runs a K47 V4 corrector (0B01) or an adapter or logger (0Cxx, 0Exx, 08xx)";
  } else {
    model = MakeModel(o.type, address);
  }
  // Zero is a version like any other; only a negative number keeps the model's own.
  if (model && o.version >= 0) model->VersionDevice = static_cast<uint16_t>(o.version);
  return model;
}

}  // namespace sim
