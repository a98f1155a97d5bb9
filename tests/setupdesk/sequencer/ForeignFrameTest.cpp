// A good frame of another command before a request's answer: the
// corrector's late identification (14 bytes) 40 ms ahead of a read chunk's
// own answer, or right before it in one write, on the firmware 4.xx read and
// on the collection's poll, at 9600 bd with echo. Every step says its answer
// through the protocol's table, so the frame is dropped and the chunk's own
// answer taken: the read ends whole, asks each of its requests once in its
// order (the identification asked after the dropped frame aside), and no
// "bad answer" stops it; a poll that meets one still gives its record.
#include <cstring>

#include "setupdesk/sequencer/SequencerFixture.h"

namespace seqtest {
namespace {

constexpr uint8_t kIdentify = 0x0F, kRam = 0x10, kFlash = 0x31;
// The identification ahead of the answer (the line's late copy of it).
constexpr int kAheadMs = 40;

Bytes Of(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

// Requests of the read of module 0 but the identifications, in order.
std::vector<Sent> ReadRequests() {
  std::vector<Sent> r = {{0x08, 0, 0},      {kFlash, 2740, 80}, {kFlash, 2820, 80}, {kFlash, 2940, 40},
                         {kFlash, 2900, 20}, {kFlash, 2920, 20}, {kFlash, 2732, 4},  {kFlash, 2736, 2}};
  for (uint32_t a = 4608; a < 4608 + 320; a += 64) r.push_back({kRam, a, 64});
  r.push_back({kRam, 4928, 16});
  for (uint32_t a = 0x248; a < 0x248 + 576; a += 64) r.push_back({kRam, a, 64});
  r.push_back({kRam, 0x488, 2});
  r.push_back({kFlash, 3516, 72});
  for (uint32_t a : {2980u, 2996u, 3012u, 3044u, 3028u}) r.push_back({kFlash, a, 16});
  r.push_back({kFlash, 9768, 40});
  return r;
}

struct ForeignCase {
  const char* name;
  int code;   // the request whose answer the identification precedes
  int after;  // requests of that code passed first
  int aheadMs;
};

const ForeignCase kCases[] = {
    {"BeforeASettingsChunk", kRam, 2, kAheadMs},
    {"BeforeACurrentValuesChunk", kRam, 11, kAheadMs},
    {"BeforeAPassportText", kFlash, 1, kAheadMs},
    {"BeforeTheComposition", kFlash, 7, kAheadMs},
    {"BeforeAnEditRecord", kFlash, 9, kAheadMs},
    {"RightBeforeAChunkInOneWrite", kRam, 5, 0},
};

struct ForeignFrame : Sequencer, ::testing::WithParamInterface<ForeignCase> {
  ForeignFrame() {
    state.Language = 1;
    view.texts = {{"adv_net_adr", "201"}, {"adv_TimeOut", "5000"}};
  }
  std::vector<Sent> RequestsButIdentifications() {
    std::vector<Sent> out;
    for (const Sent& s : Requests())
      if (s.code != kIdentify) out.push_back(s);
    return out;
  }
};

TEST_P(ForeignFrame, TheReadDropsItAndEndsWhole) {
  const ForeignCase& c = GetParam();
  Slave().InjectFault(sim::Fault::OtherAnswerFirst(kIdentify, {}, c.aheadMs).ForCode(c.code).After(c.after));
  seq->adv_reloadClick();
  ASSERT_TRUE(WaitIdle(30000)) << LogText();
  Settle(200);
  EXPECT_EQ(Said(" Неверный ответ"), 0u) << LogText();
  EXPECT_EQ(view.viewCurrentData, 1) << LogText();
  EXPECT_EQ(RequestsButIdentifications(), ReadRequests());
  EXPECT_EQ(Of(&state.Blocks.SetupRam, 256), Bytes(model->Ram.begin() + 4608, model->Ram.begin() + 4864));
  EXPECT_EQ(Of(&state.Blocks.CurrentRam, 578), Bytes(model->Ram.begin() + 584, model->Ram.begin() + 584 + 578));
  EXPECT_EQ(Of(&state.Blocks.Composition, 72), model->Flash.Read(3516, 72));
  EXPECT_EQ(Of(&state.Blocks.Edits[0], 16), model->Flash.Read(2980, 16));
  EXPECT_EQ(Of(&state.Blocks.EventDates, 40), model->Flash.Read(9768, 40));
  EXPECT_EQ(view.texts["adv_boss_str"], "Горгаз");
}

INSTANTIATE_TEST_SUITE_P(Lines, ForeignFrame, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace seqtest
