#pragma once
// The instrument devsim runs for its options: what a person trying the
// programs by hand gets, built here so tests can walk the same model.
#include <cstdint>
#include <memory>
#include <string>

#include "sim/InstrumentModel.h"

namespace sim {

struct DevsimOptions {
  uint16_t type = 0x0B01;
  uint8_t address = 201;
  bool addressGiven = false;
  int archiveDays = 0;   // 0: none asked for
  bool gateway = false;  // served through the TCP gateway
  int version = -1;      // firmware x100 to answer; negative: the model's own
  uint32_t now = 0;      // seconds since 2000-01-01, the end of made-up archives
};

// The model, or null with `why` set. A K47 V4 corrector (0B01) with
// archives or behind the gateway, a 07.01 corrector (0701) with archives,
// and every adapter or logger (0Cxx, 0Exx, 08xx; address 203 unless given)
// hold made-up archives (two days unless asked for more): an adapter or
// logger without the correctors it keeps could not be walked. Adapters and
// loggers answer a firmware the programs read the modules of; `version`
// makes any instrument answer another (111: a logger the desk refuses).
std::shared_ptr<InstrumentModel> MakeDevsimModel(const DevsimOptions& options, std::string* why);

}  // namespace sim
