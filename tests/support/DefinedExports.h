#pragma once
// Names of the dynamic symbols a library file defines for others to bind
// (global, weak or unique), as `nm -D --defined-only --extern-only` lists
// them: what the library exports. A local symbol may stand in the dynamic
// table too, where the linker kept one that a relocation names after the
// version script made it local (the standard library's type information in
// a sanitizer build); no other object can bind it, so it is no export.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

inline std::set<std::string> DefinedExports(const std::string& nm, const std::string& path) {
  std::set<std::string> names;
  FILE* pipe = popen((nm + " -D --defined-only --extern-only '" + path + "'").c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream words(line);
    std::string address, type, name;
    if (words >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  return names;
}

}  // namespace testsupport
