#pragma once
// Names of the dynamic symbols a library file defines, as `nm -D
// --defined-only` lists them: what the library exports.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

inline std::set<std::string> DefinedExports(const std::string& nm, const std::string& path) {
  std::set<std::string> names;
  FILE* pipe = popen((nm + " -D --defined-only '" + path + "'").c_str(), "r");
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
