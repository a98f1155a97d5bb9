// The K47 V4 variants driven answer by answer in memory (no link): which
// slot a read starts at when a ring is larger than the variant's buffer, the
// resend of a current-data step, and what a stopped transfer does with an
// answer that still comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"

namespace {

// A variant without a link: a command only builds its frame, which the test
// reads back, and the test hands in the answers.
template <class Variant>
struct Bare : Variant {
  int answered = 0;
  // The address of the last flash read, [slave][n][0x31][address u32][count]...
  uint32_t LastAddress() const {
    uint32_t a;
    std::memcpy(&a, this->TransmitBuffer + 3, 4);
    return a;
  }
  // The code byte and the address of the last request.
  uint8_t LastCode() const { return this->TransmitBuffer[2]; }
  uint32_t LastRamAddress() const { return this->TransmitBuffer[3] | this->TransmitBuffer[4] << 8; }
  uint8_t LastCount() const { return this->TransmitBuffer[5]; }
  // The count of the last read, RAM or flash.
  size_t LastAsked() const { return LastCode() == 0x10 ? LastCount() : this->TransmitBuffer[7]; }
  void ClearRequest() { std::memset(this->TransmitBuffer, 0, 8); }
  // Answers the last request with a record whose first word is `mark`.
  void Answer(uint32_t mark, size_t length) {
    // Room for the mark also when fewer bytes are asked (a text step's
    // answer of two bytes): the handler is told only `length` of them.
    std::vector<char> data(std::max<size_t>(length, 4), 0);
    std::memcpy(data.data(), &mark, 4);
    const auto handler = this->OnReceiveExecuted;
    ++answered;
    handler(int16_t(length), data.data());
  }
  // Answers the last read with as many bytes as it asked (RAM 0x10: the
  // count after a 16-bit address; flash 0x31: after a 32-bit one).
  void AnswerAsked(uint32_t mark) { Answer(mark, LastAsked()); }
};

TEST(K47v4Reads, RingLargerThanTheBufferGivesItsNewestRecords) {
  struct Case {
    const char* what;
    bool throughAdapter;
    uint32_t wantFirstSlot, wantCount;
  };
  // A day-error ring of 1500 records, all written: the corrector's buffer
  // holds 1000 of them, the adapter variant's 4000.
  for (const Case& c : {Case{"direct", false, 500, 1000}, Case{"adapter", true, 0, 1500}}) {
    SCOPED_TRACE(c.what);
    SLOGinFlash_K47v4xx block{};
    block.AddrDayErr = 0x40000;
    block.SizeDayErr = 1500;
    block.CountDayErr = 1500;
    const uint32_t base = c.throughAdapter ? 0x100000 : 0;
    int count = -1;
    STEMPDayERRORSInFlash_K47v4xx* first = nullptr;
    auto done = [&](int n, STEMPDayERRORSInFlash_K47v4xx* f) {
      count = n;
      first = f;
    };
    auto run = [&](auto& proto) {
      proto.GetK47LogUser(0, 0, 0);
      ASSERT_EQ(proto.LastAddress(), base + 0x40000 + c.wantFirstSlot * 68);
      for (uint32_t slot = c.wantFirstSlot; count < 0 && proto.answered < 5000; ++slot)
        proto.Answer(slot % 1500, 68);
      EXPECT_EQ(uint32_t(proto.answered), c.wantCount);
      ASSERT_EQ(uint32_t(count), c.wantCount);
      EXPECT_EQ(first[0].Date, c.wantFirstSlot);
      EXPECT_EQ(first[count - 1].Date, 1499u);  // the newest record last
    };
    if (c.throughAdapter) {
      Bare<TZerEdeQZ_LK47V4> proto;
      proto.WorkLOGinFlash = block;
      proto.pFlash = base;
      proto.OnReadLOGDayErr = done;
      run(proto);
    } else {
      Bare<TZerEdeQZ_K47V4> proto;
      proto.LOGinFlash = block;
      proto.OnReadLOGDayErr = done;
      run(proto);
    }
  }
}

TEST(K47v4Reads, TransfCurrentAsksTheCurrentDataStepInProgressAgain) {
  Bare<TZerEdeQZ_K47V4> p;
  p.OnReceiveExecuted = [](int16_t, char*) {};
  p.GetCurrentLog(1);
  for (int i = 0; i < 8; ++i) p.AnswerAsked(0);  // 7 text and number steps, one RAM piece
  ASSERT_EQ(p.LastCode(), 0x10);
  ASSERT_EQ(p.LastRamAddress(), 4608u + 32);
  p.ClearRequest();
  p.TransfCurrent();
  EXPECT_EQ(p.LastCode(), 0x10);
  EXPECT_EQ(p.LastRamAddress(), 4608u + 32);
  EXPECT_EQ(p.LastCount(), 32);
  bool done = false;
  p.OnCurrentData = [&](SCurrentData*) { done = true; };
  for (int i = 0; i < 35 && !done; ++i) p.AnswerAsked(0);
  ASSERT_TRUE(done);
  // Outside an assembly (here during an information read) nothing is sent.
  p.GedK47Info(0);
  p.ClearRequest();
  p.TransfCurrent();
  EXPECT_EQ(p.LastCode(), 0);
}

// A transfer stopped while its request is out: the walk's stop (the link's
// BreakTransmit and the reads' Stop), either of them alone (a caller that
// only stops the link), or none (the control: an answer of another length is
// asked again). After a stop the answer that still comes, of another length
// or of the one asked, sends nothing, counts no repetition and fires no
// event, and the caller's handler is back for what follows.
TEST(K47v4Reads, AStoppedTransferSendsNothingOnALateAnswer) {
  enum class StopBy { None, Reads, Link, Both };
  struct Transfer {
    const char* what;
    bool adapterOnly;
  };
  const Transfer transfers[] = {{"module information", true}, {"information block", false}, {"hour log", false}};
  const std::pair<StopBy, const char*> stops[] = {
      {StopBy::None, "not stopped"}, {StopBy::Reads, "reads stopped"}, {StopBy::Link, "link stopped"},
      {StopBy::Both, "both stopped"}};
  SLOGinFlash_K47v4xx block{};
  block.AddrHour = 0x20000;
  block.SizeHour = 100;
  block.CountHour = 50;

  auto run = [&](auto& p, int transfer, StopBy stop, bool wrongLength) {
    int events = 0, callerGot = 0;
    p.OnReceiveExecuted = [&](int16_t, char*) { ++callerGot; };
    p.OnReadInfo1 = [&](SF149_K47v4xx*) { ++events; };
    p.OnReadLOGHour = [&](int, STEMPHoureInFlash_K47v4xx*) { ++events; };
    size_t asked = 0;
    if constexpr (std::is_same_v<std::decay_t<decltype(p)>, Bare<TZerEdeQZ_LK47V4>>) {
      p.OnModuleInfoRAM = [&](SModuleInfoRAM*) { ++events; };
      p.WorkLOGinFlash = block;
      switch (transfer) {
        case 0: p.GetModuleInfoRAM(3); asked = sizeof(SModuleInfoRAM); break;
        case 1: p.GetK47Info1(0x100000); break;
        default: p.GetK47LogHour(0, 0, 0); break;
      }
    } else {
      p.LOGinFlash = block;
      if (transfer == 1) p.GetK47Info1();
      else p.GetK47LogHour(0, 0, 0);
    }
    if (!asked) asked = p.LastAsked();
    ASSERT_NE(p.LastCode(), 0);
    p.SetRepetitionCounter(0);
    if (stop == StopBy::Link || stop == StopBy::Both) p.BreakTransmit();
    if (stop == StopBy::Reads || stop == StopBy::Both) p.Reads().Stop();
    p.ClearRequest();
    const size_t late = wrongLength ? (asked == 1 ? 2 : 1) : asked;
    p.Answer(7, late);
    if (stop == StopBy::None) {
      if (wrongLength) {
        // Asked again, counted.
        EXPECT_NE(p.LastCode(), 0);
        EXPECT_EQ(p.GetRepetitionCounter(), 1);
      } else {
        // Taken: the next piece or record is asked (the module information
        // has none: its event fires).
        EXPECT_TRUE(p.LastCode() != 0 || events == 1);
      }
      return;
    }
    EXPECT_EQ(p.LastCode(), 0) << "a request went out after the stop";
    EXPECT_EQ(p.GetRepetitionCounter(), 0);
    // And whatever comes after it.
    p.Answer(7, asked);
    p.Answer(7, 1);
    EXPECT_EQ(p.LastCode(), 0) << "a request went out after the stop";
    EXPECT_EQ(p.GetRepetitionCounter(), 0);
    EXPECT_EQ(events, 0);
    EXPECT_GE(callerGot, 2);  // the caller's handler is back
  };

  for (int t = 0; t < 3; ++t) {
    for (const auto& [stop, how] : stops) {
      for (const bool wrong : {true, false}) {
        for (const bool adapter : {true, false}) {
          if (!adapter && transfers[t].adapterOnly) continue;
          SCOPED_TRACE(std::string(adapter ? "adapter, " : "direct, ") + transfers[t].what + ", " + how +
                       (wrong ? ", answer of another length" : ", answer of the length asked"));
          if (adapter) {
            Bare<TZerEdeQZ_LK47V4> p;
            run(p, t, stop, wrong);
          } else {
            Bare<TZerEdeQZ_K47V4> p;
            run(p, t, stop, wrong);
          }
        }
      }
    }
  }
}

}  // namespace
