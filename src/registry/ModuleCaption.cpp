/*
 * Builds a caption from serial number, localized type word and kind, stopping after the number
 * when the kind is neither 0 nor 1.
 */
#include "registry/ModuleCaption.h"

#include "registry/LangText.h"

namespace registry {

std::string ModuleCaption(std::uint32_t serial, int moduleType, TModuleKindStyle style) {
  static const char* const kTypeWord[3] = {" type ", " исп. ", " викон. "};
  std::string caption = "№" + std::to_string(serial);
  if (moduleType != 0 && moduleType != 1) return caption;
  // Kind 1 gives "T" in Letter style and "1" in Number style.
  const std::string kind = style == TModuleKindStyle::Letter ? (moduleType == 0 ? "P" : "T")
                                                             : std::to_string(moduleType);
  return caption + " " + LangText(kTypeWord) + " " + kind;
}

}  // namespace registry
