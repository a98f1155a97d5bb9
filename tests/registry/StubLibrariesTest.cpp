/*
 * Checks the stub libraries against the contract they stand in for: the names they export, the
 * file names derived from a type code, and how a scripted stub answers. StubAnswers loads a stub,
 * takes an entry point and calls it through its contract type. stubs::Script sets the steps
 * beforehand, a ResultSink collects the codes that reach the caller, and stubs::Calls returns the
 * arguments received.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "platform/LibraryLoader.h"
#include "registry/LibraryContracts.h"
#include "registry/StubFixture.h"
#include "support/DefinedExports.h"

namespace {

std::set<std::string> DefinedExports(const std::string& path) {
  return testsupport::DefinedExports(SUITE_NM, path);
}

TEST(StubLibraries, ExportExactlyTheContractNames) {
  for (const TLibraryExports& lib : kLibraryExports) {
    // Libraries that are built no longer have a stand-in.
    const std::string name = lib.Library;
    if (name == "basebrowse0B01" || name == "packer" || name == "curveplot" ||
        name == "sheetout0B01" || name == "groupsheet0B01" || name == "devfeed0C00" ||
        name == "arcpull_0801")
      continue;
    SCOPED_TRACE(lib.Library);
    // Sets are compared whole, so an extra export fails as well as a missing one.
    std::set<std::string> expected;
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    EXPECT_EQ(DefinedExports(LibraryPath(SUITE_STUB_LIB_DIR, lib.Library)), expected);
  }
}

TEST(LibraryNames, FollowTheTypeCode) {
  // The devfeed name zeroes the low byte of the type, 0x0E07 giving 0E00, while arcpull keeps all
  // four digits.
  EXPECT_EQ(DevfeedLibraryName(0x0B01), "devfeed0B00");
  EXPECT_EQ(DevfeedLibraryName(0x0E07), "devfeed0E00");
  EXPECT_EQ(ArcpullLibraryName(0x0701), "arcpull_0701");
  EXPECT_EQ(ArcpullLibraryName(0x0801), "arcpull_0801");
  EXPECT_EQ(BasebrowseLibraryName(0x0B01), "basebrowse0B01");
  EXPECT_EQ(SheetoutLibraryName(0x0B05), "sheetout0B01");
  EXPECT_EQ(LibraryPath("/lib", GroupsheetLibraryName()), "/lib/groupsheet0B01.so");
  EXPECT_EQ(LibraryPath("/lib/", PackerLibraryName()), "/lib/packer.so");
}

class StubAnswers : public StubTest {
 protected:
  // The cast is unchecked, so Proc must be the contract's type for that name. The library is not
  // unloaded here, which keeps the returned pointer usable.
  template <class Proc>
  Proc Entry(const char* library, const char* name) {
    platform::TLibHandle h = platform::LoadLibrary(LibraryPath(StubFolder(), library));
    return reinterpret_cast<Proc>(platform::GetProcAddress(h, name));
  }
};

TEST_F(StubAnswers, ScriptedStepsRunInOrderAtOnceOrLate) {
  auto info = Entry<TGetDeviceInfoProc>("devfeed0B00", entry::GetDeviceInfo);
  ASSERT_NE(info, nullptr);
  TDeviceInfoRequest request;
  request.BaseFolder = "/db";
  request.EntryCount = 2;
  request.ThroughAdapter = 1;
  struct Case { const char* steps; std::vector<int> atOnce, done, second; } cases[] = {
      {"done 0, done 0, done 10 late", {0, 0}, {0, 0, 10}, {}},
      {"done 0, done 0", {0, 0}, {0, 0}, {}},
      {"never", {}, {}, {}},
      {"error 1 late", {}, {}, {1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    stubs::Script("devfeed0B00", entry::GetDeviceInfo, k.steps);
    // Both sinks must outlive RunPosted, because a late answer writes through the pointer held in
    // the pair.
    ResultSink done, second;
    info(&request, done.Pair(), second.Pair());
    // Compared before events are processed, so a late code must not be there yet.
    EXPECT_EQ(done.codes, k.atOnce);
    RunPosted();
    EXPECT_EQ(done.codes, k.done);
    EXPECT_EQ(second.codes, k.second);
  }
  const auto calls = stubs::Calls("devfeed0B00");
  // One call for each case: a stub scripted to never answer still records its call.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].rfind("_GetDeviceInfo request=" + stubs::PointerText(&request) +
                               " base=/db entries=2 through=1",
                           0),
            0u)
      << calls[0];
}

TEST_F(StubAnswers, RecordTheRecordsTheyAreHanded) {
  auto view = Entry<TViewArhiveProc>("arcpull_0701", entry::ViewArhive);
  ASSERT_NE(view, nullptr);
  int status = 0;
  view("/db/K47 №7", nullptr, reinterpret_cast<TLabel*>(&status));
  const std::string call = stubs::Calls("arcpull_0701").at(0);
  EXPECT_EQ(call, "_ViewArhive folder=/db/K47 №7 catalogue=0 status=" +
                      stubs::PointerText(&status));
}

}  // namespace
