/*
 * Maps a method number to a module file and loads that file only if its length and byte sum both
 * match. The checks run from cheapest to dearest, and the first failure fills `problem` and
 * returns nothing. On success `problem` is not touched, so callers should test the returned
 * optional instead.
 */
#include "setupdesk/sequencer/CalculationModules.h"

#include <fstream>
#include <iterator>
#include <numeric>

#include "platform/Paths.h"
#include "setupdesk/exchange/DeviceVariables.h"

namespace setupdesk {

std::string CalculationModuleFile(int method) {
  switch (method) {
    case 0: return "RCDATA_NXF32.bin";
    case 1: return "RCDATA_GERGF32.bin";
    case 2: return "RCDATA_AGAF32.bin";
    default: return "";
  }
}

std::optional<std::vector<uint8_t>> LoadCalculationModule(const std::string& folder, int method,
                                                          std::string& problem) {
  const std::string name = CalculationModuleFile(method);
  if (name.empty()) {
    problem = "no module for method " + std::to_string(method);
    return std::nullopt;
  }
  const std::string path = platform::JoinPath(folder.empty() ? platform::ProgramFolder() : folder, name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = path + ": cannot be read";
    return std::nullopt;
  }
  // One byte more than a module tells a longer file from a good one.
  std::vector<uint8_t> bytes(kCalculationModuleSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  // Reading a file of the right size hits its end and sets the stream's fail state, so the byte
  // count decides. A longer file gives 6657 and is rejected below.
  bytes.resize(size_t(in.gcount()));
  if (bytes.size() != kCalculationModuleSize) {
    problem = path + ": not " + std::to_string(kCalculationModuleSize) + " bytes";
    return std::nullopt;
  }
  // The uint32_t start value makes the sum 32 bits wide; 6656 bytes of 255 give 1697280, so it
  // cannot wrap.
  const uint32_t sum = std::accumulate(bytes.begin(), bytes.end(), uint32_t(0));
  if (sum != MethodControlSum(method)) {
    problem = path + ": byte sum " + std::to_string(sum) + ", expected " + std::to_string(MethodControlSum(method));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace setupdesk
