#pragma once
// The caption of a module's windows (the 0B01 viewer, its chart): "№",
// the device's serial number and, once the module's kind is known, the
// type word of the current language (LangText) and the kind. A module whose
// kind is not yet known (255, before its first update) shows no type word:
// the caption never ends in a bare "исп." or "исп. 255".
#include <cstdint>
#include <string>

namespace registry {

enum class TModuleKindStyle { Letter, Number };

// Letter: "P" for kind 0, "T" for kind 1; Number: the kind in decimal.
std::string ModuleCaption(std::uint32_t serial, int moduleType, TModuleKindStyle style);

}  // namespace registry
