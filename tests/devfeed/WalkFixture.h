#pragma once
// An adapter or logger model on a pseudo-terminal, the dialog's components
// on a link to it, a database folder, and readers of what the adapter and
// logger libraries write: registry keys, 0B01 and 07.01 table rows, and the
// requests that went out on the wire.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "devfeed/UpdateFixture.h"
#include "fixtures/Tables0701.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/NewDevCom.h"
#include "registry/Langvige.h"
#include "sim/K47v4Models.h"
#include "sim/K470701Model.h"
#include "sim/PtyDevice.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace devfeedtest {

using fixtures::Row0701;
using fixtures::Rows0701;

class WalkFixture : public ::testing::Test {
 protected:
  WalkFixture();
  ~WalkFixture() override;

  void Connect(std::shared_ptr<sim::K47AdapterModel> adapter);
  // The request the logger-connection dialog hands a devfeed library.
  void FillRequest(int entries);
  // Runs a library's _GetDeviceInfo and waits for a callback.
  bool RunWalk(const char* library, int timeoutMs = 60000);
  // Runs arcpull_0801's _ReadArhive and waits until the port is no longer busy.
  bool RunLoggerRead(int timeoutMs = 60000);
  // The same on the test's clock, the simulator's late answers going by it
  // too: the clock moves on only once the line has settled (timeoutMs of
  // real time at most).
  bool RunLoggerReadOn(linktest::DrivenClock& clock, int timeoutMs = 15000);
  // Starts arcpull_0801's _ReadArhive and returns at once.
  void StartLoggerRead();
  // Counts the repetitions `link` reports from now on (its handler, set by
  // the library that drives it, still runs).
  void CountRepetitions(TZerEdeQZ& link);
  // Parameters of the requests of command `code` that went out, in order,
  // each asked once: a copy that follows its request on the wire is left
  // out while the links have reported as many repetitions (a time-out on a
  // loaded machine resends, as it should). Without a repetition every copy
  // stays, so a request asked twice by the code under test still shows.
  std::vector<sim::Bytes> Requests(uint8_t code) const;
  // The requests of `code` that went out, against `expected`: their
  // parameters in the order the code under test asks them, as often as it
  // asks each. A line that asked nothing again (no request sent again
  // right behind itself, no repetition reported) carries exactly those. One
  // that did may carry more asks of the step in hand, never another step:
  // the protocol resends after a time-out or asks again from a rewind
  // point, and after a repetition the walk's or logger read's recheck asks
  // the entry it is reading once more before it keeps an answer, also on
  // the walk's own image link, whose repetitions no test can count. There
  // the steps are `expected`'s, in order, each asked at least as often.
  ::testing::AssertionResult AskedInTurn(uint8_t code, const std::vector<sim::Bytes>& expected) const;
  std::string Folder(const std::string& name) const;

  testsupport::ScaledTime scale{0.2};
  testsupport::TempDir base;
  TNewDevCom link;
  TZerEdeQZ_LK47V4 adapterLink;
  TZerEdeQZ_LK47_08_01 loggerLink;
  TLangvige catalogue;
  std::shared_ptr<sim::K47AdapterModel> model;
  std::unique_ptr<sim::PtyDevice> pty;
  TDeviceInfoRequest request;
  QLabel status;
  Callbacks callbacks;
  // Repetitions reported on the line since Connect (see CountRepetitions).
  int repetitions = 0;
};

// A 07.01 corrector with made-up rings: hour `hours`, day `days` counters,
// edit 4, event 9.
std::shared_ptr<sim::K470701CorrectorModel> Corrector0701(uint32_t serial, uint32_t hourCounter,
                                                          uint32_t dayCounter);

}  // namespace devfeedtest
