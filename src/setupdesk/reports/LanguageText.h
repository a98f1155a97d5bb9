#pragma once
// The text of one of the three report languages.
namespace setupdesk::reports {

// English for 0, Russian for 1, Ukrainian for 2; nullptr for any other.
inline const char* LanguageText(int language, const char* en, const char* ru, const char* ua) {
  switch (language) {
    case 0: return en;
    case 1: return ru;
    case 2: return ua;
    default: return nullptr;
  }
}

}  // namespace setupdesk::reports
