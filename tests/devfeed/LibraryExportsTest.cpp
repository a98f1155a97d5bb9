// The real devfeed libraries export their entry points and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "devfeed/UpdateFixture.h"
#include "registry/LibraryContracts.h"

namespace {

std::set<std::string> DefinedExports(const std::string& path) {
  std::set<std::string> names;
  FILE* pipe = popen((std::string(SUITE_NM) + " -D --defined-only '" + path + "'").c_str(), "r");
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

TEST(DevfeedLibraries, ExportExactlyTheirEntryPoints) {
  for (const TLibraryExports& lib : kLibraryExports) {
    const std::string name = lib.Library;
    if (name != "devfeed0B00" && name != "devfeed0B01") continue;
    SCOPED_TRACE(name);
    std::set<std::string> expected;
    for (const char* entry : lib.Names)
      if (entry) expected.insert(entry);
    EXPECT_EQ(DefinedExports(LibraryPath(devfeedtest::BinFolder(), name)), expected);
  }
}

}  // namespace
