#pragma once
// The calculation modules the configurator uploads into a corrector when its
// method changes: device code, one file per method, kept in a folder beside
// the program (a setting can move it). A file is used only when it has the
// module's size and the byte sum the corrector is told to expect; nothing
// else is ever sent in its place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setupdesk {

constexpr size_t kCalculationModuleSize = 6656;

// The file of method `method` (0 NX19, 1 GERG-91, 2 AGA8-92DC); "" for others.
std::string CalculationModuleFile(int method);

// The module of `method` from `folder` (the program's folder when empty), or
// nothing with `problem` saying why (missing, unreadable, wrong size, wrong sum).
std::optional<std::vector<uint8_t>> LoadCalculationModule(const std::string& folder, int method,
                                                          std::string& problem);

}  // namespace setupdesk
