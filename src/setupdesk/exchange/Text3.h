#pragma once
// One message of the configurator in its three languages.
#include <cstdint>

namespace setupdesk {

// Three texts of one message: English, Russian, Ukrainian.
struct Text3 {
  const char* en;
  const char* ru;
  const char* ua;
};

// The text of `language` (0 English, 1 Russian, 2 Ukrainian); nullptr for
// any other language, which shows no text.
inline const char* Pick(const Text3& text, uint16_t language) {
  return language == 0 ? text.en : language == 1 ? text.ru : language == 2 ? text.ua : nullptr;
}

// The text of `language`, the Russian for a language the window has no
// texts of (the form's own language).
inline const char* InLanguage(const Text3& text, uint16_t language) {
  const char* chosen = Pick(text, language);
  return chosen ? chosen : text.ru;
}

}  // namespace setupdesk
