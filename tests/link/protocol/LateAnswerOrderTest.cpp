// A corrector that stalls on a request past the time-out, on a line that
// echoes what is sent and on one that does not: after the resend the line
// carries the echo of each copy, the late answer to the first and the answer
// to each copy, in whatever order the stall left them, some of them even
// after the next request has gone out. Whatever the order, the master takes
// exactly one answer for the stalled request, and the next requests get
// their own answers: nothing of a copy's echo or answer is taken for theirs.
// The orders are given by sim::Fault::Order on a pseudo-terminal; the link's
// timers run on the test's clock, so every order comes exactly as written.
#include <gtest/gtest.h>

#include <functional>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/protocol/SIDDevice.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/K47v4Archive.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

using linktest::Bytes;
using sim::LogEntry;

constexpr uint8_t kAddress = 201;
constexpr uint32_t kPassword = 4321;
constexpr uint8_t kRefusal = 0x01;

// A request of the kind under test: the stalled one (0), the next (1, which
// the corrector refuses, so a copy's acknowledgement taken for it shows) and
// the one after (2).
struct Kind {
  const char* name;
  bool data;
  std::function<void(TZerEdeQZ_K47&, int)> send;
  // Writes only: the next one is refused (else every write is accepted, so
  // every acknowledgement is the same byte and only the order tells them).
  bool refuseNext = true;
};

Bytes Filled(size_t n, uint8_t first) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i);
  return b;
}

void Variable(TZerEdeQZ_K47& p, uint8_t variable, const Bytes& value) {
  p.SetVarNumber(value.data(), int(value.size()), kPassword, variable, 0, 0);
}

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"Setting", false, [](TZerEdeQZ_K47& p, int i) { Variable(p, 12, Filled(4, uint8_t(0x10 * i + 1))); }},
      {"SettingAccepted", false,
       [](TZerEdeQZ_K47& p, int i) { Variable(p, 12, Filled(4, uint8_t(0x10 * i + 1))); }, false},
      {"MenuRecord", false,
       [](TZerEdeQZ_K47& p, int i) {
         Bytes record = Filled(33, uint8_t(0x41 + i));
         record[0] = uint8_t(100 + i);
         Variable(p, 248, record);
       }},
      {"PassportText", false,
       [](TZerEdeQZ_K47& p, int i) {
         Bytes text = Filled(41, uint8_t(0x61 + i));
         text[0] = uint8_t(i);
         Variable(p, 248, text);
       }},
      {"Password", false, [](TZerEdeQZ_K47& p, int i) { Variable(p, 35, Filled(4, uint8_t(0x30 + i))); }},
      {"Clock", false, [](TZerEdeQZ_K47& p, int i) { Variable(p, 51, Filled(4, uint8_t(0x20 + i))); }},
      {"ModulePiece", false,
       [](TZerEdeQZ_K47& p, int i) {
         const Bytes piece = Filled(64, uint8_t(0x80 + i));
         p.WriteRAM(uint16_t(0x1600 + 64 * i), 64, piece.data());
       }},
      {"RamRead", true, [](TZerEdeQZ_K47& p, int i) { p.ReadRAM(uint16_t(0x100 + 0x100 * i), 16); }},
      {"FlashRead", true, [](TZerEdeQZ_K47& p, int i) { p.ReadFlashLarge(uint32_t(0x20000 + 0x100 * i), 40); }},
  };
  return kinds;
}

// One order of what the line carries after the stall (sim::Fault::Order:
// e1 a1 the stalled request's echo and late answer, e2 a2 the copy's, e3 a3
// the next request's).
struct Order {
  const char* script;
  const char* what;
  // Something of the stalled exchange comes only once the next request is
  // out: with or without an echo it is known by its bytes (the answer the
  // stalled request already got) and dropped.
  bool intoTheNext;
};

const Order kOrders[] = {
    {"e1 | a1 e2 a2", "late answer before the copy's echo (the corrector stalls, answers, then takes the copy in)",
     false},
    {"e1 | e2 a1 a2", "late answer between the copy's echo and its answer", false},
    {"e1 | e2 a2 a1", "late answer after the copy's answer", false},
    {"| e1 e2 a1 a2", "both echoes after the time-out, then both answers", false},
    {"| e1 a1 e2 a2", "the first copy's echo and answer after the time-out, then the copy's", false},
    {"e1 | a1", "late answer, the copy lost", false},
    {"e1 | e2 a2", "the late answer lost, the copy answered", false},
    {"e1 | e2 a2 | a1 e3 a3", "late answer later than the hold, before the next request's echo", true},
    {"e1 | a1 e2 | a2 e3 a3", "the copy's answer later than the hold, before the next request's echo", true},
};

struct Case {
  Kind kind;
  Order order;
  bool echo;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = std::string(c.kind.name) + (c.echo ? "Echo" : "NoEcho") + "_";
  for (const char* p = c.order.script; *p; ++p) {
    if (*p == '|') name += "_";
    else if (*p != ' ') name += *p;
  }
  return name;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Kind& k : Kinds())
    for (const Order& o : kOrders)
      for (bool echo : {true, false}) cases.push_back({k, o, echo});
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.kind.name << (c.echo ? ", echo on, " : ", echo off, ") << c.order.script << " (" << c.order.what << ")";
}

struct LateAnswerOrder : ::testing::TestWithParam<Case> {
  linktest::ScaledTime scale{0.05};
  linktest::DrivenClock clock;
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 1, 7), kAddress);
  sim::PtyDevice device{model};
  TNewDevCom link;
  TZerEdeQZ_K47 proto;
  std::vector<Bytes> answers;
  int repetitions = 0;

  LateAnswerOrder() {
    model->ConfiguratorPassword = kPassword;
    model->RefusalVerdict = kRefusal;
    model->Change([&] {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 16; ++j) model->Ram[0x100 + 0x100 * i + j] = uint8_t(0x11 * (i + 1) + j);
        model->Flash.Write(uint32_t(0x20000 + 0x100 * i), Filled(40, uint8_t(0x90 + 0x10 * i)));
      }
    });
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    proto.SetMasterNetAddress(240);
    proto.SetSlaveNetAddress(kAddress);
    proto.SetTimeOut(40000);  // 2 s on the clock
    proto.SetTimePackage(2);
    proto.NullByteEnabled = false;
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 10) proto.BreakTransmit();  // a caller's limit: never hang
    };
  }
  bool Settled() { return linktest::LineSettled(link, device); }
  bool Run(const std::function<bool()>& cond) {
    return clock.RunUntil(cond, [&] { return Settled(); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return Settled(); });
  }
};

TEST_P(LateAnswerOrder, TheStalledRequestIsAnsweredOnceAndTheNextOnesGetTheirOwn) {
  const Case& c = GetParam();
  device.Slave().SetEcho(c.echo);
  proto.Receiving_back = c.echo;
  ASSERT_TRUE(proto.Initialization());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());

  // The answers each request gets from a corrector that does not stall.
  std::vector<Bytes> expected;
  if (c.kind.data) {
    for (int i = 0; i < 3; ++i) {
      if (c.kind.name == std::string("RamRead")) {
        expected.push_back(Bytes(model->Ram.begin() + 0x100 + 0x100 * i, model->Ram.begin() + 0x110 + 0x100 * i));
      } else {
        expected.push_back(Filled(40, uint8_t(0x90 + 0x10 * i)));
      }
    }
  } else if (c.kind.refuseNext) {
    expected = {Bytes{0xFF}, Bytes{kRefusal}, Bytes{0xFF}};
    // The next request is refused: its place among the writes the corrector
    // gets is the third (the stalled request, its copy, the next one).
    model->Change([&] { model->RefusedWrites = {model->Commands.size() + 3}; });
  } else {
    expected = {Bytes{0xFF}, Bytes{0xFF}, Bytes{0xFF}};
  }
  // Each answer asks the next question at once, as the write sequences do.
  proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    answers.emplace_back(b, b + n);
    if (answers.size() < 3) c.kind.send(proto, int(answers.size()));
  };
  device.Slave().InjectFault(sim::Fault::Order(c.order.script));
  c.kind.send(proto, 0);
  ASSERT_TRUE(Run([&] { return answers.size() >= 3; })) << answers.size() << " answers, " << repetitions
                                                          << " repetitions";
  ASSERT_TRUE(RunOut());
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], expected[0]);
  EXPECT_EQ(answers[1], expected[1]);
  EXPECT_EQ(answers[2], expected[2]);
  // The stalled request went out twice, every other once, in order. Where
  // one of the stalled request's answers is lost and the next request's is
  // the same byte, coming before the copy could have, that one may be the
  // copy still due: a write is never sent again for it but by its
  // time-out (one repetition more), never at once.
  const std::string script = c.order.script;
  const bool oneLost = !c.kind.data && !c.kind.refuseNext && (script == "e1 | a1" || script == "e1 | e2 a2");
  EXPECT_EQ(repetitions, oneLost ? 2 : 1);
  const std::vector<Bytes> frames = device.Slave().Frames(LogEntry::kFromMaster);
  ASSERT_EQ(frames.size(), oneLost ? 5u : 4u);
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_NE(frames[1], frames[2]);
  if (oneLost) {
    EXPECT_EQ(frames[2], frames[3]);
  }
  EXPECT_NE(frames[frames.size() - 2], frames.back());
}

INSTANTIATE_TEST_SUITE_P(Orders, LateAnswerOrder, ::testing::ValuesIn(AllCases()), Name);

// The fixed-length answers (module count, identification, module
// information) on the same orders: a late answer, the resend's answer and
// the line's echoes before, between and after the resend's echo, on a line
// that echoes and one that does not. Each request of three different ones
// gets its own answer; the stalled one is answered once. The module count
// used to take the resend's echo for the answer (-128) on an echoing line.
namespace fixed {

struct Kind {
  const char* name;
  bool r80Logger;  // TZerEdeQZ_L6x6, else TZerEdeQZ_LK47V4
  // The three requests, in order: 'c' module count, 'i' identification,
  // 'm' module information of entry 1, 'M' of entry 0.
  const char* sequence;
};

const Kind kKinds[] = {
    {"CountLK47V4", false, "cim"},
    {"CountL6x6", true, "cim"},
    {"Identification", false, "icm"},
    {"ModuleInfo", false, "Mci"},
};

struct Case {
  Kind kind;
  Order order;
  bool echo;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = std::string(c.kind.name) + (c.echo ? "Echo" : "NoEcho") + "_";
  for (const char* p = c.order.script; *p; ++p) {
    if (*p == '|') name += "_";
    else if (*p != ' ') name += *p;
  }
  return name;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.kind.name << (c.echo ? ", echo on, " : ", echo off, ") << c.order.script << " (" << c.order.what << ")";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Kind& k : kKinds)
    for (const Order& o : kOrders)
      for (bool echo : {true, false}) cases.push_back({k, o, echo});
  return cases;
}

struct FixedAnswerOrder : ::testing::TestWithParam<Case> {
  linktest::ScaledTime scale{0.05};
  linktest::DrivenClock clock;
  std::shared_ptr<sim::K47AdapterModel> model = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  sim::PtyDevice device{model};
  TNewDevCom link;
  TZerEdeQZ_LK47V4 adapter;
  TZerEdeQZ_L6x6 logger;
  std::vector<std::string> answers;
  int repetitions = 0;

  TZerEdeQZ& Proto() { return GetParam().kind.r80Logger ? static_cast<TZerEdeQZ&>(logger) : adapter; }
  void Send(char what) {
    switch (what) {
      case 'c':
        if (GetParam().kind.r80Logger) logger.ReadModuleCouter();
        else adapter.ReadModuleCouter();
        break;
      case 'i': Proto().GetDeviceID(); break;
      case 'm':
      case 'M': {
        const uint8_t entry = what == 'm' ? 1 : 0;
        if (GetParam().kind.r80Logger) logger.GetModuleInfoRAM(entry);
        else adapter.GetModuleInfoRAM(entry);
        break;
      }
    }
  }
  void Answered(std::string text) {
    answers.push_back(std::move(text));
    const char* sequence = GetParam().kind.sequence;
    if (answers.size() < 3) Send(sequence[answers.size()]);
  }

  FixedAnswerOrder() {
    model->SerialDevice = 900;
    for (uint32_t k = 0; k < 2; ++k) {
      SModuleInfoRAM info{};
      info.TypeDevice = 0x0B01;
      info.SerialDevice = 501 + k;
      info.IDDevice = 61 + k;
      info.pFlash = 0x10000 * (k + 1);
      model->AddRawModule(info);
    }
    model->CountByte = 2;
    link.SetCommNet(device.Path());
    for (TZerEdeQZ* p : {static_cast<TZerEdeQZ*>(&adapter), static_cast<TZerEdeQZ*>(&logger)}) {
      p->SetDeviceComm(&link);
      p->WorkType = wtNet9600;
      p->SetMasterNetAddress(240);
      p->SetSlaveNetAddress(203);
      p->SetTimeOut(40000);  // 2 s on the clock
      p->SetTimePackage(2);
      p->NullByteEnabled = false;
      p->Repetition = true;
      p->OnRepetition = [this, p](int32_t c) {
        repetitions = c;
        if (c >= 10) p->BreakTransmit();  // a caller's limit: never hang
      };
      p->OnReceivedIDDevice = [this](SIDDevice* id) { Answered("id " + std::to_string(id->SerialDevice)); };
    }
    adapter.OnReceiveModuleCounter = [this](int32_t n) { Answered("count " + std::to_string(n)); };
    logger.OnReceiveModuleCounter = adapter.OnReceiveModuleCounter;
    adapter.OnModuleInfoRAM = [this](SModuleInfoRAM* i) { Answered("info " + std::to_string(i->SerialDevice)); };
    logger.OnModuleInfoRAM = adapter.OnModuleInfoRAM;
  }
  bool Settled() { return linktest::LineSettled(link, device); }
};

TEST_P(FixedAnswerOrder, TheStalledRequestIsAnsweredOnceAndTheNextOnesGetTheirOwn) {
  const Case& c = GetParam();
  device.Slave().SetEcho(c.echo);
  Proto().Receiving_back = c.echo;
  ASSERT_TRUE(Proto().Initialization());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
  auto expected = [](char what) -> std::string {
    switch (what) {
      case 'c': return "count 2";
      case 'i': return "id 900";
      case 'm': return "info 502";
      default: return "info 501";
    }
  };
  device.Slave().InjectFault(sim::Fault::Order(c.order.script));
  Send(c.kind.sequence[0]);
  ASSERT_TRUE(clock.RunUntil([&] { return answers.size() >= 3; }, [&] { return Settled(); }))
      << answers.size() << " answers, " << repetitions << " repetitions";
  ASSERT_TRUE(clock.RunUntilIdle([&] { return Settled(); }));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], expected(c.kind.sequence[0]));
  EXPECT_EQ(answers[2], expected(c.kind.sequence[2]));
  // What comes of the stalled exchange after the next request has gone is
  // known by its bytes or its length, with or without an echo.
  EXPECT_EQ(answers[1], expected(c.kind.sequence[1]));
  // A late module count without an echo before the identification's answer
  // is read with it as one identification, whose sum fails: asked again.
  if (c.echo || !c.order.intoTheNext || c.kind.sequence[0] != 'c') {
    EXPECT_EQ(repetitions, 1);
    const std::vector<Bytes> frames = device.Slave().Frames(LogEntry::kFromMaster);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], frames[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, FixedAnswerOrder, ::testing::ValuesIn(AllCases()), Name);

}  // namespace fixed

}  // namespace
