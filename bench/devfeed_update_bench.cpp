// A full first update of a K47 V4 corrector through devfeed0B01: a year of
// hourly records (8,760), 365 daily, 12 monthly, full alarm and edit logs of
// two modules, from the simulated corrector on a pseudo-terminal whose line
// rate is emulated. Reported beside the wall time: the time the bytes need on
// the wire at that rate (the floor), the protocol's own pauses, and the wall
// time over the two. BM_LateAnswerCost: what one late answer costs an update.
// BM_LateAnswerFloor: what one lost or late answer costs a transfer against
// its floor (how late it came past the time-out, the time-out, one question
// more), for the three ways a line answers past its window.
//
//   build/bench/devfeed_update_bench            (DEVFEED_BENCH_DAYS=30 for a short run)
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "components/VQCustomTable.h"
#include "arcpull/ArchiveTables0701.h"
#include "fixtures/Tables0701.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "link/k47/ZerEdeQZ_K470701.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/NewDevCom.h"
#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "registry/RegistryFiles.h"
#include "sim/K470701Model.h"
#include "sim/InstrumentModel.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

constexpr uint32_t kSerial = 90001;
constexpr uint32_t kId = 42;

int Days() {
  const char* d = std::getenv("DEVFEED_BENCH_DAYS");
  return d ? std::max(1, std::atoi(d)) : 365;
}

template <class Record>
void Fill(sim::K47v4Log<Record>& log, uint32_t size) {
  if (log.records.empty()) log.records.push_back(Record{});
  while (log.records.size() < size) {
    Record r = log.records.back();
    r.DATE += 60;
    log.records.push_back(r);
  }
  log.size = size;
}

sim::K47v4Archive YearArchive(int days) {
  sim::K47v4Archive a = sim::MakePlausibleArchive(850000000u, days);
  a.hours.size = uint32_t(days) * 24;  // the whole year is in the ring
  a.days.size = 400;
  a.months.size = 36;
  a.dayErrors.size = 400;
  for (int m = 0; m < 2; ++m) {
    Fill(a.alarms[m], 500);
    Fill(a.edits[m], 200);
  }
  for (auto& info : a.deviceInfo) {
    info.SerialDevice = kSerial;
    info.IDDevice = kId;
  }
  return a;
}

std::string LibFolder() {
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

// The corrector's device folder under `rootFolder`: its DeviceReestr.ini
// (two modules, address 5) and both module folders.
std::string WriteDeviceFolder(const std::string& rootFolder) {
  const std::string folder = platform::JoinPath(rootFolder, registry::DeviceFolderName(kSerial, kId));
  platform::ForceDirectories(folder);
  {
    platform::TIniFile ini(platform::JoinPath(folder, registry::kDeviceFile));
    ini.WriteString("DeviceInfo", "IDDevice", std::to_string(kId));
    ini.WriteString("DeviceInfo", "SerialDevice", std::to_string(kSerial));
    ini.WriteInteger("DeviceInfo", "AllModulesCounter", 2);
    ini.WriteInteger("DeviceConnect", "NetAddress", 5);
  }
  for (int m = 0; m < 2; ++m) platform::ForceDirectories(platform::JoinPath(folder, registry::ModuleFolderName(m)));
  return folder;
}

uint64_t NowUs() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The desk's link, stamping on the same clock as the instrument's log when it
// sends a request and when it takes bytes in: so the pause between an answer
// and the next request splits into its parts (the answer reaching the
// program, the program's own turn, the request reaching the instrument).
class TTimedLink : public TNewDevCom {
 public:
  std::vector<uint64_t> sends;  // each request's write
  std::vector<uint64_t> lastReadBefore;  // the last read before each request, 0 when none

 protected:
  uint32_t ReadInput(void* buffer, uint32_t count) override {
    const uint32_t got = TNewDevCom::ReadInput(buffer, count);
    if (got > 0) lastRead_ = NowUs();
    return got;
  }
  void WriteOutput(const void* data, uint32_t count) override {
    if (count > 1) {
      lastReadBefore.push_back(lastRead_);
      sends.push_back(NowUs());
    }
    TNewDevCom::WriteOutput(data, count);
  }

 private:
  uint64_t lastRead_ = 0;
};

// The end of the update: its code, and the event loop to leave.
struct TEnd {
  int code = -1;
  QEventLoop loop;
};
void Done(void* end, uint8_t code) {
  auto* e = static_cast<TEnd*>(end);
  e->code = code;
  e->loop.quit();
}

void BM_FirstUpdate(benchmark::State& state) {
  const uint32_t baud = uint32_t(state.range(0));
  const sim::K47v4Archive archive = YearArchive(Days());
  auto update = reinterpret_cast<TUpDadaBazaProc>(platform::GetProcAddress(
      platform::LoadLibrary(LibraryPath(LibFolder(), "devfeed0B01")), entry::UpDadaBaza));
  if (!update) {
    state.SkipWithError("devfeed0B01 not found");
    return;
  }
  double floor = 0, pauses = 0, gapMedian = 0, turnMedian = 0, deliverMedian = 0, programMedian = 0,
         reachMedian = 0, gapMean = 0;
  size_t requests = 0, hourRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir temp;
    const std::string rootFolder = temp.path().toStdString();
    const std::string folder = WriteDeviceFolder(rootFolder);
    QLabel status;
    TR80M_DataDevice device(rootFolder, folder, LibFolder(), &status, 0);
    auto model = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
    sim::PtyDevice line(model);
    line.Slave().SetEcho(true);
    line.SetLineRate(baud);
    TTimedLink link;
    link.SetCommNet(line.Path());
    link.SetOpen(true);
    device.DevCom = &link;
    TEnd end;
    state.ResumeTiming();

    // A plain event loop, as the desk runs: nothing sleeps between events.
    update(&device, TDllResultEvent{&Done, &end}, TDllResultEvent{&Done, &end});
    if (end.code < 0) end.loop.exec();
    const int code = end.code;

    state.PauseTiming();
    if (code != 0) {
      std::fprintf(stderr, "update failed (%d): %s\n", code, status.text().toStdString().c_str());
      state.SkipWithError("the update failed");
      link.SetOpen(false);
      break;
    }
    size_t bytes = 0;
    requests = 0;
    // The pause between an answer's last byte and the next request's first,
    // as the instrument sees it (its log is stamped when a request is taken,
    // after its echo has crossed the line, and when an answer starts).
    std::vector<double> gaps, turns, delivers, programs, reaches;
    {
      const auto log = line.Slave().Log();
      double answerEnd = -1, requestIn = -1;
      size_t request = 0;  // index of the request among the program's sends
      for (const auto& e : log) {
        const double at = double(e.us) / 1000.0;
        const double lineMs = double(e.bytes.size()) * 10000.0 / baud;
        if (e.direction == sim::LogEntry::kToMaster) {
          answerEnd = at + lineMs;
          if (requestIn >= 0) turns.push_back(at - requestIn);
          requestIn = -1;
        }
        if (e.direction == sim::LogEntry::kFromMaster) {
          requestIn = at;
          const double arrived = at - lineMs;  // the request's stamp follows its echo
          if (answerEnd >= 0) {
            gaps.push_back(arrived - answerEnd);
            if (request < link.sends.size() && link.lastReadBefore[request] > 0) {
              const double read = double(link.lastReadBefore[request]) / 1000.0;
              const double sent = double(link.sends[request]) / 1000.0;
              delivers.push_back(read - answerEnd);
              programs.push_back(sent - read);
              reaches.push_back(arrived - sent);
            }
          }
          answerEnd = -1;
          ++request;
        }
      }
    }
    gapMean = gaps.empty() ? 0 : std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
    if (std::getenv("DEVFEED_BENCH_GAPS")) {  // every gap and its parts, for a closer look
      for (size_t i = 0; i < delivers.size(); ++i)
        std::fprintf(stderr, "gap %zu deliver %.3f program %.3f reach %.3f\n", i, delivers[i], programs[i], reaches[i]);
    }
    auto median = [](std::vector<double>& v) {
      if (v.empty()) return 0.0;
      std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
      return v[v.size() / 2];
    };
    gapMedian = median(gaps);
    turnMedian = median(turns);
    deliverMedian = median(delivers);
    programMedian = median(programs);
    reachMedian = median(reaches);
    for (const auto& f : line.Slave().Frames(sim::LogEntry::kFromMaster)) {
      bytes += f.size();
      ++requests;
    }
    for (const auto& f : line.Slave().Frames(sim::LogEntry::kToMaster)) bytes += f.size();
    floor = double(bytes) * 10.0 / baud;
    // The send delay before each request, and the step timer between logs.
    pauses = requests * 0.001 + 8 * 0.010;
    // Every hourly record is stored, also past the reader's buffer.
    TVQCustomTable hours;
    ArchiveTables0B01::PrepareTable(hours, kSerial);
    hourRows = ArchiveTables0B01::ReadRows(hours, device.Modules[0]->ModuleFolder,
                                           ArchiveTables0B01::TTable0B01::Hour).size();
    link.SetOpen(false);
    state.ResumeTiming();
  }
  state.counters["hour_rows"] = double(hourRows);
  state.counters["requests"] = double(requests);
  state.counters["wire_floor_s"] = floor;
  state.counters["pauses_s"] = pauses;
  state.counters["gap_median_ms"] = gapMedian;
  state.counters["sim_turn_ms"] = turnMedian;
  state.counters["gap_mean_ms"] = gapMean;
  // The gap's parts (medians): the answer's last byte reaching the program,
  // the program's turn (with the protocol's send delay), the request
  // reaching the instrument.
  state.counters["deliver_ms"] = deliverMedian;
  state.counters["program_ms"] = programMedian;
  state.counters["reach_ms"] = reachMedian;
  // Wall time over floor plus pauses (the aim: at most 1.1).
  state.counters["wall_over_floor"] =
      benchmark::Counter(floor + pauses, benchmark::Counter::Flags(benchmark::Counter::kIsRate |
                                                                   benchmark::Counter::kInvert));
}
BENCHMARK(BM_FirstUpdate)->Arg(115200)->Arg(9600)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A first update of a few days' records at 115200 Bd (and a logger read of a
// 07.01 corrector's two months), the same one with one
// answer in ten late past the time-out (the first `kLateSpan` requests; each
// late answer 1.2 s after its request, the time-out 1 s), and what each late
// answer cost: the wall time over the clean update's, per late answer,
// against its floor (how late it came past the time-out, the time-out, and
// one question more on the wire).
constexpr int kLateEvery = 10;
constexpr int kLateSpan = 200;
constexpr int kLateMs = 1200;

struct TRun {
  double seconds = 0;
  int code = -1;
  size_t requests = 0;
  size_t hourRows = 0;
  double questionS = 0;  // the line time of one request and its answer, on average
};

// One answer in ten of the first kLateSpan requests comes kLateMs late.
void MakeLate(sim::FrameSlave& slave) {
  for (int n = kLateEvery - 1; n < kLateSpan; n += kLateEvery) slave.InjectFault(sim::Fault::LateBy(kLateMs).After(n));
}

// The requests that went out, and the line time of one with its answer.
void CountLine(const sim::FrameSlave& slave, uint32_t baud, TRun& run) {
  size_t bytes = 0;
  for (const auto& f : slave.Frames(sim::LogEntry::kFromMaster)) {
    bytes += f.size();
    ++run.requests;
  }
  for (const auto& f : slave.Frames(sim::LogEntry::kToMaster)) bytes += f.size();
  run.questionS = run.requests ? double(bytes) * 10.0 / baud / double(run.requests) : 0;
}

TRun RunUpdate(const sim::K47v4Archive& archive, bool late) {
  TRun run;
  auto update = reinterpret_cast<TUpDadaBazaProc>(platform::GetProcAddress(
      platform::LoadLibrary(LibraryPath(LibFolder(), "devfeed0B01")), entry::UpDadaBaza));
  if (!update) return run;
  constexpr uint32_t baud = 115200;
  QTemporaryDir temp;
  const std::string rootFolder = temp.path().toStdString();
  const std::string folder = WriteDeviceFolder(rootFolder);
  QLabel status;
  TR80M_DataDevice device(rootFolder, folder, LibFolder(), &status, 0);
  device.ReadDataTimeOut = 1000;
  auto model = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  sim::PtyDevice line(model);
  line.Slave().SetEcho(true);
  line.SetLineRate(baud);
  if (late) MakeLate(line.Slave());
  TNewDevCom link;
  link.SetCommNet(line.Path());
  link.SetOpen(true);
  device.DevCom = &link;
  TEnd end;
  const uint64_t start = NowUs();
  update(&device, TDllResultEvent{&Done, &end}, TDllResultEvent{&Done, &end});
  if (end.code < 0) end.loop.exec();
  run.seconds = double(NowUs() - start) / 1e6;
  run.code = end.code;
  CountLine(line.Slave(), baud, run);
  TVQCustomTable hours;
  ArchiveTables0B01::PrepareTable(hours, kSerial);
  run.hourRows =
      ArchiveTables0B01::ReadRows(hours, device.Modules[0]->ModuleFolder, ArchiveTables0B01::TTable0B01::Hour).size();
  link.SetOpen(false);
  return run;
}

// The logger read (arcpull_0801) of a logger holding one 07.01 corrector
// with two months of hours, the same way: the code is 0 when the read said
// it read the data out, and hourRows counts the rows of its hour table.
TRun RunLoggerRead(bool late) {
  TRun run;
  auto read = reinterpret_cast<TReadArhive0801Proc>(platform::GetProcAddress(
      platform::LoadLibrary(LibraryPath(LibFolder(), "arcpull_0801")), entry::ReadArhive));
  if (!read) return run;
  constexpr uint32_t baud = 115200;
  QTemporaryDir temp;
  const std::string rootFolder = temp.path().toStdString();
  auto corrector = sim::MakeK470701ArchiveModel(201, 60, 800000000u);
  corrector->SerialDevice = 4242;
  auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  logger->AddModule0701(sim::ModuleInfoOf(*corrector, 0x10000), *corrector);
  sim::PtyDevice line(logger);
  line.SetLineRate(baud);
  if (late) MakeLate(line.Slave());
  TNewDevCom link;
  link.SetCommNet(line.Path());
  link.SetOpen(true);
  TZerEdeQZ_LK47_08_01 loggerLink;
  loggerLink.SetDeviceComm(&link);
  loggerLink.SetSlaveNetAddress(203);
  loggerLink.SetMasterNetAddress(240);
  loggerLink.SetTimeOut(1000);
  loggerLink.NullByteEnabled = false;
  TLangvige catalogue;
  catalogue.SetLanguage(0);
  QLabel status;
  const uint64_t start = NowUs();
  link.Busy = 1;
  read(rootFolder.c_str(), &catalogue, &status, &loggerLink);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!link.Busy) loop.quit();
  });
  poll.start(1);
  if (link.Busy) loop.exec();
  run.seconds = double(NowUs() - start) / 1e6;
  run.code = status.text().toStdString().find("read out") != std::string::npos ? 0 : 1;
  if (run.code != 0) std::fprintf(stderr, "logger read: %s\n", status.text().toStdString().c_str());
  CountLine(line.Slave(), baud, run);
  const std::string module =
      platform::JoinPath(rootFolder, registry::DeviceFolderName(corrector->SerialDevice, corrector->IDDevice));
  run.hourRows = fixtures::Rows0701(module, ArchiveTables0701::TTable0701::Houre).size();
  link.SetOpen(false);
  return run;
}

// state.range(0): 0 the K47 V4 update, 1 the logger read.
void BM_LateAnswerCost(benchmark::State& state) {
  const bool logger = state.range(0) == 1;
  sim::K47v4Archive archive = YearArchive(3);
  TRun clean, late;
  for (auto _ : state) {
    clean = logger ? RunLoggerRead(false) : RunUpdate(archive, false);
    late = logger ? RunLoggerRead(true) : RunUpdate(archive, true);
  }
  state.SetLabel(logger ? "logger read" : "K47 V4 update");
  if (clean.code != 0 || late.code != 0) {
    state.SkipWithError("a read failed");
    return;
  }
  // One in ten of the first requests (all of them in a shorter read).
  const int lateAnswers = int(std::min<size_t>(kLateSpan, clean.requests)) / kLateEvery;
  const double perLate = (late.seconds - clean.seconds) / lateAnswers;
  const double floor = (kLateMs - 1000) / 1000.0 + 1.0 + clean.questionS;
  state.counters["late_answers"] = lateAnswers;
  state.counters["clean_s"] = clean.seconds;
  state.counters["late_s"] = late.seconds;
  state.counters["extra_requests"] = double(late.requests) - double(clean.requests);
  state.counters["per_late_s"] = perLate;
  state.counters["floor_s"] = floor;
  state.counters["per_late_over_floor"] = perLate / floor;
  // Every record is stored once with the late answers too.
  state.counters["hour_rows_equal"] = clean.hourRows == late.hourRows ? 1 : 0;
}
BENCHMARK(BM_LateAnswerCost)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// One transfer on a paced line (wall time, the protocol's own timers) with
// and without one answer past its window, and what that answer cost against
// its floor. state.range(0): the way the line answers; state.range(1): baud.
//  0: a lost answer over identical answers: a 07.01 corrector's erased RAM
//     read in 12 chunks of 160 bytes, the fifth chunk's answer lost (floor:
//     the time-out and one question);
//  1: a first copy late with its resend's answer behind it: the same read of
//     changing bytes, the fifth chunk answered 1.2 s late, the time-out 1 s
//     (floor: 0.2 s, the time-out and one question);
//  2: a late pair in the adapter walk: eight entries' module information,
//     the third entry and its resend both answered 2.2 s late, the time-out
//     2 s (floor: the time-out, the resend's 2.2 s and one question: the
//     instrument answers in order, so the next entry's answer comes only
//     after the resend's).
enum class TLateWay { LostOverIdentical = 0, LateFirstCopy = 1, AdapterWalkPair = 2 };

struct TTransferRun {
  double seconds = 0;
  bool whole = false;
  size_t requests = 0;
  double questionS = 0;  // one request and its answer on the wire
};

template <class Proto>
struct TPacedLine {
  sim::PtyDevice line;
  TNewDevCom link;
  Proto proto;
  TPacedLine(std::shared_ptr<sim::InstrumentModel> model, uint32_t baud, int timeOut, uint8_t address)
      : line(std::move(model)) {
    line.SetLineRate(baud);
    link.SetCommNet(line.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = baud == 115200 ? wtNet115200 : wtNet9600;
    proto.NullByteEnabled = false;
    proto.SetTimeOut(timeOut);
    proto.SetTimePackage(1);
    proto.SetSlaveNetAddress(address);
    proto.Initialization();
    link.SetOpen(true);
    proto.OnRepetition = [this](int32_t n) {
      if (n >= 60) proto.BreakTransmit();
    };
  }
  ~TPacedLine() { link.SetOpen(false); }
  // Runs the event loop until `done` or 60 s.
  void RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
  }
  void Count(uint32_t baud, TTransferRun& run) {
    size_t bytes = 0;
    for (const auto& f : line.Slave().Frames(sim::LogEntry::kFromMaster)) {
      bytes += f.size();
      ++run.requests;
    }
    for (const auto& f : line.Slave().Frames(sim::LogEntry::kToMaster)) bytes += f.size();
    run.questionS = run.requests ? double(bytes) * 10.0 / baud / double(run.requests) : 0;
  }
};

TTransferRun ChunkRead(bool identical, const sim::Fault* fault, uint32_t baud) {
  constexpr uint16_t kAt = 0x1000;
  constexpr int kChunk = 160, kChunks = 12;
  std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0701, 201);
  for (int i = 0; i < kChunk * kChunks; ++i) model->Ram[kAt + i] = identical ? 0xFF : uint8_t(i * 7 + i / kChunk);
  const std::vector<uint8_t> memory(model->Ram.begin() + kAt, model->Ram.begin() + kAt + kChunk * kChunks);
  TPacedLine<TZerEdeQZ_K470701> l(model, baud, 1000, 201);
  if (fault) l.line.Slave().InjectFault(*fault);
  std::vector<uint8_t> got;
  int chunks = 0;
  // As the suite's chunked reads do: each request is the read's rewind
  // point (asked again, the chunks after it go back).
  const uint64_t rewindRun = l.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int k) {
    l.proto.SetRewindPoint(rewindRun, [&, k] {
      chunks = k;
      got.resize(size_t(k) * kChunk);
      ask(k);
    });
    l.proto.ReadRAM(uint16_t(kAt + k * kChunk), kChunk);
  };
  l.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    got.insert(got.end(), b, b + n);
    if (++chunks < kChunks) ask(chunks);
  };
  TTransferRun run;
  const uint64_t start = NowUs();
  ask(0);
  l.RunUntil([&] { return chunks >= kChunks; });
  run.seconds = double(NowUs() - start) / 1e6;
  run.whole = got == memory;
  l.Count(baud, run);
  return run;
}

TTransferRun EntryWalk(const sim::Fault* fault, uint32_t baud) {
  constexpr int kEntries = 8;
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  for (int e = 0; e < kEntries; ++e) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.VersionDevice = 412;
    info.SerialDevice = uint32_t(1000 + e);
    info.IDDevice = uint32_t(e + 1);
    info.pFlash = uint32_t(0x10000 * (e + 1));
    info.NetAddress = uint8_t(e + 1);
    adapter->AddModule(info);
  }
  TPacedLine<TZerEdeQZ_LK47V4> l(adapter, baud, 2000, 203);
  if (fault) l.line.Slave().InjectFault(*fault);
  std::vector<uint32_t> serials;
  l.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* info) {
    serials.push_back(info->SerialDevice);
    if (int(serials.size()) < kEntries) l.proto.GetModuleInfoRAM(uint8_t(serials.size()));
  };
  TTransferRun run;
  const uint64_t start = NowUs();
  l.proto.GetModuleInfoRAM(0);
  l.RunUntil([&] { return int(serials.size()) >= kEntries; });
  run.seconds = double(NowUs() - start) / 1e6;
  run.whole = int(serials.size()) == kEntries;
  for (int e = 0; run.whole && e < kEntries; ++e) run.whole = serials[size_t(e)] == uint32_t(1000 + e);
  l.Count(baud, run);
  return run;
}

void BM_LateAnswerFloor(benchmark::State& state) {
  const auto way = TLateWay(state.range(0));
  const uint32_t baud = uint32_t(state.range(1));
  TTransferRun clean, late;
  // The floor's parts: how late past the time-out the answer the transfer
  // must wait for comes, and the time-out.
  double pastTimeOutS = 0, timeOutS = 1.0;
  for (auto _ : state) {
    switch (way) {
      case TLateWay::LostOverIdentical: {
        const sim::Fault f = sim::Fault::Drop().ForCode(0x10).After(4);
        clean = ChunkRead(true, nullptr, baud);
        late = ChunkRead(true, &f, baud);
        break;
      }
      case TLateWay::LateFirstCopy: {
        const sim::Fault f = sim::Fault::LateBy(1200).ForCode(0x10).After(4);
        clean = ChunkRead(false, nullptr, baud);
        late = ChunkRead(false, &f, baud);
        pastTimeOutS = 0.2;
        break;
      }
      case TLateWay::AdapterWalkPair: {
        const sim::Fault f = sim::Fault::LateBy(2200).Times(2).ForCode(0x81).After(2);
        clean = EntryWalk(nullptr, baud);
        late = EntryWalk(&f, baud);
        pastTimeOutS = 2.2;
        timeOutS = 2.0;
        break;
      }
    }
  }
  const char* names[] = {"lost copy over identical answers", "first copy late, resend's answer behind it",
                         "late pair in the adapter walk"};
  state.SetLabel(std::string(names[state.range(0)]) + ", " + std::to_string(baud) + " Bd");
  const double cost = late.seconds - clean.seconds;
  const double floor = pastTimeOutS + timeOutS + clean.questionS;
  state.counters["clean_s"] = clean.seconds;
  state.counters["late_s"] = late.seconds;
  state.counters["cost_s"] = cost;
  state.counters["floor_s"] = floor;
  state.counters["cost_over_floor"] = cost / floor;
  state.counters["extra_requests"] = double(late.requests) - double(clean.requests);
  // The transfer ended with every chunk or entry in its place.
  state.counters["whole"] = clean.whole && late.whole ? 1 : 0;
}
BENCHMARK(BM_LateAnswerFloor)
    ->ArgsProduct({{0, 1, 2}, {9600, 115200}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// A clean line: the erased read against the read of changing bytes (the
// rule waits only a couple of bytes for a frame of the last answer's bytes),
// and 104 writes acknowledged one after the other (each acknowledgement the
// last one's byte again). state.range(0): baud.
void BM_CleanLine(benchmark::State& state) {
  const uint32_t baud = uint32_t(state.range(0));
  TTransferRun changing, erased;
  double writesS = 0;
  int verdicts = 0;
  for (auto _ : state) {
    changing = ChunkRead(false, nullptr, baud);
    erased = ChunkRead(true, nullptr, baud);
    std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0B01, 7);
    TPacedLine<TZerEdeQZ> l(model, baud, 1000, 7);
    constexpr int kWrites = 104;
    const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    verdicts = 0;
    l.proto.OnReceiveExecuted = [&](int16_t, char*) {
      if (++verdicts < kWrites) l.proto.WriteRAM(uint16_t(0x1600 + 16 * verdicts), 16, value);
    };
    const uint64_t start = NowUs();
    l.proto.WriteRAM(0x1600, 16, value);
    l.RunUntil([&] { return verdicts >= kWrites; });
    writesS = double(NowUs() - start) / 1e6;
  }
  state.SetLabel(std::to_string(baud) + " Bd");
  state.counters["changing_s"] = changing.seconds;
  state.counters["erased_s"] = erased.seconds;
  state.counters["erased_over_changing"] = erased.seconds / changing.seconds;
  state.counters["writes104_s"] = writesS;
  state.counters["whole"] = changing.whole && erased.whole && verdicts == 104 ? 1 : 0;
}
BENCHMARK(BM_CleanLine)->Arg(9600)->Arg(115200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithQt(argc, argv); }
