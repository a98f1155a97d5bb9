// The real devfeed libraries export their entry points and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "devfeed/UpdateFixture.h"
#include "registry/LibraryContracts.h"
#include "support/DefinedExports.h"

namespace {

// Compares the symbols each selected library file defines with its names in the contract table, as
// sets, so a missing or an extra export fails alike.
TEST(DevfeedLibraries, ExportExactlyTheirEntryPoints) {
  for (const TLibraryExports& lib : kLibraryExports) {
    const std::string name = lib.Library;
    // rfind from position 0 matches only a prefix.
    if (name.rfind("devfeed", 0) != 0 && name != "arcpull_0801") continue;
    SCOPED_TRACE(name);
    std::set<std::string> expected;
    // A std::string cannot be built from null.
    for (const char* entry : lib.Names)
      if (entry) expected.insert(entry);
    EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, LibraryPath(devfeedtest::LibFolder(), name)), expected);
  }
}

}  // namespace
