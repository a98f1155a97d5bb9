// The order and addresses of the requests that assemble a current-data block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4CurrentDataPlan.h"

namespace {

using k47v4::Memory;
using k47v4::Piece;

// One expected request: where it reads, how much, and the offset in the block where the answer
// goes. Progress texts are left out and have their own test.
struct Expected {
  int step;
  Memory memory;
  uint32_t address;
  uint16_t length;
  uint16_t target;
};

// The full sequence for a module, areas expanded into their pieces.
std::vector<Expected> DirectSequence(int m) {
  // Module 0's area starts at 2720 and module 1's at 3092.
  const uint32_t a = 2720 + 372 * m;
  // Requests follow the order of their targets, not of flash: step 4 reads a + 220 before step 5
  // reads a + 180.
  std::vector<Expected> e = {{2, Memory::Flash, a + 20, 80, 0},   {3, Memory::Flash, a + 100, 80, 85},
                             {4, Memory::Flash, a + 220, 40, 170}, {5, Memory::Flash, a + 180, 20, 220},
                             {6, Memory::Flash, a + 200, 20, 250}, {7, Memory::Flash, a + 12, 4, 280},
                             {8, Memory::Flash, a + 16, 2, 284}};
  // 336 bytes make ten pieces of 32 and a last one of 16 at offset 320.
  for (int off = 0; off < 336; off += 32)
    e.push_back({11, Memory::Ram, uint32_t(4608 + off), uint16_t(off + 32 > 336 ? 16 : 32), uint16_t(286 + off)});
  // 578 bytes make eighteen pieces of 32 and a last one of 2 at offset 576. The targets start at
  // 542, inside the 286 to 621 range filled by step 11, so the later answers replace its last 80
  // bytes and the order of the two steps matters.
  for (int off = 0; off < 578; off += 32)
    e.push_back({14, Memory::Ram, uint32_t(584 + off), uint16_t(off + 32 > 578 ? 2 : 32), uint16_t(542 + off)});
  // Here too targets rise while addresses do not: step 19 reads a + 324 before step 20 reads a +
  // 308.
  const Expected tail[] = {{16, Memory::Flash, a + 260, 16, 1192}, {17, Memory::Flash, a + 276, 16, 1208},
                           {18, Memory::Flash, a + 292, 16, 1224}, {19, Memory::Flash, a + 324, 16, 1240},
                           {20, Memory::Flash, a + 308, 16, 1256},
                           {21, Memory::Flash, uint32_t(9768 + 280 * m), 40, 1512}};
  e.insert(e.end(), std::begin(tail), std::end(tail));
  return e;
}

void ExpectPlan(const k47v4::PiecePlan& plan, const std::vector<Expected>& e) {
  // A size mismatch stops here, so the loop can't index past the end of the plan.
  ASSERT_EQ(plan.size(), e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan[i].step, e[i].step);
    EXPECT_EQ(plan[i].memory, e[i].memory);
    EXPECT_EQ(plan[i].address, e[i].address);
    EXPECT_EQ(plan[i].length, e[i].length);
    EXPECT_EQ(plan[i].target, e[i].target);
  }
}

TEST(K47v4CurrentDataPlan, DirectSequenceForBothModules) {
  for (int m : {0, 1}) {
    SCOPED_TRACE(m);
    const auto plan = k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(m));
    // 7 single fields, 11 and 19 pieces for the two RAM areas, and 6 closing fields.
    EXPECT_EQ(plan.size(), 43u);
    ExpectPlan(plan, DirectSequence(m));
  }
  // Module 1's texts and edits at 3092 + offset, alarm dates at 10048.
  const auto plan1 = k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(1));
  EXPECT_EQ(plan1.front().address, 3092u + 20);
  EXPECT_EQ(plan1.back().address, 10048u);
}

TEST(K47v4CurrentDataPlan, ImageSequenceReadsFlashAtTheModulesPlaces) {
  const uint32_t b = 0x30000;
  for (int m : {0, 1}) {
    SCOPED_TRACE(m);
    // Steps, lengths and targets are the same as in the direct sequence; only addresses and the
    // memory are rewritten.
    auto e = DirectSequence(m);
    const uint32_t a = b + 3118 + 372 * m;
    for (size_t i = 0; i < e.size(); ++i) {
      // Keeps the piece's offset in its area: 4608 + 64 becomes b + 762 + 64.
      if (e[i].step == 11) e[i].address = b + 762 + (e[i].address - 4608);
      else if (e[i].step == 14) e[i].address = b + 184 + (e[i].address - 584);
      else if (e[i].step == 21) e[i].address = b + 4766 + 280 * m;
      else e[i].address = a + (e[i].address - (2720 + 372 * m));
      e[i].memory = Memory::Flash;
    }
    ExpectPlan(k47v4::CurrentDataPlan(k47v4::ImageCurrentDataSources(m, b)), e);
  }
}

TEST(K47v4CurrentDataPlan, ProgressTexts) {
  const auto direct = k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(0));
  const auto image = k47v4::CurrentDataPlan(k47v4::ImageCurrentDataSources(0, 0));
  // Indices follow the plan: 0 to 6 are single fields, 7 to 17 the first area, 18 to 36 the
  // second, 37 to 42 the rest. The number in a text is the offset within the area, so index 36
  // gives 18 * 32 = 576.
  EXPECT_EQ(direct[0].progress, "Чтение ( Название предприятия ) ");
  EXPECT_EQ(direct[7].progress, "Чтение ( Данные 0 ) ");
  EXPECT_EQ(direct[8].progress, "Чтение ( Данные 32 ) ");
  // The image wording has two spaces after the number where the direct one has one; the texts are
  // compared exactly.
  EXPECT_EQ(image[8].progress, "Чтение ( Данные 32  ) ");
  EXPECT_EQ(direct[18].progress, "Чтение ( Конфигурация 0 ) ");
  EXPECT_EQ(image[36].progress, "Чтение ( Конфигурация 576 ) ");
  EXPECT_EQ(direct[42].progress, "Чтение ( даты аварийных событий ) ");
}

TEST(K47v4CurrentDataPlan, BlockReadTerminatesTextsAndZeroesShortAnswers) {
  SCurrentData block;
  // A non-zero fill makes a written terminator, a zeroed tail and an untouched byte
  // distinguishable.
  std::memset(&block, 0xAA, sizeof block);
  std::vector<std::pair<uint32_t, uint8_t>> asked;
  k47v4::TK47v4BlockRead reader({[&](uint16_t a, uint8_t n) { asked.push_back({a, n}); },
                                 [&](uint32_t a, uint8_t n) { asked.push_back({a, n}); }, {}, {}});
  bool done = false;
  reader.Start(k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(0)),
               reinterpret_cast<uint8_t*>(&block), sizeof block, [&] { done = true; });
  // Longer than any piece, so it can serve as the full, the short and the overlong answer.
  std::vector<uint8_t> answer(300, 'x');
  // The first name fills its field; the second answer is short; the third too long.
  reader.Answer(80, answer.data());
  reader.Answer(5, answer.data());
  reader.Answer(300, answer.data());
  while (reader.Active()) reader.Answer(asked.back().second, answer.data());
  EXPECT_TRUE(done);
  // One request per piece: neither the short nor the long answer caused a repeat or ended the read
  // early.
  EXPECT_EQ(asked.size(), 43u);
  EXPECT_EQ(block.NameFirm[79], 'x');
  EXPECT_EQ(block.NameFirmEnd, 0);
  // Only 5 of 80 bytes came; the rest of the field was zeroed, otherwise the 0xAA fill would
  // follow the text.
  EXPECT_EQ(k47v4::FieldText(block.AddressFirm), "xxxxx");  // no stale bytes behind what came
  EXPECT_EQ(block.AddressFirm[79], 0);
  EXPECT_EQ(block.NameFlowMeterEnd, 0);
  // The third request asked for 40 bytes and got 300; the surplus is dropped, not spilled into the
  // following fields.
  EXPECT_EQ(block.Gap2[0], 0xAA);  // the long answer stayed in its field
  EXPECT_EQ(block.Gap5[0], 0xAA);  // never-written ranges stay as they were
  EXPECT_EQ(block.Gap7[21], 0xAA);
  // A late answer must neither send another request nor restart the sequence, so the count stays
  // at 43.
  reader.Answer(40, answer.data());  // after the end: ignored
  EXPECT_EQ(asked.size(), 43u);
}

}  // namespace
