#pragma once
// A message of the configurator in its three languages.

namespace setupdesk {

// Three texts of one message: English, Russian, Ukrainian.
struct Text3 {
  const char* en;
  const char* ru;
  const char* ua;
  // The text of `language` (0 English, 1 Russian, 2 Ukrainian); null for others.
  const char* In(int language) const { return language == 0 ? en : language == 1 ? ru : language == 2 ? ua : nullptr; }
};

}  // namespace setupdesk
