/*
 * Drives the device walk and the logger read of the loaded libraries over a link to a simulated
 * adapter, and checks which requests went out. Connect must come first, since it makes the
 * terminal and ties both protocol objects to the link; a walk also needs FillRequest. A walk ends
 * with a callback, a logger read when link.Busy clears. Repetitions counted on the way decide how
 * strictly Requests and AskedInTurn treat a request that appears twice in the frames recorded by
 * the terminal's slave.
 */
#include "devfeed/WalkFixture.h"

#include <QEventLoop>
#include <QTimer>

#include "link/LineSettled.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"

namespace devfeedtest {

std::shared_ptr<sim::K470701CorrectorModel> Corrector0701(uint32_t serial, uint32_t hourCounter,
                                                          uint32_t dayCounter) {
  auto m = sim::MakeK470701ArchiveModel(201, 2, 800000000u);
  m->SerialDevice = serial;
  // Gives FillRing a generator for one ring: record n comes from MadeUpRecord(r, n), so a test can
  // work out the same record from the ring and number alone. It refers to the local m.
  auto made = [&m](sim::Ring0701 r) { return [&m, r](uint32_t n) { return m->MadeUpRecord(r, n); }; };
  m->FillRing(sim::Ring0701::Hour, hourCounter, made(sim::Ring0701::Hour));
  m->FillRing(sim::Ring0701::Day, dayCounter, made(sim::Ring0701::Day));
  return m;
}

WalkFixture::WalkFixture() {
  testsupport::DialogRecorder::Instance().Clear();
  catalogue.SetLanguage(0);
}

WalkFixture::~WalkFixture() {
  // Both protocols hold a pointer to link, so their transmission is stopped before it closes.
  adapterLink.BreakTransmit();
  loggerLink.BreakTransmit();
  link.SetOpen(false);
}

void WalkFixture::Connect(std::shared_ptr<sim::K47AdapterModel> adapter) {
  link.SetOpen(false);
  model = std::move(adapter);
  pty = std::make_unique<sim::PtyDevice>(model);
  // The new terminal starts with a slave of its own, and Requests sets this count against that
  // slave's frames.
  repetitions = 0;
  link.SetCommNet(pty->Path());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
  // The casts give the list one element type. Both protocols share the link, and 203 is also the
  // NetAddress in FillRequest.
  for (TZerEdeQZ* p : {static_cast<TZerEdeQZ*>(&adapterLink), static_cast<TZerEdeQZ*>(&loggerLink)}) {
    p->SetDeviceComm(&link);
    p->SetSlaveNetAddress(203);
    p->SetMasterNetAddress(240);
    p->SetTimeOut(2000);
    p->NullByteEnabled = false;
  }
}

void WalkFixture::FillRequest(int entries) {
  request.Protocol = nullptr;
  request.AdapterLink = &adapterLink;
  request.BaseFolder = base.Path();
  request.StatusLabel = &status;
  request.Language = 0;
  request.Modem = 0;
  request.IrDA = 0;
  request.TelephonNumber = "";
  request.PortName = "/dev/ttyS4";
  request.NetAddress = 203;
  request.PortNumber = 4;
  request.EntryCount = entries;
  request.ThroughAdapter = 1;
}

bool WalkFixture::RunWalk(const char* library, int timeoutMs) {
  callbacks.calls.clear();
  auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), library, entry::GetDeviceInfo));
  proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
  CountRepetitions(adapterLink);
  const bool called = callbacks.Wait(timeoutMs);
  // Nothing more may follow the one callback.
  return testsupport::PastLibrarySteps() && called;
}

void WalkFixture::StartLoggerRead() {
  auto proc = reinterpret_cast<TReadArhive0801Proc>(EntryPoint(LibFolder(), "arcpull_0801", entry::ReadArhive));
  // Set before the call because both waits take a cleared Busy for the end of the read.
  link.Busy = 1;
  proc(base.Path().c_str(), &catalogue, &status, &loggerLink);
  CountRepetitions(loggerLink);
}

void WalkFixture::CountRepetitions(TZerEdeQZ& protocol) {
  // The library set its handler during the call; its first request leaves
  // from a timer, so no repetition can have come before this.
  TRepetitionEvent inner = protocol.OnRepetition;
  // Wraps the library's handler instead of replacing it. Wrapping the same handler twice would
  // count each repetition twice.
  protocol.OnRepetition = [this, inner](int32_t counter) {
    ++repetitions;
    if (inner) inner(counter);
  };
}

bool WalkFixture::RunLoggerReadOn(linktest::DrivenClock& clock, int timeoutMs) {
  // Tied to the clock before the read starts, so that late answers go by it from the first
  // request.
  clock.Follow([this] { return pty->Slave().NextDue(); }, [this](int64_t t) { pty->Slave().ReachTime(t); });
  StartLoggerRead();
  const auto settled = [this] { return linktest::LineSettled(link, *pty); };
  // Two limits apply: ten minutes on the test's clock and timeoutMs of real time.
  const bool ended = clock.RunUntil([this] { return !link.Busy; }, settled, 600000, timeoutMs);
  // Nothing more may follow the end: a while on the clock, every timer due
  // in it run, every late answer let out.
  clock.RunUntil([] { return false; }, settled, 5000);
  return ended && !link.Busy;
}

bool WalkFixture::RunLoggerRead(int timeoutMs) {
  StartLoggerRead();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!link.Busy) loop.quit();
  });
  // Ends the loop with Busy still set, which makes the result false. With loop as its context, the
  // shot cannot fire after the loop is gone.
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  poll.start(1);
  if (link.Busy) loop.exec();
  // Nothing more may follow the end of the read.
  return testsupport::PastLibrarySteps() && !link.Busy;
}

std::vector<sim::Bytes> WalkFixture::Requests(uint8_t code) const {
  std::vector<sim::Bytes> out;
  // The command is byte 2 and the parameters lie between the first three and last three bytes: a
  // 9-byte frame gives bytes 3 to 5, a 6-byte one an empty list. Shorter frames would make the
  // range run backwards.
  for (const sim::Bytes& f : pty->Slave().RequestsOnce(repetitions))
    if (f.size() >= 6 && f[2] == code) out.emplace_back(f.begin() + 3, f.end() - 3);
  return out;
}

namespace {

// Parameters of the requests of `code` among `frames`.
std::vector<sim::Bytes> ParamsOf(const std::vector<sim::Bytes>& frames, uint8_t code) {
  std::vector<sim::Bytes> out;
  for (const sim::Bytes& f : frames)
    if (f.size() >= 6 && f[2] == code) out.emplace_back(f.begin() + 3, f.end() - 3);
  return out;
}

// Runs of equal parameters: each step once, with how often it came in a row.
std::vector<std::pair<sim::Bytes, int>> Steps(const std::vector<sim::Bytes>& asks) {
  // Asks a, a, b, a give (a,2), (b,1), (a,1): a step that comes back later is a new step.
  std::vector<std::pair<sim::Bytes, int>> steps;
  for (const sim::Bytes& a : asks) {
    if (steps.empty() || steps.back().first != a) steps.emplace_back(a, 0);
    ++steps.back().second;
  }
  return steps;
}

std::string Shown(const std::vector<sim::Bytes>& asks) {
  std::string out = "{";
  for (const sim::Bytes& a : asks) {
    out += " (";
    for (size_t i = 0; i < a.size(); ++i) out += (i ? " " : "") + std::to_string(a[i]);
    out += ")";
  }
  return out + " }";
}

}  // namespace

::testing::AssertionResult WalkFixture::AskedInTurn(uint8_t code, const std::vector<sim::Bytes>& expected) const {
  const std::vector<sim::Bytes> frames = pty->Slave().Frames(sim::LogEntry::kFromMaster);
  const std::vector<sim::Bytes> asked = ParamsOf(frames, code);
  // Requests of other commands sent again right behind themselves: a
  // time-out's resend on either link. (The code under test asks requests of
  // `code` again itself, so theirs are no sign.)
  int sentAgain = 0;
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i] == frames[i - 1] && !(frames[i].size() >= 3 && frames[i][2] == code)) ++sentAgain;
  const bool askedAgain = sentAgain > 0 || repetitions > 0;
  const std::string seen = "asked " + Shown(asked) + ", expected " + Shown(expected) + " (" +
                           std::to_string(sentAgain) + " requests sent again, " + std::to_string(repetitions) +
                           " repetitions reported)";
  if (!askedAgain) {
    if (asked == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen;
  }
  // With a, a, b expected, a, a, a, b fits; a, b fails for asking a too seldom, and a, a, b, a
  // fails for its third step.
  const auto got = Steps(asked), want = Steps(expected);
  bool fits = got.size() == want.size();
  for (size_t i = 0; fits && i < got.size(); ++i)
    fits = got[i].first == want[i].first && got[i].second >= want[i].second;
  if (fits) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << seen;
}

std::string WalkFixture::Folder(const std::string& name) const { return platform::JoinPath(base.Path(), name); }

}  // namespace devfeedtest
