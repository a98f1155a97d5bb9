// A read whose corrector answers one request twice while the next request's
// own answer comes late: the duplicate arrives where the next answer could
// and is taken for it (a passport text for the next text, a RAM chunk for
// the next chunk, an edit record for the next). The line shows it soon after
// (the late answer comes where none was awaited), and the read asks again
// from the request the duplicate was taken on: every passport text, setting
// and record lands in its place, the gauge counts each answer once, and the
// report holds each line once, on both firmware generations. Time runs on
// the test's clock, a wired line with echo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "sim/K470701Model.h"

namespace {

using sim::Bytes;
using sim::Fault;

constexpr int kTimeOutMs = 1000;
constexpr uint8_t kRam = 0x10, kFlash = 0x31;

// Where the duplicate falls: the `after`th request of `code` is answered
// twice, the next one of that code late.
struct Place {
  const char* name;
  uint8_t code;
  int after;
};

// The lateness of the next answer (percent of the time-out) and the
// corrector's turnaround (ms; 0: at once).
struct Line {
  int percent;
  int turnaround;
};
constexpr Line kLines[] = {{45, 0}, {150, 0}, {60, 200}, {300, 200}};

std::string Named(const Place& p, const Line& l) {
  return std::string(p.name) + ", the next answer " + std::to_string(l.percent) + " % of the time-out late, turnaround " +
         std::to_string(l.turnaround) + " ms";
}

// The faults of one case on `slave`.
void Inject(sim::FrameSlave& slave, const Place& p, const Line& l) {
  if (l.turnaround > 0) slave.SetTurnaround(l.turnaround, l.turnaround + 50, 3);
  slave.InjectFault(Fault::Twice(50).ForCode(p.code).After(p.after));
  slave.InjectFault(Fault::LateBy(kTimeOutMs * l.percent / 100).ForCode(p.code).After(p.after));
}

template <class T>
Bytes Of(const T& block) {
  const auto* b = reinterpret_cast<const uint8_t*>(&block);
  return Bytes(b, b + sizeof block);
}

// A sequencer on a corrector whose read regions differ chunk by chunk and
// record by record (a duplicate is always other bytes than the answer it
// stands in for).
struct ReadRewind : seqtest::Sequencer {
  linktest::DrivenClock clock;
  // The line unpaced: whole frames, their timing all on the clock.
  explicit ReadRewind(std::shared_ptr<sim::InstrumentModel> m) : Sequencer(std::move(m), false) {
    view.texts = {{"adv_net_adr", "201"}, {"adv_TimeOut", std::to_string(kTimeOutMs)}};
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  }
  // Two reads side by side in one test (a clean one and one on the faulty line).
  void TestBody() override {}
  bool Settled() { return linktest::LineSettled(link, *device); }
  // A whole read from the read button, on the clock.
  // (The older firmware's read stays at its step 26 once over.)
  void ReadWhole() {
    view.report.clear();
    view.log.clear();
    state.ExchangeStep = 0;
    seq->adv_reloadClick();
    const bool v3xx = state.DeviceIdentity.TypeDevice == 0x0701;
    ASSERT_TRUE(clock.RunUntil([&] { return state.ExchangeStep == setupdesk::sequencer::kIdleStep ||
                                            (v3xx && state.ExchangeStep == 26); },
                               [&] { return Settled(); }, 600000, 60000))
        << "step " << state.ExchangeStep << "\n" << LogText();
    ASSERT_TRUE(clock.RunUntilIdle([&] { return Settled(); }, 600000, 60000));
  }
};

// ------------------------------------------------------------- firmware 4.xx

std::shared_ptr<sim::InstrumentModel> Corrector4xx() {
  std::shared_ptr<sim::K47v4CorrectorModel> m = seqtest::Sequencer::DefaultModel();
  m->Change([&] {
    // The passport texts, serial and DN, the last edits and the event
    // dates: each field its own bytes.
    for (uint32_t a = 2732; a < 3060; ++a) m->Flash.Write(a, Bytes{uint8_t(0x41 + (a * 7 + a / 16) % 26)});
    for (uint32_t a = 9768; a < 9808; ++a) m->Flash.Write(a, Bytes{uint8_t(a * 13 + 5)});
  });
  return m;
}

struct ReadRewind4xx : ReadRewind {
  ReadRewind4xx() : ReadRewind(Corrector4xx()) {}
};

// The request after the one the duplicate was taken on asks as many bytes:
// the late answer comes where that request's answer could.
const Place kPlaces4xx[] = {
    {"a settings chunk answered twice (taken for the next chunk)", kRam, 2},
    {"a current-values chunk answered twice (taken for the next chunk)", kRam, 9},
    {"an edit record answered twice (taken for the next edit)", kFlash, 9},
};
// The request after it asks another length (the counter's name, 40 bytes,
// after the address; the sensor's serial, 4, after the consumer's
// representative): the late answer is of another length than the one
// awaited when it comes.
const Place kPlacesNextOfAnotherLength4xx[] = {
    {"the enterprise's name answered twice (taken for its address)", kFlash, 0},
    {"the supplier's representative answered twice (taken for the consumer's)", kFlash, 3},
};

// `clean`: a read of the same corrector on a clean line.
void ExpectEverySettingInPlace(const Place& place, const Line& line, ReadRewind4xx& clean) {
  SCOPED_TRACE(Named(place, line));
  ReadRewind4xx t;
  Inject(t.Slave(), place, line);
  ASSERT_NO_FATAL_FAILURE(t.ReadWhole());
  // The read ended in the display, once, as the clean one did.
  EXPECT_EQ(t.view.viewCurrentData, 1) << t.LogText();
  const auto& got = t.state.Blocks;
  const auto& want = clean.state.Blocks;
  EXPECT_EQ(Of(got.Passport), Of(want.Passport));
  EXPECT_EQ(Of(got.SetupRam), Of(want.SetupRam));
  EXPECT_EQ(Of(got.CurrentRam), Of(want.CurrentRam));
  EXPECT_EQ(Of(got.Edits), Of(want.Edits));
  EXPECT_EQ(Of(got.EventDates), Of(want.EventDates));
  for (const char* edit : {"adv_name_object_str", "adv_addr_object_str", "adv_counter_str", "adv_boss_str",
                           "adv_user_str", "adv_dn_set"})
    EXPECT_EQ(t.view.texts[edit], clean.view.texts[edit]) << edit;
  // Each answer on the gauge once.
  EXPECT_EQ(t.view.gauge, clean.view.gauge);
  EXPECT_EQ(t.Said(" The corrector answered out of turn"), 0u) << t.LogText();
}

TEST(ReadRewind, A4xxReadAskedAgainFromTheDuplicateEndsWithEverySettingInPlace) {
  ReadRewind4xx clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  ASSERT_EQ(clean.view.viewCurrentData, 1) << clean.LogText();
  for (const Place& place : kPlaces4xx)
    for (const Line& line : kLines) ExpectEverySettingInPlace(place, line, clean);
}

// A late answer of another length than the one awaited shows the line
// behind too (it was taken for a foreign frame and dropped, the duplicate
// staying taken: the passport's address held the enterprise's name, the
// consumer's representative the supplier's).
TEST(ReadRewind, ALateAnswerOfAnotherLengthThanTheNextRequestsShowsTheDuplicateToo) {
  ReadRewind4xx clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  for (const Place& place : kPlacesNextOfAnotherLength4xx)
    for (const Line& line : kLines) ExpectEverySettingInPlace(place, line, clean);
}

// The next request's own answer comes right behind the duplicate, so close
// that what the line carries shows it only where it is read whole: as the
// next request leaves, before that request's echo (the echo is not the
// first thing back), or behind line noise of an odd length on a line
// without echo (the noise shifts the header's two bytes). Taken for the
// next chunk, the duplicate left a settings chunk holding the chunk
// before's bytes and the read shown whole.
struct CloseBehind {
  const char* name;
  bool echo;
  int turnaround;  // the corrector's, fixed (ms)
  int twiceMs;     // the duplicate behind its answer
  int lateMs;      // the next request's own answer after it came (0: at the turnaround)
  Bytes noise;     // before the next request's own answer
};

// The 4.xx corrector with settings and current values that differ chunk by
// chunk.
std::shared_ptr<sim::InstrumentModel> Corrector4xxChangingRam() {
  auto m = Corrector4xx();
  m->Change([&] {
    for (int a = 4608; a < 4608 + 336; ++a) m->Ram[size_t(a)] = uint8_t(a * 7 + a / 64);
    for (int a = 584; a < 584 + 578; ++a) m->Ram[size_t(a)] = uint8_t(a * 5 + a / 64);
  });
  return m;
}

TEST(ReadRewind, AnAnswerRightBehindTheDuplicateIsReadAndTheReadAskedAgain) {
  const CloseBehind cases[] = {
      // The duplicate no sooner than the line's pace (taken at once), the
      // next request's own answer as the request after it leaves.
      {"its own answer as the next request leaves, before its echo", true, 150, 160, 160, {}},
      {"its own answer as the next request leaves, a slower corrector", true, 200, 215, 215, {}},
      {"three noise bytes before its own answer, no echo", false, 200, 180, 0, {0x2B, 0x9E, 0x5A}},
      {"one noise byte before its own answer, no echo", false, 100, 90, 0, {0x37}},
  };
  for (const CloseBehind& c : cases) {
    SCOPED_TRACE(c.name);
    ReadRewind clean(Corrector4xxChangingRam());
    clean.Slave().SetEcho(c.echo);
    clean.proto.Receiving_back = c.echo;
    clean.Slave().SetTurnaround(c.turnaround, c.turnaround, 3);
    ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
    ReadRewind t(Corrector4xxChangingRam());
    t.Slave().SetEcho(c.echo);
    t.proto.Receiving_back = c.echo;
    t.Slave().SetTurnaround(c.turnaround, c.turnaround, 3);
    // The second settings chunk answered twice; the third's answer (late,
    // or with the noise before it) follows.
    t.Slave().InjectFault(Fault::Twice(c.twiceMs).ForCode(kRam).After(1));
    if (c.lateMs > 0) t.Slave().InjectFault(Fault::LateBy(c.lateMs).ForCode(kRam).After(1));
    if (!c.noise.empty()) t.Slave().InjectFault(Fault::Garbage(c.noise).ForCode(kRam).After(1));
    ASSERT_NO_FATAL_FAILURE(t.ReadWhole());
    EXPECT_EQ(t.view.viewCurrentData, 1) << t.LogText();
    EXPECT_EQ(Of(t.state.Blocks.SetupRam), Of(clean.state.Blocks.SetupRam));
    EXPECT_EQ(Of(t.state.Blocks.CurrentRam), Of(clean.state.Blocks.CurrentRam));
    EXPECT_EQ(t.view.gauge, clean.view.gauge);
  }
}

// A request answered twice and the next one's own answer lost: no answer
// comes behind the duplicate to show it, so taken on the line's quiet it
// stands for the lost answer (a chunk or record holding the one before's
// bytes, the read shown whole).
struct LostBehindADuplicate {
  const char* name;
  bool echo;
  int turnaround;  // the corrector's, from this to 10 ms more
  int twiceMs;     // the duplicate behind its answer
  uint8_t code;    // the duplicate's request is the `after`th of this code
  int after;
};

// The request is asked again instead, not at its time-out, and its own
// answer taken: every setting in place, each answer on the gauge once.
void ExpectTheLostRequestAskedAgain(const LostBehindADuplicate& c) {
  SCOPED_TRACE(c.name);
  auto setUp = [&](ReadRewind& r) {
    r.Slave().SetEcho(c.echo);
    r.proto.Receiving_back = c.echo;
    r.Slave().SetTurnaround(c.turnaround, c.turnaround + 10, 3);
  };
  ReadRewind clean(Corrector4xxChangingRam());
  setUp(clean);
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  ReadRewind t(Corrector4xxChangingRam());
  setUp(t);
  t.Slave().InjectFault(Fault::Twice(c.twiceMs).ForCode(c.code).After(c.after));
  t.Slave().InjectFault(Fault::Drop().ForCode(c.code).After(c.after));
  ASSERT_NO_FATAL_FAILURE(t.ReadWhole());
  EXPECT_EQ(t.view.viewCurrentData, 1) << t.LogText();
  EXPECT_EQ(Of(t.state.Blocks.SetupRam), Of(clean.state.Blocks.SetupRam));
  EXPECT_EQ(Of(t.state.Blocks.CurrentRam), Of(clean.state.Blocks.CurrentRam));
  EXPECT_EQ(Of(t.state.Blocks.Edits), Of(clean.state.Blocks.Edits));
  EXPECT_EQ(t.view.gauge, clean.view.gauge);
  EXPECT_LT(t.clock.Now() - clean.clock.Now(), kTimeOutMs) << t.LogText();
}

// The duplicate sooner than the corrector has ever answered a chunk but
// within the allowance the rule keeps for an instrument's own unevenness
// (the fourth current-values chunk answered twice, the fifth's answer lost).
TEST(ReadRewind, ADuplicateSoonerThanThePaceIsNotTakenForAChunkWhoseAnswerIsLost) {
  const LostBehindADuplicate cases[] = {
      {"echo, turnaround 200-210 ms, the duplicate 150 ms behind", true, 200, 150, kRam, 9},
      {"no echo, turnaround 200-210 ms, the duplicate 165 ms behind", false, 200, 165, kRam, 9},
      {"echo, turnaround 100-110 ms, the duplicate 75 ms behind", true, 100, 75, kRam, 9},
  };
  for (const auto& c : cases) ExpectTheLostRequestAskedAgain(c);
}

// The duplicate later than the corrector has ever answered (the lost
// answer's request went out right behind the answer duplicated): the
// request's own answer did not come at its pace, and the frame may as well
// be the answer before's duplicate. Taken on the line's quiet at once, it
// left a current-values chunk, a settings chunk or an edit record holding
// the bytes of the one before.
TEST(ReadRewind, ADuplicateLaterThanThePaceIsNotTakenForARequestWhoseAnswerIsLost) {
  const LostBehindADuplicate cases[] = {
      {"echo, turnaround 25-35 ms, a current-values chunk's duplicate 100 ms behind", true, 25, 100, kRam, 9},
      {"no echo, turnaround 40-50 ms, a current-values chunk's duplicate 120 ms behind", false, 40, 120, kRam, 9},
      {"echo, turnaround 110-120 ms, a current-values chunk's duplicate 190 ms behind", true, 110, 190, kRam, 9},
      // The third edit record answered twice, the fourth lost (a few
      // answers of a record's length came before: the line's pace).
      {"echo, turnaround 40-50 ms, an edit record's duplicate 100 ms behind", true, 40, 100, kFlash, 10},
  };
  for (const auto& c : cases) ExpectTheLostRequestAskedAgain(c);
}

// ------------------------------------------------------------ firmware 07.01

std::shared_ptr<sim::InstrumentModel> Corrector0701() {
  auto m = sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, 800000000);
  m->ConfiguratorPassword = 12345;
  m->Change([&] {
    // The passport, the change records and the alarm lines: each its own bytes.
    for (uint32_t a = 436; a < 760; ++a) m->Flash.Write(a, Bytes{uint8_t(0x41 + (a * 7 + a / 14) % 26)});
    for (uint32_t a = 1006; a < 1006 + 36 * 9; ++a) m->Flash.Write(a, Bytes{uint8_t(0x41 + (a * 5 + a / 36) % 26)});
  });
  return m;
}

struct ReadRewind0701 : ReadRewind {
  ReadRewind0701() : ReadRewind(Corrector0701()) {
    state.DeviceIdentity.TypeDevice = 0x0701;
    state.DeviceIdentity.VersionDevice = 701;
    state.Language = 0;
  }
};

// The request after the one the duplicate was taken on asks as many bytes.
const Place kPlaces0701[] = {
    {"a change record answered twice (taken for the next)", kFlash, 8},
    {"an alarm line answered twice (taken for the next)", kFlash, 13},
};

void ExpectEveryLineOnceInPlace(const Place& place, const Line& line, ReadRewind0701& clean) {
  SCOPED_TRACE(Named(place, line));
  ReadRewind0701 t;
  Inject(t.Slave(), place, line);
  ASSERT_NO_FATAL_FAILURE(t.ReadWhole());
  EXPECT_EQ(t.view.report, clean.view.report) << t.LogText();
  EXPECT_EQ(t.view.viewCurrentDataV3xx, 1);
  for (const char* edit : {"adv_name_object_str", "adv_addr_object_str", "adv_counter_str", "adv_boss_str",
                           "adv_user_str", "adv_dn_set"})
    EXPECT_EQ(t.view.texts[edit], clean.view.texts[edit]) << edit;
  EXPECT_EQ(t.Said(" The corrector answered out of turn"), 0u) << t.LogText();
}

TEST(ReadRewind, A0701ReadAskedAgainFromTheDuplicateReportsEveryLineOnceInPlace) {
  ReadRewind0701 clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  ASSERT_FALSE(clean.view.report.empty()) << clean.LogText();
  for (const Place& place : kPlaces0701)
    for (const Line& line : kLines) ExpectEveryLineOnceInPlace(place, line, clean);
}

// As the 4.xx case above: the request after asks another length (the
// counter's name after the address; the first change record after the
// image's second half). The image's display is a hand-on for good: shown
// once, after the line let it (TZerEdeQZ::HandOn), never with the first
// half's bytes in the second's place.
TEST(ReadRewind, A0701LateAnswerOfAnotherLengthShowsTheDuplicateToo) {
  ReadRewind0701 clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  const Place places[] = {
      {"the enterprise's name answered twice (taken for its address)", kFlash, 0},
      {"the first half of the settings image answered twice (taken for the second)", kRam, 0},
  };
  for (const Place& place : places)
    for (const Line& line : kLines) ExpectEveryLineOnceInPlace(place, line, clean);
}

// The read's last requests: the edit record before the last answered
// twice (its duplicate taken for the last, whose late answer comes while
// the event dates, of another length, are asked), or the last answered
// twice (its duplicate is no answer of the event dates). The display hands
// the read on with every setting in place.
TEST(ReadRewind, A4xxReadsLastRequestsAnsweredTwiceEndWithEverySettingInPlace) {
  ReadRewind4xx clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  const Place places[] = {
      {"the last edit record but one answered twice (taken for the last)", kFlash, 11},
      {"the last edit record answered twice (before the event dates)", kFlash, 12},
  };
  for (const Place& place : places)
    for (const Line& line : kLines) ExpectEverySettingInPlace(place, line, clean);
}

// As above on the older firmware: the last alarm line but one answered
// twice, its duplicate taken for the last (the late answer comes while the
// read's closing RAM request, of another length, is out).
TEST(ReadRewind, A0701ReadsLastRequestsAnsweredTwiceReportEveryLineOnceInPlace) {
  ReadRewind0701 clean;
  ASSERT_NO_FATAL_FAILURE(clean.ReadWhole());
  const Place places[] = {
      {"the last alarm line but one answered twice (taken for the last)", kFlash, 19},
  };
  for (const Place& place : places)
    for (const Line& line : kLines) ExpectEveryLineOnceInPlace(place, line, clean);
}

}  // namespace

namespace {

// Where no step can be asked again (a write, the identification) the link
// gives the exchange up: the sequencer stops it as a failure said in the
// log, a read not taken, a collection's poll polled again at its period.
TEST(ReadRewind, AnExchangeTheLinkGivesUpStopsSaidAsAFailure) {
  for (const bool collection : {false, true}) {
    SCOPED_TRACE(collection ? "the collection's poll" : "a read");
    ReadRewind4xx t;
    t.state.Language = 1;
    t.state.DeviceIdentity.TypeDevice = 0x0B01;
    t.state.DeviceIdentity.VersionDevice = 412;
    t.state.DeviceDataRead = true;
    t.view.down["Start"] = collection;
    t.state.ExchangeStep = 10;
    t.seq->Begin();
    ASSERT_TRUE(t.clock.RunUntil([&] { return t.state.ExchangeStep == 11; }, [&] { return t.Settled(); }));
    const int timers = t.view.repeatTimer;
    ASSERT_TRUE(t.proto.OnTimeOut);
    t.proto.OnTimeOut(&t.proto);
    EXPECT_EQ(t.state.ExchangeStep, setupdesk::sequencer::kIdleStep);
    EXPECT_EQ(t.Said(" Корректор ответил не в очередь, обмен остановлен"), 1u) << t.LogText();
    if (collection) {
      EXPECT_EQ(t.view.repeatTimer, timers + 1);
    } else {
      EXPECT_FALSE(t.state.DeviceDataRead);
      EXPECT_TRUE(t.seq->ReadCut());
    }
    ASSERT_TRUE(t.clock.RunUntilIdle([&] { return t.Settled(); }, 600000, 60000));
  }
}

}  // namespace
