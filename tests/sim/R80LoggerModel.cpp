/*
 * Places module images in the simulated flash and tells a reader where they are: the info answer
 * gives an image's address, the offsets in its 128-byte head lead to the blocks, and all other
 * commands go to the meter model.
 */
#include "sim/R80LoggerModel.h"

namespace sim {

namespace {

// Bytes kept at each pointer-block offset (device structure, flag bytes,
// all sums, last measurement, two unused, counters, device flags, module
// sums, stop times).
constexpr size_t kBlockBytes[10] = {402, 16, 560, 152, 0, 0, 12, 24, 248, 16};

}  // namespace

R80LoggerModel::R80LoggerModel(uint16_t typeDevice, uint8_t netAddress) : R80MeterModel(typeDevice, netAddress) {}

void R80LoggerModel::AddModule(const Module& module) {
  Modules.push_back(module);
  ModuleCount = int8_t(Modules.size());
  Bytes head(128);
  for (size_t i = 0; i < 108; ++i) head[i] = PatternByte(uint32_t(module.pFlash + i));
  for (int k = 0; k < 10; ++k) {
    head[108 + 2 * k] = module.Offsets[k] & 0xFF;
    head[109 + 2 * k] = module.Offsets[k] >> 8;
    FillFlashPattern(module.pFlash + module.Offsets[k], kBlockBytes[k]);
  }
  // Written after the blocks, so that a block whose offset falls inside the head cannot destroy
  // the offsets.
  Flash.Write(module.pFlash, head);
}

Bytes R80LoggerModel::ModuleInfo(size_t index) const {
  Bytes d;
  // An unknown index still gets a full-length entry, all zeros.
  if (index >= Modules.size()) return Bytes(20, 0);
  const Module& m = Modules[index];
  auto put = [&d](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d.push_back(uint8_t(v >> (8 * i)));
  };
  put(m.TypeDevice, 2);
  put(m.VersionDevice, 2);
  put(m.IDDevice, 4);
  put(m.SerialDevice, 4);
  put(m.ConditionDevice, 2);
  put(m.pFlash, 4);
  put(m.ReadNotDone, 1);
  put(m.NetAddress, 1);
  return d;
}

std::optional<Reply> R80LoggerModel::Handle(const Request& request) {
  switch (request.code) {
    case 0x80:
      return Reply::Data(Bytes{uint8_t(ModuleCount)});
    // Shadows the meter's capture command, so the signal FIFO stays empty here.
    case 0x81:
      return Reply::Data(ModuleInfo(request.U8(0)));
    default:
      return R80MeterModel::Handle(request);
  }
}

}  // namespace sim
