// The K47 V4 protocol variants against simulated correctors and adapters on
// a pseudo-terminal: every log and the current data of both modules, read
// directly and through an adapter, equal what the simulator holds.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "link/k47/K47v4CurrentDataPlan.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

using sim::Fault;
using sim::LogEntry;

template <class Record>
void ExpectRecords(const std::vector<Record>& want, const std::vector<Record>& got) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::memcmp(&want[i], &got[i], sizeof(Record)), 0) << "record " << i;
}

template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A read request on the wire: code, address, count.
struct Asked {
  uint8_t code;
  uint32_t address;
  uint8_t count;
  bool operator==(const Asked&) const = default;
};

std::vector<Asked> AskedReads(sim::FrameSlave& slave) {
  std::vector<Asked> out;
  for (const auto& f : slave.Frames(LogEntry::kFromMaster)) {
    if (f.size() < 3) continue;
    const uint8_t code = f[2];
    if (code == 0x10)
      out.push_back({code, uint32_t(f[3] | f[4] << 8), f[5]});
    else if (code == 0x31)
      out.push_back({code, uint32_t(f[3] | f[4] << 8 | f[5] << 16 | uint32_t(f[6]) << 24), f[7]});
  }
  return out;
}

// Runs the protocol over a pty to one simulated instrument.
template <class Protocol>
struct OverPty {
  linktest::ScaledTime scale{1.0};
  std::unique_ptr<sim::PtyDevice> device;
  TNewDevCom link;
  Protocol proto;
  int repetitions = 0;

  explicit OverPty(std::shared_ptr<sim::InstrumentModel> model) {
    const uint8_t address = model->NetAddress;
    device = std::make_unique<sim::PtyDevice>(std::move(model));
    link.SetCommNet(device->Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    // A second (scaled) before a resend: a loaded machine never makes a clean
    // read look like a lost answer.
    proto.SetTimeOut(5000);
    // A few milliseconds between an answer and the next request, as a real
    // line has them.
    proto.SetTimePackage(5);
    proto.NullByteEnabled = false;
    proto.SetSlaveNetAddress(address);
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 60) proto.BreakTransmit();  // never hang a test
    };
    EXPECT_TRUE(proto.Initialization());
    link.SetOpen(true);
    EXPECT_TRUE(link.GetOpen());
  }
  sim::FrameSlave& Slave() { return device->Slave(); }

  // Runs `start`, then waits until `*flag` is set by the completion event.
  template <class Start>
  bool Run(bool& flag, Start start) {
    flag = false;
    start();
    return linktest::WaitUntil([&] { return flag; }, 20000);
  }
};

// Collects the completion of one log read.
template <class Record>
struct LogResult {
  bool done = false;
  int events = 0;
  std::vector<Record> records;
  TK47LogEvent<Record> Handler() {
    return [this](int n, Record* first) {
      ++events;
      records.assign(first, first + n);
      done = true;
    };
  }
};

// ---------------------------------------------------------------------------
// Direct reads of a corrector.

struct CorrectorOverPty : ::testing::Test {
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  OverPty<TZerEdeQZ_K47V4> line{model};
  TZerEdeQZ_K47V4& proto = line.proto;
  std::vector<std::string> callerAnswers;

  CorrectorOverPty() {
    proto.OnReceiveExecuted = [this](int16_t, char*) { callerAnswers.push_back("caller"); };
  }

  bool ReadPointers() {
    bool done = false;
    proto.OnReadLOGinFlash = [&](SLOGinFlash_K47v4xx*) { done = true; };
    return line.Run(done, [&] { proto.GedK47LOGinFlash(); });
  }

  template <class Record, class Start>
  LogResult<Record> ReadLog(TK47LogEvent<Record>& event, Start start) {
    LogResult<Record> r;
    event = r.Handler();
    line.Run(r.done, start);
    event = nullptr;
    return r;
  }

  SCurrentData ReadCurrent(int module) {
    bool done = false;
    SCurrentData got{};
    proto.OnCurrentData = [&](SCurrentData* cd) {
      got = *cd;
      done = true;
    };
    EXPECT_TRUE(line.Run(done, [&] { proto.GetCurrentLog(module); }));
    return got;
  }
};

TEST_F(CorrectorOverPty, ReadsAllSixLogsAndTheCurrentDataOfBothModules) {
  QLabel status;
  proto.StatusControl = &status;
  ASSERT_TRUE(ReadPointers());
  EXPECT_TRUE(SameBytes(proto.LOGinFlash, sim::PointerBlock(archive, model->Places())));

  bool done = false;
  proto.OnReadInfo1 = [&](SF149_K47v4xx* info) {
    EXPECT_EQ(info->ModuleCount, 2);
    done = true;
  };
  ASSERT_TRUE(line.Run(done, [&] { proto.GetK47Info1(); }));
  EXPECT_TRUE(SameBytes(proto.Info1(), archive.info1));
  for (int m : {0, 1}) {
    SDeviceInfo_K47v4xx* got = nullptr;
    proto.OnReadInfo = [&](SDeviceInfo_K47v4xx* info) {
      got = info;
      done = true;
    };
    ASSERT_TRUE(line.Run(done, [&] { proto.GedK47Info(m); }));
    EXPECT_TRUE(SameBytes(*got, archive.deviceInfo[size_t(m)]));
    EXPECT_EQ(k47v4::FieldText(got->NameFirm), "ООО «Теплогаз», котельная №3");
  }

  // Each log: every record the ring holds, oldest first, with one per-record
  // event per record.
  int hourRecs = 0;
  proto.OnReadLOGHourRec = [&](int n, STEMPHoureInFlash_K47v4xx*) { hourRecs += n; };
  const auto hours = ReadLog(proto.OnReadLOGHour, [&] { proto.GetK47LogHour(0, 0, 0); });
  ExpectRecords(archive.hours.After(0), hours.records);
  EXPECT_EQ(hourRecs, 40);
  EXPECT_EQ(status.text().toStdString(), " Чтение часового архива, осталось 1");
  ExpectRecords(archive.days.After(0), ReadLog(proto.OnReadLOGDay, [&] { proto.GetK47LogDay(0, 0, 0); }).records);
  ExpectRecords(archive.months.After(0), ReadLog(proto.OnReadLOGMonth, [&] { proto.GetK47LogMonth(0, 0, 0); }).records);
  ExpectRecords(archive.dayErrors.After(0), ReadLog(proto.OnReadLOGDayErr, [&] { proto.GetK47LogUser(0, 0, 0); }).records);
  for (unsigned m : {0u, 1u}) {
    SCOPED_TRACE(m);
    ExpectRecords(archive.alarms[m].After(0), ReadLog(proto.OnReadLOGError, [&] { proto.GetK47LogError(m, 0, 0); }).records);
    ExpectRecords(archive.edits[m].After(0), ReadLog(proto.OnReadLOGEdit, [&] { proto.GetK47LogEdit(m, 0, 0); }).records);
  }
  // Only the new ones after a stored record number.
  const uint32_t last = archive.hours.Counter() - 3;
  ExpectRecords(archive.hours.After(last), ReadLog(proto.OnReadLOGHour, [&] { proto.GetK47LogHour(0, last, 0); }).records);

  for (int m : {0, 1}) {
    SCOPED_TRACE(m);
    const SCurrentData got = ReadCurrent(m);
    const SCurrentData want = archive.ExpectedCurrentData(m);
    EXPECT_TRUE(SameBytes(got, want));
    EXPECT_EQ(k47v4::FieldText(got.NameFlowMeter), m == 0 ? "Счетчик G100 №12345" : "Счетчик G40 №67890");
  }
  EXPECT_EQ(status.text().toStdString(), "Чтение ( даты аварийных событий ) ");
  // The caller's own handler was silent throughout and is back.
  EXPECT_TRUE(callerAnswers.empty());
  ASSERT_TRUE(proto.OnReceiveExecuted);
  char byte = 0;
  proto.OnReceiveExecuted(1, &byte);
  EXPECT_EQ(callerAnswers.size(), 1u);
}

TEST_F(CorrectorOverPty, CurrentDataOfModuleOneAsksTheStepsInOrder) {
  line.Slave().ClearLog();
  ReadCurrent(1);
  std::vector<Asked> want;
  for (const k47v4::Piece& p : k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(1)))
    want.push_back({uint8_t(p.memory == k47v4::Memory::Ram ? 0x10 : 0x31), p.address, uint8_t(p.length)});
  EXPECT_EQ(AskedReads(line.Slave()), want);
  EXPECT_EQ(want.size(), 43u);
}

TEST_F(CorrectorOverPty, EmptyAndRefusedReads) {
  ASSERT_TRUE(ReadPointers());
  // Nothing new: the end event fires before the call returns, nothing is sent.
  line.Slave().ClearLog();
  LogResult<STEMPDayInFlash_K47v4xx> r;
  proto.OnReadLOGDay = r.Handler();
  proto.GetK47LogDay(0, archive.days.Counter() + 5, 0);
  EXPECT_TRUE(r.done);
  EXPECT_TRUE(r.records.empty());
  // A ring of size 0 in the pointer block is an empty log.
  proto.LOGinFlash.SizeHour = 0;
  LogResult<STEMPHoureInFlash_K47v4xx> h;
  proto.OnReadLOGHour = h.Handler();
  proto.GetK47LogHour(0, 0, 0);
  EXPECT_TRUE(h.done);
  EXPECT_TRUE(h.records.empty());
  // Module 2 of the alarm and edit logs and of the information block is refused.
  LogResult<SFormatError_K47v4xx> e;
  proto.OnReadLOGError = e.Handler();
  proto.GetK47LogError(2, 0, 0);
  bool info = false;
  proto.OnReadInfo = [&](SDeviceInfo_K47v4xx*) { info = true; };
  proto.GedK47Info(2);
  // A request either call made would be on the line once its send delay is over.
  ASSERT_TRUE(testsupport::WaitPastTimer(proto.GetTimePackage()));
  ASSERT_TRUE(line.device->Drain());  // whatever was sent has been taken in
  EXPECT_FALSE(e.done);
  EXPECT_FALSE(info);
  EXPECT_EQ(line.Slave().Count(LogEntry::kFromMaster), 0u);
  proto.OnReceiveExecuted(0, nullptr);  // the caller's handler is still in place
  EXPECT_EQ(callerAnswers.size(), 1u);
}

TEST_F(CorrectorOverPty, FaultyAnswersEndWithoutHangingOrOverflowing) {
  ASSERT_TRUE(ReadPointers());
  proto.SetTimeOut(1000);  // lost answers are waited for
  auto& slave = line.Slave();
  // Lost, damaged, cut and noisy answers are asked again; the records come
  // out right.
  slave.InjectFault(Fault::Drop());
  slave.InjectFault(Fault::BadSum());
  slave.InjectFault(Fault::Truncate(5));
  slave.InjectFault(Fault::Garbage({0x11, 0x22}));
  slave.InjectFault(Fault::Extra({0x33}));
  const auto days = ReadLog(proto.OnReadLOGDay, [&] { proto.GetK47LogDay(0, 0, 0); });
  ExpectRecords(archive.days.After(0), days.records);
  EXPECT_GE(line.repetitions, 3);
  slave.ClearFaults();

  // A well-formed answer longer or shorter than asked is not this request's
  // (a late copy of another answer has another length): nothing of it is
  // taken, the record is asked again, counted as a repetition, and every
  // record comes out as the corrector holds it, none past the buffer.
  const int before = line.repetitions;
  slave.InjectFault(Fault::OverLong(200));
  slave.InjectFault(Fault::OverLong(10));
  const auto edits = ReadLog(proto.OnReadLOGEdit, [&] { proto.GetK47LogEdit(0, 0, 0); });
  ExpectRecords(archive.edits[0].After(0), edits.records);
  EXPECT_GE(line.repetitions - before, 2);

  // The same for the pieces of the current data: a short text piece is
  // asked again, never a text of its bytes and zeros.
  slave.InjectFault(Fault::OverLong(3));
  const SCurrentData cd = ReadCurrent(0);
  EXPECT_TRUE(SameBytes(cd.NameFirm, archive.ExpectedCurrentData(0).NameFirm));
  EXPECT_TRUE(SameBytes(cd.Configuration, archive.ExpectedCurrentData(0).Configuration));
}

// ---------------------------------------------------------------------------
// Reads through an adapter.

struct AdapterOverPty : ::testing::Test {
  sim::K47v4Archive first = sim::SmallWrappedArchive(3);
  sim::K47v4Archive second = sim::SmallWrappedArchive(8);
  std::shared_ptr<sim::K47AdapterModel> model = MakeAdapter();
  OverPty<TZerEdeQZ_LK47V4> line{model};
  TZerEdeQZ_LK47V4& proto = line.proto;

  std::shared_ptr<sim::K47AdapterModel> MakeAdapter() {
    second.deviceInfo[0].SerialDevice = second.deviceInfo[1].SerialDevice = 777;
    auto m = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
    m->AddModule(sim::ModuleInfoOf(first, 0x10000, 11), &first);
    m->AddModule(sim::ModuleInfoOf(second, 0x90000, 12), &second);
    return m;
  }

  template <class Record, class Start>
  std::vector<Record> ReadLog(TK47LogEvent<Record>& event, Start start) {
    LogResult<Record> r;
    event = r.Handler();
    EXPECT_TRUE(line.Run(r.done, start));
    EXPECT_EQ(r.events, 1);
    return r.records;
  }
};

TEST_F(AdapterOverPty, WalksTheModulesAndReadsEachOnesLogsAndCurrentData) {
  bool done = false;
  int count = -99;
  proto.OnReceiveModuleCounter = [&](int32_t c) {
    count = c;
    done = true;
  };
  ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleCouter(); }));
  ASSERT_EQ(count, 2);

  for (uint8_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(int(i));
    const sim::K47v4Archive& a = i == 0 ? first : second;
    SModuleInfoRAM info{};
    proto.OnModuleInfoRAM = [&](SModuleInfoRAM* p) {
      info = *p;
      done = true;
    };
    ASSERT_TRUE(line.Run(done, [&] { proto.GetModuleInfoRAM(i); }));
    EXPECT_TRUE(SameBytes(info, model->Modules()[i]));
    EXPECT_EQ(info.SerialDevice, i == 0 ? 23456u : 777u);
    const uint32_t base = info.pFlash;

    proto.OnPointerLogInAdapter = [&](SLOGinFlash_K47v4xx*) { done = true; };
    ASSERT_TRUE(line.Run(done, [&] { proto.GetFPointerLogInAdapter(base); }));
    proto.OnPointerLOGinFlash = [&](SLOGinFlash_K47v4xx*) { done = true; };
    ASSERT_TRUE(line.Run(done, [&] { proto.GetFPointerLOGinFlash(base); }));
    EXPECT_TRUE(SameBytes(proto.AdapterPointers(), sim::PointerBlock(a, model->ModulePlaces(i))));
    proto.OnReadInfo1 = [&](SF149_K47v4xx*) { done = true; };
    ASSERT_TRUE(line.Run(done, [&] { proto.GetK47Info1(base); }));
    EXPECT_TRUE(SameBytes(proto.Info1(), a.info1));
    for (int m : {0, 1}) {
      proto.OnReadInfo = [&](SDeviceInfo_K47v4xx*) { done = true; };
      ASSERT_TRUE(line.Run(done, [&] { proto.GetK47Info(m, base); }));
      EXPECT_TRUE(SameBytes(proto.DeviceInfo(m), a.deviceInfo[size_t(m)]));
    }

    // The working block as the libraries build it.
    SLOGinFlash_K47v4xx work = proto.AdapterPointers();
    const SLOGinFlash_K47v4xx& own = proto.CorrectorPointers();
    work.Word0 = own.Word0;
    std::memcpy(&work.SizeDay, &own.SizeDay, 24);
    work.CountDayErr = work.CountDay;
    proto.WorkLOGinFlash = work;
    proto.pFlash = base;

    ExpectRecords(a.hours.After(0), ReadLog(proto.OnReadLOGHour, [&] { proto.GetK47LogHour(0, 0, 0); }));
    ExpectRecords(a.days.After(0), ReadLog(proto.OnReadLOGDay, [&] { proto.GetK47LogDay(0, 0, 0); }));
    ExpectRecords(a.months.After(0), ReadLog(proto.OnReadLOGMonth, [&] { proto.GetK47LogMonth(0, 0, 0); }));
    // The day-error counter is taken as the day counter: here both count 5.
    ASSERT_EQ(a.dayErrors.Counter(), a.days.Counter());
    ExpectRecords(a.dayErrors.After(0), ReadLog(proto.OnReadLOGDayErr, [&] { proto.GetK47LogUser(0, 0, 0); }));
    for (unsigned m : {0u, 1u}) {
      ExpectRecords(a.alarms[m].After(0), ReadLog(proto.OnReadLOGError, [&] { proto.GetK47LogError(m, 0, 0); }));
      ExpectRecords(a.edits[m].After(0), ReadLog(proto.OnReadLOGEdit, [&] { proto.GetK47LogEdit(m, 0, 0); }));
    }
    for (int m : {0, 1}) {
      SCurrentData got{};
      proto.OnCurrentData = [&](SCurrentData* cd) {
        got = *cd;
        done = true;
      };
      ASSERT_TRUE(line.Run(done, [&] { proto.GetCurrentLog(m, base); }));
      EXPECT_TRUE(SameBytes(got, a.ExpectedCurrentData(m))) << "module " << m;
    }
  }
}

TEST_F(AdapterOverPty, ModuleCountByteIsSignedAndItsEchoIsSkipped) {
  model->Change([&] { model->CountByte = 0xFF; });
  line.Slave().SetEcho(true);
  proto.Receiving_back = true;
  bool done = false;
  int count = 0;
  proto.OnReceiveModuleCounter = [&](int32_t c) {
    count = c;
    done = true;
  };
  ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleCouter(); }));
  EXPECT_EQ(count, -1);
  const auto frames = line.Slave().Frames(LogEntry::kFromMaster);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (sim::Bytes{203, 0x01, 0x80, 0xF0, 0x3C, 0x02}));
}

// The adapter's count answer is taken whatever its sum, and never asked for
// again for it. A byte before the answer is no longer taken as its start
// (the count was then a byte of the frame: 1): the answer is read as the
// data answers are, from its master address (a foreign byte or three
// before it shift the header's two bytes, not the frame), with nothing
// asked again.
TEST_F(AdapterOverPty, ModuleCountTakesWhateverPacketComes) {
  struct Case {
    const char* name;
    Fault fault;
    int count;
    int repetitions;
  };
  const std::vector<Case> cases = {
      {"a bad sum", Fault::BadSum(), 2, 0},
      {"a foreign first byte", Fault::Garbage({0x55}), 2, 0},
      {"three foreign bytes first", Fault::Garbage({0x55, 0x66, 0x77}), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    line.Slave().ClearLog();
    line.repetitions = 0;
    proto.SetRepetitionCounter(0);
    line.Slave().InjectFault(c.fault);
    bool done = false;
    int events = 0, count = -99;
    proto.OnReceiveModuleCounter = [&](int32_t n) {
      ++events;
      count = n;
      done = true;
    };
    ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleCouter(); }));
    // A resend made at the answer would be on the line once its send delay is over.
    ASSERT_TRUE(testsupport::WaitPastTimer(proto.GetTimePackage()));
    ASSERT_TRUE(line.device->Drain());  // a resend would be in the log now
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(line.repetitions, c.repetitions);
    EXPECT_EQ(line.Slave().Frames(LogEntry::kFromMaster).size(), size_t(1 + c.repetitions));
  }
}

TEST_F(AdapterOverPty, InformationBlockOfModuleOneReadsFromTheImage) {
  const uint32_t b = 0x10000;
  bool done = false;
  proto.OnReadInfo = [&](SDeviceInfo_K47v4xx*) { done = true; };
  ASSERT_TRUE(line.Run(done, [&] { proto.GetK47Info(1, b); }));
  const std::vector<Asked> want = {{0x31, b + 3490, 100}, {0x31, b + 3590, 100},
                                   {0x31, b + 3690, 100}, {0x31, b + 3790, 72}};
  EXPECT_EQ(AskedReads(line.Slave()), want);
  done = false;
  proto.GetK47Info(2, b);  // refused
  ASSERT_TRUE(testsupport::WaitPastTimer(proto.GetTimePackage()));
  ASSERT_TRUE(line.device->Drain());
  EXPECT_FALSE(done);
  EXPECT_EQ(AskedReads(line.Slave()).size(), 4u);
}

// The 08.01 logger's count byte is a signed number, on a line that returns
// the request first as on one that does not: its echo is skipped, the
// request goes once, and 0x80 and above count below zero (its reader takes
// the byte as it wants it).
TEST(Logger0801OverPty, ModuleCountByteIsSignedAfterTheEcho) {
  for (const uint8_t byte : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x7F)}) {
    SCOPED_TRACE(int(byte));
    auto model = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
    model->Change([&] { model->CountByte = byte; });
    OverPty<TZerEdeQZ_LK47_08_01> line{model};
    line.Slave().SetEcho(true);
    line.proto.Receiving_back = true;
    bool done = false;
    std::vector<int> counts;
    line.proto.OnReceiveModuleCounter = [&](int32_t c) {
      counts.push_back(c);
      done = true;
    };
    ASSERT_TRUE(line.Run(done, [&] { line.proto.ReadModuleCouter(); }));
    // A second count could only come from bytes still on the line.
    ASSERT_TRUE(linktest::WaitUntil([&] { return linktest::LineSettled(line.link, *line.device); }, 20000));
    EXPECT_EQ(counts, std::vector<int>{int(static_cast<int8_t>(byte))});
    EXPECT_EQ(line.Slave().Frames(LogEntry::kFromMaster),
              (std::vector<sim::Bytes>{{203, 0x01, 0x80, 0xF0, 0x3C, 0x02}}));
  }
}

TEST(Logger0801OverPty, ModuleCountAndInformation) {
  sim::K47v4Archive a = sim::SmallWrappedArchive();
  auto model = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  model->AddModule(sim::ModuleInfoOf(a, 0x20000, 9));
  OverPty<TZerEdeQZ_LK47_08_01> line{model};
  auto& proto = line.proto;
  bool done = false;
  int count = 0;
  proto.OnReceiveModuleCounter = [&](int32_t c) {
    count = c;
    done = true;
  };
  ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleCouter(); }));
  EXPECT_EQ(count, 1);
  std::optional<SModuleInfoRAMOld> info;
  proto.OnReceiveInfoRAM = [&](SModuleInfoRAMOld* p) {
    info = *p;
    done = true;
  };
  ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleInfoRAM(0); }));
  ASSERT_TRUE(info);
  EXPECT_EQ(uint32_t{info->pFlash}, 0x20000u);  // a copy: the packed field may sit unaligned
  EXPECT_EQ(info->SerialDevice, 23456u);
  EXPECT_EQ(info->NetAddress, 9);
  // An answer frame names no command: one of another length (a short one,
  // the count's one byte on the information, twenty bytes on the count) is
  // no answer of the request, never reaches the handler (zero-padded or
  // with stale bytes), and the request's own answer is waited for, here
  // after one resend.
  proto.SetTimeOut(500);
  struct Case {
    const char* what;
    int code;
    int length;
  };
  for (const Case& c : {Case{"a short information", 0x81, 4}, Case{"one byte on the information", 0x81, 1},
                        Case{"twenty bytes on the count", 0x80, 20}}) {
    SCOPED_TRACE(c.what);
    info.reset();
    count = 0;
    line.repetitions = 0;
    proto.SetRepetitionCounter(0);
    line.Slave().InjectFault(Fault::OverLong(c.length).ForCode(c.code));
    if (c.code == 0x81) {
      ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleInfoRAM(0); }));
      ASSERT_TRUE(info);
      EXPECT_EQ(info->SerialDevice, 23456u);
      EXPECT_EQ(uint32_t{info->pFlash}, 0x20000u);
    } else {
      ASSERT_TRUE(line.Run(done, [&] { proto.ReadModuleCouter(); }));
      EXPECT_EQ(count, 1);
    }
    EXPECT_GE(line.repetitions, 1);
  }
}

}  // namespace
