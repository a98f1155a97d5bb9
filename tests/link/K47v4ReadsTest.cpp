// The K47 V4 variants driven answer by answer in memory (no link): which
// slot a read starts at when a ring is larger than the variant's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/ZerEdeQZ_K47V4.h"
#include "link/ZerEdeQZ_LK47V4.h"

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
  // Answers the last request with a record whose first word is `mark`.
  void Answer(uint32_t mark, size_t length) {
    std::vector<char> data(length, 0);
    std::memcpy(data.data(), &mark, 4);
    const auto handler = this->OnReceiveExecuted;
    ++answered;
    handler(int16_t(length), data.data());
  }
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

}  // namespace
