#include "netdesk/NetDeskTexts.h"

#include "netdesk/NetDeskSettings.h"

namespace netdesk {

std::string Tr(const TTextTriple& t) {
  int lang = Settings().Language;
  if (lang < 0 || lang > 2) lang = 1;
  return t[lang];
}

}  // namespace netdesk
