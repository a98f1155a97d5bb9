/*
 * Fills a corrector's data in memory, prints its report in a chosen language and lets a test
 * search the printed lines. The report input points at the fixture's own blocks, so a test changes
 * blocks or in and then calls Run, which returns the lines for Has, IndexOf and CountOf to search.
 * The per-module values are set for module 0; those of module 1 stay zero until a test sets them.
 */
#pragma once
// Block images of one two-module corrector for the report tests, the
// report run into a LinePane, and line look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "setupdesk/reports/ConfigReport.h"
#include "support/Scopes.h"

namespace reporttest {

using namespace setupdesk;
using namespace setupdesk::reports;

const std::string kSep = "        ----------------------------------------------";
const std::string k71(71, ' ');
const std::string k8(8, ' ');

// GoogleTest builds a new fixture for each test, so changes to the blocks or the input do not
// carry over.
struct Report : ::testing::Test {
  // Declared first, so it is in force before the other members are built and is undone after they
  // are destroyed.
  testsupport::DecimalSeparatorScope point{'.'};
  CorrectorImages blocks{};
  ConfigReportInput in;
  LinePane pane;

  Report() {
    in.blocks = &blocks;
    in.identity.SerialDevice = 4711;
    in.identity.IDDevice = 12;
    // Hundredths: 457 is printed as v.4.57.
    in.identity.VersionDevice = 457;
    in.enterprise = "Gasworks";
    in.address = "Main street 1";
    in.meterType = "G16";
    in.dn = "50";
    in.now = "05.03.2026 9:30:00";
    in.moduleRead = 0;
    auto& s = blocks.SetupRam;
    s.Cycle = 10;
    s.ContractHour = 9;
    s.ModuleCount = 2;
    s.KT1[0] = 1.0f;
    s.KT2[0] = 0.25f;
    s.KT3[0] = 0.125f;
    s.KP[0] = 0.998f;
    s.SummerSwitch = 0;
    s.WinterSwitch = 0xFFFFFFFFu;
    auto& su = s.Setup[0];
    su.AntiBounceDivisor = 3;
    su.PulsesPerM3 = 100.0f;
    su.M3PerPulse1000 = 10;
    su.Qmin = 2500;
    su.Qmax = 2500;
    su.PulseWaitTime = 600;
    auto& l = s.Limits[0];
    l.Method = 1;
    l.Pmin = 0.1f;
    l.Pmax = 1.2f;
    l.Tmin = 293.15f;
    l.Tmax = 313.15f;
    l.Ta = 293.15f;
    auto& c = blocks.CurrentRam;
    c.Clock = 86400 + 3661;
    c.WorkingTime = 3725;
    c.DisplayTime = 360000;
    auto& t = c.Totals[0];
    // Chosen with more decimals than the report shows: 1234.56 appears as 1234.6, so the rounding
    // is tested too.
    t.VolumeWorking = 1234.56;
    t.VolumeTotal = 1300.04;
    t.VolumeStandard = 2000.25;
    t.VolumeWorkingAlarm = 1.0;
    t.VolumeStandardAlarm = 2.0;
    t.WorkingFlow = 12500;
    t.OperatorEdits = 3;
    t.AdminEdits = 4;
    t.AlarmTime = 60;
    auto& st = c.State[0];
    st.Tw = 293.15f;
    st.Pw = 0.5f;
    st.Pn = 0.5f;
    st.Tn = 283.15f;
    st.Cf = 2.0f;
    st.K = 0.998765f;
    st.Xa = 1.5f;
    st.Xy = 0.25f;
    st.Ro = 0.68f;
    st.Pa = 0.101325f;  // 0.10132499784... as a float: 0.10132 MPa, 101.32 kPa rounded once
    in.supplier = "Ivanov";
    in.consumer = "Petrov";
    blocks.Passport.SerialSensorPressure = 777;
  }

  // Line by line, so a failure names the first line that differs.
  static void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // Stops at the shorter length to stay inside both vectors. The sizes are compared last, so a
    // differing line is reported before a mere difference in length.
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
      ASSERT_EQ(actual[i], expected[i]) << "line " << i;
    EXPECT_EQ(actual.size(), expected.size());
  }
  std::vector<std::string> Run(int language) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ViewMemo(pane, in, language).written);
    return pane.Lines();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Returns the first line that starts with the prefix, or npos when there is none.
  static size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
  }
  // Counts lines, not occurrences: a line that contains the part twice adds one.
  static size_t CountOf(const std::vector<std::string>& lines, const std::string& part) {
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

}  // namespace reporttest
