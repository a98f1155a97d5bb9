// The current-values file: its header and records on disk, appends that
// never create a file, a reader that lists whole records only, the viewer's
// line, and the channel state labels.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "setupdesk/collect/ChannelAlarms.h"
#include "setupdesk/collect/CurrentValuesFile.h"
#include "support/FaultShim.h"
#include "support/FileSizeLimit.h"
#include "support/Scopes.h"
#include "support/TempDir.h"
#include "support/Packed.h"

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
  EXPECT_EQ(testsupport::Copy(r.Time), 826027800u);
  EXPECT_EQ(testsupport::Copy(r.Vw), 1235.5);
  EXPECT_EQ(testsupport::Copy(r.VwQmin), 1241.25);
  EXPECT_EQ(testsupport::Copy(r.Vc), 15001.75);
  EXPECT_FLOAT_EQ(testsupport::Copy(r.Qw), 13.345f);
  EXPECT_FLOAT_EQ(testsupport::Copy(r.Qc), 13.345f * 3.41f);
  EXPECT_EQ(testsupport::Copy(r.Tn), 283.25f);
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
  if (reader.Open(path)) { EXPECT_FALSE(reader.Next(r)); }
  EXPECT_FALSE(reader.Open(dir.File("none.cnl")));
}

// What a kill or a full disk leaves, then a start of the collection, one
// poll and a read: the records stay at their places, the reader says when
// the file ended inside a record, and a damaged file is kept aside.
TEST(CurrentValuesFile, ACutFileIsMendedBeforeTheNextRecordAndReadToTheLastWholeOne) {
  const std::string header("\0\0\0\0\x64\0\0\0\x05\0\0\0", 12);
  auto record = [](uint32_t time) {
    SCurrentValuesRec rec = MakeCurrentValuesRec(TwoChannels(), 0);
    rec.Time = time;
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
  };
  struct Case {
    const char* name;
    std::string before;               // what the kill left
    std::vector<uint32_t> kept;       // records read before the append
    bool tailCutBefore;
    std::string aside;                // what lands beside the file
  };
  const std::vector<Case> cases = {
      {"whole", header + record(1) + record(2), {1, 2}, false, ""},
      {"torn tail", header + record(1) + record(2) + record(3).substr(0, 30), {1, 2}, true, ""},
      {"empty", "", {}, true, ""},
      {"cut header", header.substr(0, 5), {}, true, header.substr(0, 5)},
      // The reader skips the header unread; the start of a collection does not.
      {"foreign header", std::string(12, 'x') + record(1), {1}, false, std::string(12, 'x') + record(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string path = dir.File("poll.cnl");
    testsupport::WriteFileBytes(path, c.before);
    auto read = [&](bool* cut) {
      std::vector<uint32_t> times;
      CurrentValuesReader reader;
      EXPECT_TRUE(reader.Open(path));
      SCurrentValuesRec r;
      while (reader.Next(r)) times.push_back(r.Time);
      *cut = reader.TailCut();
      return times;
    };
    bool cut = false;
    EXPECT_EQ(read(&cut), c.kept);
    EXPECT_EQ(cut, c.tailCutBefore);
    ASSERT_TRUE(CreateCurrentValuesFile(path));
    EXPECT_EQ(AppendCurrentValuesRec(path, *reinterpret_cast<const SCurrentValuesRec*>(record(9).data())),
              AppendResult::kWritten);
    std::vector<uint32_t> expected = c.aside.empty() && !c.before.empty() ? c.kept : std::vector<uint32_t>{};
    expected.push_back(9);
    EXPECT_EQ(read(&cut), expected);
    EXPECT_FALSE(cut);
    std::string whole = header;
    for (uint32_t t : expected) whole += record(t);
    EXPECT_EQ(testsupport::ReadFileBytes(path), whole);
    const std::string damaged = DamagedCurrentValuesPath(path);
    if (c.aside.empty()) {
      EXPECT_EQ(damaged, path + ".damaged");
    } else {
      EXPECT_EQ(testsupport::ReadFileBytes(path + ".damaged"), c.aside);
      EXPECT_EQ(damaged, path + ".damaged2");
    }
  }
}

// A collection file that cannot be read is no damaged one: the start of a
// collection refuses it with why and leaves it where it is, and the reader
// says why it could not open it.
TEST(CurrentValuesFile, AFileThatCannotBeReadIsRefusedNotPutAside) {
  for (const auto& [op, error] : {std::pair{"open", EACCES}, std::pair{"read", EIO}}) {
    SCOPED_TRACE(op);
    testsupport::TempDir dir;
    const std::string path = dir.File("poll.cnl");
    ASSERT_TRUE(CreateCurrentValuesFile(path));
    ASSERT_EQ(AppendCurrentValuesRec(path, MakeCurrentValuesRec(TwoChannels(), 1)), AppendResult::kWritten);
    const std::string before = testsupport::ReadFileBytes(path);
    int why = 0;
    {
      faultshim::TArmed failing(op, 1, error, "poll.cnl", true);
      EXPECT_FALSE(CreateCurrentValuesFile(path, &why));
    }
    EXPECT_EQ(why, error);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    if (std::string(op) == "open") {
      CurrentValuesReader reader;
      faultshim::TArmed failing(op, 1, error, "poll.cnl", true);
      EXPECT_FALSE(reader.Open(path, &why));
      EXPECT_EQ(why, error);
    }
  }
}

// A record the disk does not take whole leaves no torn tail: the next
// append after room is found goes right after the last whole record.
TEST(CurrentValuesFile, ARecordCutByAFullDiskIsTakenBackOut) {
  testsupport::TempDir dir;
  const std::string path = dir.File("poll.cnl");
  ASSERT_TRUE(CreateCurrentValuesFile(path));
  SCurrentValuesRec rec = MakeCurrentValuesRec(TwoChannels(), 1);
  ASSERT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kWritten);
  {
    testsupport::FileSizeLimit full(12 + 76 + 40);
    EXPECT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kFailed);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12u + 76);
  ASSERT_EQ(AppendCurrentValuesRec(path, rec), AppendResult::kWritten);
  EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 12u + 2 * 76);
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
