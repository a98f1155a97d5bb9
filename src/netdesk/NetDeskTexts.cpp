#include "netdesk/NetDeskTexts.h"

#include "netdesk/NetDeskSettings.h"
#include "registry/LangText.h"

namespace netdesk {

std::string Tr(const TTextTriple& t) {
  // The settings' language is the desk's language index; the picker follows it.
  SetLangTextLanguage(Settings().Language);
  return LangText(t);
}

}  // namespace netdesk
