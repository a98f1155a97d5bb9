// The current-values file: its header and records on disk, appends that
// never create a file, a reader that lists whole records only, the viewer's
// line, and the channel state labels.
#include <gtest/gtest.h>

#include <cstring>

#include "setupdesk/collect/ChannelAlarms.h"
#include "setupdesk/collect/CurrentValuesFile.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using namespace setupdesk;

SCurrentRAM_K47 TwoChannels() {
  SCurrentRAM_K47 ram{};
  ram.Clock = 826027800;  // 05/03/26 12:10:00
  for (int c = 0; c < 2; ++c) {
    SModuleTotals_K47& t = ram.Totals[c];
    t.VolumeWorking = 1234.5 + c;
    t.VolumeTotal = 1240.25 + c;
    t.VolumeStandard = 15000.75 + c;
    t.VolumeWorkingAlarm = 1.5;
    t.VolumeStandardAlarm = 20.5;
    t.WorkingFlow = 12345 + 1000 * uint32_t(c);
    SModuleState_K47& s = ram.State[c];
    s.Tw = 283.15f, s.Tn = 283.25f, s.Pw = 0.35f, s.Pn = 0.3512f, s.Cf = 3.41f, s.K = 0.99321f;
  }
  return ram;
}

TEST(CurrentValuesFile, RecordTakesTheChannelAndItsFlows) {
  const SCurrentRAM_K47 ram = TwoChannels();
  const SCurrentValuesRec r = MakeCurrentValuesRec(ram, 1);
  EXPECT_EQ(r.Time, 826027800u);
  EXPECT_EQ(r.Vw, 1235.5);
  EXPECT_EQ(r.VwQmin, 1241.25);
  EXPECT_EQ(r.Vc, 15001.75);
  EXPECT_FLOAT_EQ(r.Qw, 13.345f);
  EXPECT_FLOAT_EQ(r.Qc, 13.345f * 3.41f);
  EXPECT_EQ(r.Tn, 283.25f);
}

TEST(CurrentValuesFile, GrowsByOneRecordPerAppendAndIsNeverCreatedByIt) {
  testsupport::TempDir dir;
  const std::string path = dir.File("poll.cnl");
  const SCurrentValuesRec rec = MakeCurrentValuesRec(TwoChannels(), 0);
  EXPECT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kMissing);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "");
  ASSERT_TRUE(CreateCurrentValuesFile(path));
  std::string bytes = testsupport::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes, std::string("\0\0\0\0\x64\0\0\0\x05\0\0\0", 12));
  for (size_t polls = 1; polls <= 3; ++polls) {
    EXPECT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kWritten);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12 + 76 * polls);
  }
  // A file that exists is kept as it is.
  ASSERT_TRUE(CreateCurrentValuesFile(path));
  bytes = testsupport::ReadFileBytes(path);
  EXPECT_EQ(bytes.size(), 12u + 3 * 76);
  EXPECT_EQ(std::memcmp(bytes.data() + 12, &rec, 76), 0);
  // A folder where the file should be takes nothing.
  EXPECT_EQ(AppendCurrentValuesRec(dir.Path(), rec), AppendResult::kMissing);
  EXPECT_EQ(AppendCurrentValuesRec("", rec), AppendResult::kMissing);
}

TEST(CurrentValuesFile, ReaderListsWholeRecordsOnly) {
  testsupport::TempDir dir;
  const std::string path = dir.File("poll.cnl");
  ASSERT_TRUE(CreateCurrentValuesFile(path));
  SCurrentValuesRec rec = MakeCurrentValuesRec(TwoChannels(), 0);
  for (uint32_t i = 1; i <= 3; ++i) {
    rec.Time = i;
    ASSERT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kWritten);
  }
  testsupport::WriteFileBytes(path, testsupport::ReadFileBytes(path) + std::string(40, 'x'));  // a partial record
  for (int pass = 0; pass < 2; ++pass) {  // the same file twice in a row
    CurrentValuesReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<uint32_t> times;
    SCurrentValuesRec r;
    while (reader.Next(r)) times.push_back(r.Time);
    EXPECT_EQ(times, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(reader.IsOpen());
  }
  testsupport::WriteFileBytes(path, std::string(7, '\0'));  // shorter than its header
  CurrentValuesReader reader;
  SCurrentValuesRec r;
  if (reader.Open(path)) EXPECT_FALSE(reader.Next(r));
  EXPECT_FALSE(reader.Open(dir.File("none.cnl")));
}

TEST(CurrentValuesFile, ViewerLine) {
  for (char mark : {',', '.'}) {
    testsupport::DecimalSeparatorScope scope(mark);
    std::string expected =
        "      05/03/26 12:10:00;[3];Vw= 1234,5;Vw+V(Qmin)= 1240,3;Vc= 15000,8;Aw= 1,5;Ac= 20,5;Qw= 12,345;"
        "Qc= 42,096;Pn= 0,35120 МПа;Tn= 283,250 К ;Pw= 0,35000 МПа;Tw= 283,150 К;Cf= 3,410000;K= 0,993210";
    for (char& c : expected)
      if (c == ',') c = mark;
    EXPECT_EQ(CurrentValuesLine(MakeCurrentValuesRec(TwoChannels(), 0), 3), expected);
  }
  SCurrentValuesRec none{};
  EXPECT_EQ(CurrentValuesLine(none, 1).substr(0, 29), "      --/--/-- --:--:--;[1];V");
}

TEST(ChannelAlarms, LastSetBitWinsAndLimitsColour) {
  struct Case {
    uint8_t a, b;
    int language;
    const char* pressure;
    bool pressureAlarm;
    const char* temperature;
    bool temperatureAlarm;
    const char* flow;
    bool flowAlarm;
  } cases[] = {
      {0, 0, 0, "no error", false, "no error", false, "no error", false},
      {0x44, 0, 0, "above Max set limit ", true, "no error", false, "no error", false},
      {0x01, 0, 1, "Авария датчика", false, "аварии нет", false, "аварии нет", false},
      {0x02, 0x04, 2, "помилки немає", false, "Авария датчика ", false, "більше вст. Qmax", true},
      {0x32, 0x03, 0, "no error", false, "above Max limit method", true, "no error", false},
      {0x80, 0x80, 1, "выше Max предела  метода расчета", true, "аварии нет", false, "аварии нет", false},
      {0xFF, 0xFF, 3, "", true, "", true, "", true},
  };
  for (const Case& c : cases) {
    SModuleTotals_K47 t{};
    t.AlarmBitsA = c.a;
    t.AlarmBitsB = c.b;
    const ChannelAlarms s = ChannelAlarmStates(t, c.language);
    EXPECT_EQ(s.pressure.text, c.pressure) << int(c.a);
    EXPECT_EQ(s.pressure.alarm, c.pressureAlarm) << int(c.a);
    EXPECT_EQ(s.temperature.text, c.temperature) << int(c.a);
    EXPECT_EQ(s.temperature.alarm, c.temperatureAlarm) << int(c.a);
    EXPECT_EQ(s.flow.text, c.flow) << int(c.b);
    EXPECT_EQ(s.flow.alarm, c.flowAlarm) << int(c.b);
  }
}

}  // namespace
