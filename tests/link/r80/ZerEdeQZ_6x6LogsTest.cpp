// The meter's RAM blocks, sums, logs and clearing runs against the simulated
// meter: the requests on the wire, the images against the meter's memory,
// one event each, and the caller's handler back afterwards.
#include <gtest/gtest.h>

#include "link/R80Bench.h"
#include "link/r80/R80LogAreas.h"
#include "link/r80/ZerEdeQZ_6x6.h"

namespace {

using namespace r80test;
using Meter = Bench<TZerEdeQZ_6x6>;
using sim::R80MeterModel;

// Start of the error log area in flash, the default of map entry 174. The expected addresses of
// heads and error pages below are offsets from it.
constexpr uint32_t E = 468328;
// Start of the edit log area: eight two-byte counters fill its first 16 bytes, and the edit pages
// follow at D + 16.
constexpr uint32_t D = 476248;

// Reads the pointer table so the RAM-block reads have their addresses.
void ReadPointers(Meter& b) {
  bool done = false;
  b.proto.OnPointerRAM = [&](SPointerRAM*) { done = true; };
  b.proto.GetFPointerRAM(0);
  // A failed ASSERT in a helper returns from the helper alone. The calling test goes on, and its
  // own wait then decides.
  ASSERT_TRUE(b.Wait([&] { return done; }));
}

struct BlockCase {
  const char* name;
  // The event handler keeps a reference to the counter, so the counter has to outlive the read.
  std::function<void(TZerEdeQZ_6x6&, int& events)> arm;  // sets the event, starts the read
  // The complete list in sending order. It is compared as a whole, so an extra, repeated or
  // reordered request fails the case.
  std::vector<Bytes> requests;
  // Copies the bytes the read left in the protocol object, to be held against the meter's own
  // memory.
  std::function<Bytes(TZerEdeQZ_6x6&)> image;
  bool ram;
  uint32_t source;
  // Bytes compared, which can be fewer than were asked for: the flags read requests 16 bytes and
  // its image holds 14.
  size_t bytes;
};

class R80MeterBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(R80MeterBlocks, ImageEqualsTheMeterMemory) {
  const BlockCase& c = GetParam();
  Meter b;
  ReadPointers(b);
  // The pointer table read has already sent its request, so the comparison starts behind it.
  const size_t before = b.RequestCount();
  int events = 0;
  c.arm(b.proto, events);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  const auto all = b.Requests();
  EXPECT_EQ(std::vector<Bytes>(all.begin() + long(before), all.end()), c.requests);
  // Both sides are raw bytes, so a piece stored at the wrong offset shows up even when the right
  // requests went out. A RAM address fits in 16 bits, hence the cast; a flash address does not.
  EXPECT_EQ(c.image(b.proto), c.ram ? b.Ram(uint16_t(c.source), c.bytes) : b.Flash(c.source, c.bytes));
  b.ExpectCallerHandlerBack();
}

// RAM blocks have no fixed address: each is found through a word of the pointer table, and the
// expected requests take that word from the model.
uint16_t W(int word) { return R80MeterModel::PointerWord(word); }

// The highest valid index is used for the log reads, so a wrong stride or base shows in the
// address. Module page 5 of module 5 is number 5 * 6 + 5 = 35, at 1136 + 35 * 128 = 5616; V2 has
// five pages per module, so its last is 5 * 5 + 4 = 29, at 1376 + 29 * 160 = 6016. Long blocks go
// out in pieces whose size depends on the read: the same 248 bytes are 160 + 88 in one and 100 +
// 100 + 48 in the other.
INSTANTIATE_TEST_SUITE_P(
    Blocks, R80MeterBlocks,
    ::testing::Values(
        BlockCase{"Last", [](auto& p, int& n) { p.OnLast = [&n](SLastMeasure*) { ++n; }; p.GetLast(); },
                  {RamRead(W(6), 152)}, [](auto& p) { return Bytes_(&p.LastMeasure, 152); }, true, W(6), 152},
        BlockCase{"DeviceFlags", [](auto& p, int& n) { p.OnDeviceFDW = [&n](SDeviceFlagsDWord*) { ++n; }; p.GetDeviceFDW(); },
                  {RamRead(W(2), 24)}, [](auto& p) { return Bytes_(&p.DeviceFlags, 24); }, true, W(2), 24},
        BlockCase{"FlagsBytesKeepFourteen", [](auto& p, int& n) { p.OnFB6x6 = [&n](S6x6FlagsByte*) { ++n; }; p.GetFB_6x6(); },
                  {RamRead(W(3), 16)}, [](auto& p) { return Bytes_(&p.FlagsByte, 14); }, true, W(3), 14},
        BlockCase{"StopTime", [](auto& p, int& n) { p.OnStopTimeHour = [&n](SStopTimeBlock*) { ++n; }; p.GetStopTimeHour(); },
                  {RamRead(W(16), 16)}, [](auto& p) { return Bytes_(&p.StopTime, 16); }, true, W(16), 16},
        BlockCase{"ModuleSums", [](auto& p, int& n) { p.OnModuleSumHoure = [&n](UModuleSumHoure*) { ++n; }; p.GetModuleSumHour(); },
                  {RamRead(W(10), 160), RamRead(W(10) + 160, 88)},
                  [](auto& p) { return Bytes_(&p.ModuleSumHoure, 248); }, true, W(10), 248},
        BlockCase{"ModuleSumsV2", [](auto& p, int& n) { p.OnV2AllSumm = [&n](SModuleSumALLM*) { ++n; }; p.V2GetAllSumm(); },
                  {RamRead(W(10), 100), RamRead(W(10) + 100, 100), RamRead(W(10) + 200, 48)},
                  [](auto& p) { return Bytes_(&p.ModuleSumALLM, 248); }, true, W(10), 248},
        BlockCase{"AllSums", [](auto& p, int& n) { p.OnFAllSumm = [&n](SAllSumm*) { ++n; }; p.GetFAllSumm(); },
                  {FlashRead(9472, 100), FlashRead(9572, 100), FlashRead(9672, 100), FlashRead(9772, 100),
                   FlashRead(9872, 100), FlashRead(9972, 60)},
                  [](auto& p) { return Bytes_(&p.AllSumm, 560); }, false, 9472, 560},
        BlockCase{"ErrorHead", [](auto& p, int& n) { p.OnErrorH1 = [&n](SHead*) { ++n; }; p.GetErrorH1(); },
                  {FlashRead(E, 16)}, [](auto& p) { return Bytes_(p.ErrorHead, 16); }, false, E, 16},
        BlockCase{"ErrorHeadV2", [](auto& p, int& n) { p.OnErrorH1V2 = [&n](SHead*) { ++n; }; p.GetErrorH1V2(); },
                  {FlashRead(E, 16)}, [](auto& p) { return Bytes_(p.ErrorHeadV2, 16); }, false, E, 16},
        BlockCase{"ModuleHead5", [](auto& p, int& n) { p.OnErrorH6 = [&n](SHead*) { ++n; }; p.GetErrorH6(5); },
                  {FlashRead(E + 1100, 12)}, [](auto& p) { return Bytes_(p.ModuleHeads[5], 12); }, false, E + 1100, 12},
        BlockCase{"ModuleHeadV2Five", [](auto& p, int& n) { p.OnErrorH6V2 = [&n](SHead*) { ++n; }; p.GetErrorH6V2(5); },
                  {FlashRead(E + 1346, 10)}, [](auto& p) { return Bytes_(p.ModuleHeadsV2[5], 10); }, false, E + 1346, 10},
        BlockCase{"CommonPage7", [](auto& p, int& n) { p.OnError1 = [&n](SErrorRecord*) { ++n; }; p.GetErr1(7); },
                  {FlashRead(E + 16 + 896, 128)}, [](auto& p) { return Bytes_(p.ErrorPages[7], 128); }, false, E + 912, 128},
        BlockCase{"CommonPageV2Seven", [](auto& p, int& n) { p.OnError1V2 = [&n](SErrorRecordV2*) { ++n; }; p.GetErr1V2(7); },
                  {FlashRead(E + 16 + 1120, 160)}, [](auto& p) { return Bytes_(p.ErrorPagesV2[7], 160); }, false, E + 1136, 160},
        BlockCase{"ModulePage5of5", [](auto& p, int& n) { p.OnError6 = [&n](SErrorRecord*) { ++n; }; p.GetErr6(5, 5); },
                  {FlashRead(E + 5616, 128)}, [](auto& p) { return Bytes_(p.ModulePages[5][5], 128); }, false, E + 5616, 128},
        BlockCase{"ModulePageV2Last", [](auto& p, int& n) { p.OnError6V2 = [&n](SErrorRecordV2*) { ++n; }; p.GetErr6V2(5, 4); },
                  {FlashRead(E + 1376 + 4000 + 640, 160)}, [](auto& p) { return Bytes_(p.ModulePagesV2[5][4], 160); },
                  false, E + 6016, 160},
        BlockCase{"EditCounter7", [](auto& p, int& n) { p.OnEditH1 = [&n](SHead*) { ++n; }; p.GetEditH1(7); },
                  {FlashRead(D + 14, 2)}, [](auto& p) { return Bytes_(&p.EditH1[7], 2); }, false, D + 14, 2},
        BlockCase{"EditCounterV2Seven", [](auto& p, int& n) { p.OnEditH1V2 = [&n](SHead*) { ++n; }; p.GetEditH1V2(7); },
                  {FlashRead(D + 14, 2)}, [](auto& p) { return Bytes_(&p.EditH1V2[7], 2); }, false, D + 14, 2},
        BlockCase{"EditPage7", [](auto& p, int& n) { p.OnReceiveEdit = [&n](SEventRecord*) { ++n; }; p.GetEdit(7); },
                  {FlashRead(D + 1808, 128), FlashRead(D + 1936, 128)},
                  [](auto& p) { return Bytes_(p.EditPages[7], 256); }, false, D + 1808, 256},
        BlockCase{"EditPageV2Seven", [](auto& p, int& n) { p.OnReceiveEditV2 = [&n](SEventRecordV2*) { ++n; }; p.GetEditV2(7); },
                  {FlashRead(D + 2032, 144), FlashRead(D + 2176, 144)},
                  [](auto& p) { return Bytes_(p.EditPagesV2[7], 288); }, false, D + 2032, 288}),
    [](const auto& info) { return std::string(info.param.name); });

// Heads lie next to each other in one array, so a read stored at the wrong index would spoil a
// neighbour. All six are filled with a pattern, head 5 is read, and the first five must keep it.
TEST(R80MeterLogs, ModuleHeadFillsOnlyItsOwnWords) {
  Meter b;
  for (auto& head : b.proto.ModuleHeadsV2)
    for (auto& w : head) w = 0x5555;
  int events = 0;
  b.proto.OnErrorH6V2 = [&](SHead* h) {
    ++events;
    EXPECT_EQ(h, b.proto.ModuleHeadsV2[5]);
  };
  // No pointer table is read first: the log reads go to flash addresses, which don't depend on it.
  b.proto.GetErrorH6V2(5);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  for (int m = 0; m < 5; ++m)
    for (auto w : b.proto.ModuleHeadsV2[m]) EXPECT_EQ(w, 0x5555);
}

// A log read whose index lies outside its images asks nothing and is
// answered at once: its event fires before the call returns, with no page.
struct RefusedCase {
  const char* name;
  // The pages vector records each call of the event, so its size is the number of events and its
  // entries are what they handed over.
  std::function<void(TZerEdeQZ_6x6&, std::vector<const void*>& pages)> arm;  // sets the event, calls the read
};

// The events take different page types, so the event is passed as a pointer to member of whatever
// type it has. The returned case holds its own copies of the event and the call, because it is
// used long after this function has returned.
template <class Event>
RefusedCase Refused(const char* name, Event event, std::function<void(TZerEdeQZ_6x6&)> call) {
  return {name, [event, call](TZerEdeQZ_6x6& p, std::vector<const void*>& pages) {
            // The generic lambda fits each page type, and storing the pointer as const void* lets
            // one vector serve all the cases.
            p.*event = [&pages](auto* page) { pages.push_back(page); };
            call(p);
          }};
}

class R80MeterLogBounds : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(R80MeterLogBounds, OutOfRangeIndexIsAnsweredAtOnceWithNothingRead) {
  Meter b;
  std::vector<const void*> pages;
  GetParam().arm(b.proto, pages);
  // Checked straight after the call with no wait in between, which is what proves that the event
  // fired before the call returned. The list holds exactly one null pointer.
  EXPECT_EQ(pages, std::vector<const void*>{nullptr});
  // A request it armed would have left when its send delay ended, and the
  // meter would have taken it in.
  ASSERT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimePackage()));
  ASSERT_TRUE(b.dev.Drain());
  // This test reads neither pointers nor counters first, so the total count must be zero.
  EXPECT_EQ(b.RequestCount(), 0u);
  // Looked at again after the wait, to catch a second event that comes late.
  EXPECT_EQ(pages.size(), 1u);
  b.ExpectCallerHandlerBack();
}

using M = TZerEdeQZ_6x6;

// The limits differ by layout: heads go from 0 to 5, common and edit pages and edit counters from
// 0 to 7, and module pages from 0 to 5, but only to 4 in V2. The first value above the range and a
// negative one are tried, since a check of the upper limit alone would let -1 index in front of
// the array. The value char(200) is out of range either way: it is -56 where char is signed and
// 200 where it is not.
INSTANTIATE_TEST_SUITE_P(
    Logs, R80MeterLogBounds,
    ::testing::Values(
        Refused("ModuleHeadSix", &M::OnErrorH6, [](M& p) { p.GetErrorH6(6); }),
        Refused("ModuleHeadMinusOne", &M::OnErrorH6, [](M& p) { p.GetErrorH6(-1); }),
        Refused("ModuleHeadV2Six", &M::OnErrorH6V2, [](M& p) { p.GetErrorH6V2(6); }),
        Refused("ModuleHeadV2MinusOne", &M::OnErrorH6V2, [](M& p) { p.GetErrorH6V2(-1); }),
        Refused("CommonPageEight", &M::OnError1, [](M& p) { p.GetErr1(8); }),
        Refused("CommonPageMinusOne", &M::OnError1, [](M& p) { p.GetErr1(-1); }),
        Refused("CommonPageV2Eight", &M::OnError1V2, [](M& p) { p.GetErr1V2(8); }),
        Refused("CommonPageV2MinusOne", &M::OnError1V2, [](M& p) { p.GetErr1V2(-1); }),
        Refused("ModulePageModuleSix", &M::OnError6, [](M& p) { p.GetErr6(6, 0); }),
        Refused("ModulePagePageSix", &M::OnError6, [](M& p) { p.GetErr6(0, 6); }),
        Refused("ModulePageMinusOne", &M::OnError6, [](M& p) { p.GetErr6(-1, 0); }),
        Refused("ModulePageV2ModuleSix", &M::OnError6V2, [](M& p) { p.GetErr6V2(6, 0); }),
        Refused("ModulePageV2PageFive", &M::OnError6V2, [](M& p) { p.GetErr6V2(0, 5); }),
        Refused("ModulePageV2PageMinusOne", &M::OnError6V2, [](M& p) { p.GetErr6V2(0, -1); }),
        Refused("EditCounterEight", &M::OnEditH1, [](M& p) { p.GetEditH1(8); }),
        Refused("EditCounterMinusOne", &M::OnEditH1, [](M& p) { p.GetEditH1(-1); }),
        Refused("EditCounterV2Eight", &M::OnEditH1V2, [](M& p) { p.GetEditH1V2(8); }),
        Refused("EditCounterV2MinusOne", &M::OnEditH1V2, [](M& p) { p.GetEditH1V2(-1); }),
        Refused("EditPageEight", &M::OnReceiveEdit, [](M& p) { p.GetEdit(8); }),
        Refused("EditPageMinusOne", &M::OnReceiveEdit, [](M& p) { p.GetEdit(-1); }),
        Refused("EditPageV2Eight", &M::OnReceiveEditV2, [](M& p) { p.GetEditV2(8); }),
        Refused("EditPageV2TwoHundred", &M::OnReceiveEditV2, [](M& p) { p.GetEditV2(char(200)); })),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest index of each log read is asked (the highest are the block
// cases above).
TEST(R80MeterLogs, IndexZeroOfEveryLogReadIsAsked) {
  Meter b;
  int events = 0;
  std::vector<const void*> pages;
  auto& p = b.proto;
  // One lambda goes through the whole chain of assignments, as these four events take the same
  // pointer type. All the handlers here add to the same counter and list, so the reads must run
  // one at a time.
  p.OnErrorH6 = p.OnErrorH6V2 = p.OnEditH1 = p.OnEditH1V2 = [&](SHead* h) { pages.push_back(h); ++events; };
  p.OnError1 = p.OnError6 = [&](SErrorRecord* r) { pages.push_back(r); ++events; };
  p.OnError1V2 = p.OnError6V2 = [&](SErrorRecordV2* r) { pages.push_back(r); ++events; };
  p.OnReceiveEdit = [&](SEventRecord* r) { pages.push_back(r); ++events; };
  p.OnReceiveEditV2 = [&](SEventRecordV2* r) { pages.push_back(r); ++events; };
  // Only the first request of each read is listed. An edit page takes two (128 + 128 bytes, or 144
  // + 144 in V2), and the second is left to the block cases.
  const std::vector<std::pair<std::function<void()>, Bytes>> reads{
      {[&] { p.GetErrorH6(0); }, FlashRead(E + 1040, 12)},
      {[&] { p.GetErrorH6V2(0); }, FlashRead(E + 1296, 10)},
      {[&] { p.GetErr1(0); }, FlashRead(E + 16, 128)},
      {[&] { p.GetErr1V2(0); }, FlashRead(E + 16, 160)},
      {[&] { p.GetErr6(0, 0); }, FlashRead(E + 1136, 128)},
      {[&] { p.GetErr6V2(0, 0); }, FlashRead(E + 1376, 160)},
      {[&] { p.GetEditH1(0); }, FlashRead(D, 2)},
      {[&] { p.GetEditH1V2(0); }, FlashRead(D, 2)},
      {[&] { p.GetEdit(0); }, FlashRead(D + 16, 128)},
      {[&] { p.GetEditV2(0); }, FlashRead(D + 16, 144)},
  };
  for (size_t i = 0; i < reads.size(); ++i) {
    // The count before the call is also the index of the first request the call will send.
    const size_t before = b.RequestCount();
    reads[i].first();
    // The counter runs on over the whole loop, so read i has ended when it reaches i + 1. The next
    // read starts only then.
    ASSERT_TRUE(b.Wait([&] { return events == int(i) + 1; })) << i;
    // An index wrongly refused would fire its event without sending anything. Stopping here keeps
    // the next line from indexing past the end of the request list.
    ASSERT_GT(b.RequestCount(), before) << i;
    EXPECT_EQ(b.Requests()[before], reads[i].second) << i;
    // A refused read hands over a null page, so a real page shows that the index was accepted.
    EXPECT_NE(pages.back(), nullptr) << i;
  }
}

// Builds the request a clearing run is expected to send: the address, one count byte, then that
// many zeros, under command 0x41. For 28 bytes the payload is 4 + 1 + 28 = 33 bytes.
Bytes FlashWriteZeros(uint32_t address, uint8_t count) {
  Bytes p = Le32(address);
  p.push_back(count);
  p.insert(p.end(), count, 0);
  return Request(0x41, p);
}

struct ClearCase {
  const char* name;
  std::function<void(TZerEdeQZ_6x6&, std::vector<int>& events)> start;
  // Address and length of each write, in the order they must go out.
  std::vector<std::pair<uint32_t, uint8_t>> writes;
  // The byte the final event must carry, which is either fixed by the run or taken from the
  // meter's acknowledgement.
  int eventValue;
};

class R80MeterClearing : public ::testing::TestWithParam<ClearCase> {};

TEST_P(R80MeterClearing, WritesZerosInOrderAndFiresOnce) {
  const ClearCase& c = GetParam();
  Meter b;
  // The acknowledgement is given a value that is neither 0 nor 0xFF, so an event that passes it on
  // can be told from one that reports a fixed value.
  b.model->Change([&] { b.model->AckByte = 0x5A; });
  std::vector<int> events;
  c.start(b.proto, events);
  // Generous: a loaded machine that runs the meter late on the first write
  // makes the next acknowledgements look too soon, and two are held to the
  // 5 s time-out before the line's pace is learned anew.
  ASSERT_TRUE(b.Wait([&] { return !events.empty(); }, 60000));
  std::vector<Bytes> expected;
  for (const auto& [address, bytes] : c.writes) expected.push_back(FlashWriteZeros(address, bytes));
  // The whole request list is compared: a write sent twice, left out or out of order fails here,
  // even if the flash ends up zero all the same.
  EXPECT_EQ(b.Requests(), expected);
  for (const auto& [address, bytes] : c.writes) EXPECT_EQ(b.Flash(address, bytes), Bytes(bytes, 0));
  // The condition is never true, so this only lets 20 ms pass in which a second event could still
  // arrive. Its result is of no interest.
  b.Wait([] { return false; }, 20);
  EXPECT_EQ(events, std::vector<int>{c.eventValue});
  b.ExpectCallerHandlerBack();
}

// Gives 1 + 33 + 1 = 35 writes: the 16-byte head of the error log, then 12-byte blocks from E +
// 1040 to E + 1424, then the eight edit counters in one write of 16 bytes.
std::vector<std::pair<uint32_t, uint8_t>> HeadWrites() {
  std::vector<std::pair<uint32_t, uint8_t>> w{{E, 16}};
  for (uint32_t i = 0; i < 33; ++i) w.emplace_back(E + 1040 + 12 * i, 12);
  w.emplace_back(D, 16);
  return w;
}

// A run is cut into writes of at most 100 bytes, the last taking the rest: 560 bytes are five of
// 100 and one of 60, and the 328 bytes of the day sums are three of 100 and one of 28. The events
// deliver a plain char, which may be signed, so each handler converts it to uint8_t first;
// otherwise 0xFF could arrive as -1 and never equal the expected 255.
INSTANTIATE_TEST_SUITE_P(
    Clearing, R80MeterClearing,
    ::testing::Values(
        ClearCase{"AllSums", [](auto& p, auto& ev) { p.OnClearAllSumm = [&ev](char d) { ev.push_back(uint8_t(d)); }; p.ClearAllSumm(); },
                  {{9472, 100}, {9572, 100}, {9672, 100}, {9772, 100}, {9872, 100}, {9972, 60}}, 0xFF},
        ClearCase{"DaySums", [](auto& p, auto& ev) { p.OnClearSummDay = [&ev](char d) { ev.push_back(uint8_t(d)); }; p.ClearSummDay(); },
                  {{8448, 100}, {8548, 100}, {8648, 100}, {8748, 28}}, 0xFF},
        ClearCase{"EditCheckPassesTheAcknowledgement",
                  [](auto& p, auto& ev) { p.OnClearSetChecEditCounter = [&ev](char d) { ev.push_back(uint8_t(d)); }; p.ClearSetChecEditCounter(); },
                  {{8192, 28}}, 0x5A},
        ClearCase{"HeadsThirtyFiveWrites", [](auto& p, auto& ev) { p.OnClearHead = [&ev](char d) { ev.push_back(uint8_t(d)); }; p.ClearHead(); },
                  HeadWrites(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
