#include "registry/LangText.h"

#include <algorithm>

namespace {
// One per program or library: this unit is linked into each of them with
// hidden visibility, so the libraries never share it.
int gLangTextLanguage = 0;
}  // namespace

const char* LangText(const char* const table[3]) {
  if (!table) return "";
  const char* text = table[std::clamp(gLangTextLanguage, 0, 2)];
  return text ? text : "";
}

void SetLangTextLanguage(int language) { gLangTextLanguage = language; }
int LangTextLanguage() { return gLangTextLanguage; }
