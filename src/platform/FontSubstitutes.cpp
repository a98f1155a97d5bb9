/*
 * Maps a Windows typeface name to an installed face: a code-page suffix is cut off, then the rest
 * is looked up without regard to case.
 */
#include "platform/FontSubstitutes.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {

std::string SubstituteFontFamily(const std::string& name) {
  std::string key = name;
  // Suffixes match by exact case and are tried once each in this order, so "Arial CE Cyr" loses
  // both but "Arial Cyr CE" only the last. A name that is nothing but a suffix is kept.
  for (const char* suffix : {" Cyr", " CE", " Baltic", " Greek", " Tur"}) {
    std::string s = suffix;
    if (key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0)
      key.resize(key.size() - s.size());
  }
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<const char*, const char*> kFaces[] = {
      {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"system", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"ms serif", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"lucida console", "DejaVu Sans Mono"},
      {"verdana", "DejaVu Sans"},
      {"tahoma", "DejaVu Sans"},
  };
  // An empty name takes the face of the first row, so that row also sets the default.
  if (lower.empty()) return kFaces[0].second;
  for (const auto& [from, to] : kFaces)
    if (lower == from) return to;
  // An unknown name returns without its suffix but in its own letter case.
  return key;
}

}  // namespace platform
