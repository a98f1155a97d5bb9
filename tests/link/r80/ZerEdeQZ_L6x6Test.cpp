// R80 meter data read from a simulated logger: the module list, the pointer
// block and the stored blocks at the offsets it gives, and the V2 reads.
#include <gtest/gtest.h>

#include <cstring>

#include "link/LineSettled.h"
#include "link/R80Bench.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/R80LoggerModel.h"
#include "support/Packed.h"

namespace {

using namespace r80test;
using Logger = Bench<TZerEdeQZ_L6x6, sim::R80LoggerModel>;

// Flash address of the first module's pointer block. The stored blocks lie at this base plus the
// offsets found in that block, so the same value is passed to each stored read.
constexpr uint32_t B = 0x10000;

// Builds a logger with two modules that differ in type and flash address, so a test can tell whose
// record arrived. Module 0 carries the base used by the stored reads; module 1 is recognised by
// type 0x1400 and address 0x20000.
std::shared_ptr<sim::R80LoggerModel> LoggerWithModules() {
  auto m = std::make_shared<sim::R80LoggerModel>();
  sim::R80LoggerModel::Module first;
  first.SerialDevice = 123456;
  first.IDDevice = 77;
  first.pFlash = B;
  m->AddModule(first);
  sim::R80LoggerModel::Module second;
  second.TypeDevice = 0x1400;
  second.pFlash = 0x20000;
  m->AddModule(second);
  return m;
}

// The logger answers at address 203 and gives command codes its own meaning: 0x80 asks for the
// module count and 0x81 for a module's record, while the meter class uses the same codes for
// SaveData and AnalogStart.
TEST(R80Logger, ModuleListAndInformation) {
  Logger b(LoggerWithModules());
  EXPECT_EQ(b.proto.GetSlaveNetAddress(), 203);
  std::vector<int> counts;
  b.proto.OnReceiveModuleCounter = [&](int32_t n) { counts.push_back(n); };
  b.proto.ReadModuleCouter();
  ASSERT_TRUE(b.Wait([&] { return counts.size() == 1; }));
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(b.Requests().back(), Request(0x80, {}, 203));

  // A count of -1 must reach the handler unchanged as a signed value; it is neither dropped nor
  // turned into a large positive number.
  b.model->Change([&] { b.model->ModuleCount = -1; });
  b.proto.ReadModuleCouter();
  ASSERT_TRUE(b.Wait([&] { return counts.size() == 2; }));
  EXPECT_EQ(counts[1], -1);

  SModuleInfoRAM* info = nullptr;
  b.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* i) { info = i; };
  b.proto.GetModuleInfoRAM(1);
  ASSERT_TRUE(b.Wait([&] { return info != nullptr; }));
  EXPECT_EQ(b.Requests().back(), Request(0x81, {1}, 203));
  EXPECT_EQ(info->TypeDevice, 0x1400);
  EXPECT_EQ(uint32_t{info->pFlash}, 0x20000u);  // a copy: the packed field may sit unaligned
  b.ExpectCallerHandlerBack();
}

TEST(R80Logger, ModuleCountAfterTheEcho) {
  Logger b(LoggerWithModules());
  // The two settings belong together: the simulated slave sends each request back ahead of its
  // answer, and Receiving_back tells the protocol to expect that.
  b.dev.Slave().SetEcho(true);
  b.proto.Receiving_back = true;
  std::vector<int> counts;
  b.proto.OnReceiveModuleCounter = [&](int32_t n) { counts.push_back(n); };
  b.proto.ReadModuleCouter();
  ASSERT_TRUE(b.Wait([&] { return !counts.empty(); }));
  // A second count could only come from bytes still on the line: every one
  // the logger wrote has been offered to the protocol.
  ASSERT_TRUE(b.Wait([&] { return linktest::LineSettled(b.link, b.dev); }));
  EXPECT_EQ(counts, std::vector<int>{2});
}

// A short answer (here one with no data at all) is no answer of the
// module information or of a stored block: a good frame of another length
// may be another request's (the logger's late count, an identification).
// It is dropped, nothing of it lands in the record, and the request's own
// answer (the next copy's, after the time-out) gives the whole record; the
// count of bytes taken says so.
TEST(R80Logger, ShortAnswersTellTheBytesTaken) {
  Logger b(LoggerWithModules());
  b.proto.SetTimeOut(1000);
  int infos = 0;
  b.proto.OnModuleInfoRAM = [&](SModuleInfoRAM*) { ++infos; };
  b.proto.GetModuleInfoRAM(0);
  ASSERT_TRUE(b.Wait([&] { return infos == 1; }));
  EXPECT_EQ(b.proto.AnswerBytesTaken, sizeof(SModuleInfoRAM));
  // Spoils an answer to code 0x81 by cutting its data to nothing. Module 1 is asked for this time
  // because the record still holds module 0, so old contents cannot pass for the new answer.
  b.dev.Slave().InjectFault(sim::Fault::ShortData(0).ForCode(0x81));
  b.proto.GetModuleInfoRAM(1);
  ASSERT_TRUE(b.Wait([&] { return infos == 2; }));
  EXPECT_EQ(b.proto.AnswerBytesTaken, sizeof(SModuleInfoRAM));
  EXPECT_EQ(b.proto.ModuleInfo.TypeDevice, 0x1400);  // module 1's, whole
  EXPECT_EQ(uint32_t{b.proto.ModuleInfo.pFlash}, 0x20000u);

  int heads = 0;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash*) { ++heads; };
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return heads == 1; }));
  EXPECT_EQ(b.proto.AnswerBytesTaken, 128u);
  const Bytes whole = Bytes_(&b.proto.PointerLoginFlash, 128);
  // Wipes the record after keeping a copy. Without this the final comparison would succeed on the
  // first read's bytes even if the second read stored nothing.
  std::memset(&b.proto.PointerLoginFlash, 0, sizeof b.proto.PointerLoginFlash);
  b.dev.Slave().InjectFault(sim::Fault::ShortData(20).ForCode(0x31));
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return heads == 2; }));
  EXPECT_EQ(b.proto.AnswerBytesTaken, 128u);
  EXPECT_EQ(Bytes_(&b.proto.PointerLoginFlash, 128), whole);
}

// One stored block: arm installs the counting handler and starts the read, pieces lists the
// lengths of the consecutive flash requests expected, and image returns the bytes of the object's
// record that the read should have filled.
struct StoredCase {
  const char* name;
  // The handlers that arm installs keep a reference to events, so the counter has to live as long
  // as reads can still complete.
  std::function<void(TZerEdeQZ_L6x6&, int& events)> arm;
  int offsetIndex;             // which of the ten offsets
  std::vector<uint8_t> pieces;
  std::function<Bytes(TZerEdeQZ_L6x6&)> image;
};

class R80LoggerStored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(R80LoggerStored, ReadsAtTheOffsetsOfThePointerBlock) {
  const StoredCase& c = GetParam();
  Logger b(LoggerWithModules());
  SPointerLoginFlash* head = nullptr;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash* p) { head = p; };
  // The pointer block has to be read first: the later calls get only the base address and take the
  // block's offset from what this read stored in the object.
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return head != nullptr; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(B, 128, 203));
  EXPECT_EQ(Bytes_(head, 128), b.Flash(B, 128));

  const uint32_t at = B + b.model->Modules[0].Offsets[c.offsetIndex];
  // Remembers how many requests the pointer block took, so that only those of the stored block are
  // compared.
  const size_t before = b.RequestCount();
  int events = 0;
  c.arm(b.proto, events);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  std::vector<Bytes> expected;
  uint32_t a = at;
  size_t total = 0;
  // Each piece begins where the previous one ended. For the module sums, lengths 100, 100 and 48
  // give reads at +0, +100 and +200, 248 bytes in all.
  for (uint8_t n : c.pieces) {
    expected.push_back(FlashRead(a, n, 203));
    a += n;
    total += n;
  }
  const auto all = b.Requests();
  EXPECT_EQ(std::vector<Bytes>(all.begin() + long(before), all.end()), expected);
  const Bytes image = c.image(b.proto);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + long(std::min(total, image.size()))),
            b.Flash(at, std::min(total, image.size())));
  ASSERT_TRUE(b.Wait([&] { return linktest::LineSettled(b.link, b.dev); }));
  // Checked again once the line is quiet: a block read in several pieces must raise its event
  // once, after the last piece, and not once per piece.
  EXPECT_EQ(events, 1);
  b.ExpectCallerHandlerBack();
}

// The last piece takes whatever remains and may be longer than the others, as 200 + 202 = 402
// shows. Two rows share offset 2: the plain and the V2 sums start at the same flash address but
// differ in total length, piece size and the record they fill.
INSTANTIATE_TEST_SUITE_P(
    Blocks, R80LoggerStored,
    ::testing::Values(
        StoredCase{"DeviceStruct", [](auto& p, int& n) { p.OnDeviceStruct = [&n](SDeviceStructFIFO*) { ++n; }; p.GetDeviceStruct(B); },
                   0, {200, 202}, [](auto& p) { return Bytes_(&p.DeviceStruct, 402); }},
        StoredCase{"FlagsBytes", [](auto& p, int& n) { p.On6x6FlagsByte = [&n](uint8_t*) { ++n; }; p.Get6x6FlagsByte(B); },
                   1, {16}, [](auto& p) { return Bytes_(p.FlagsBytes, 16); }},
        StoredCase{"AllSums", [](auto& p, int& n) { p.OnAllSumm = [&n](SAllSumm*) { ++n; }; p.GetAllSumm(B); },
                   2, {200, 200, 160}, [](auto& p) { return Bytes_(&p.AllSumm, 560); }},
        StoredCase{"V2SumsFromTheAllSumsOffset", [](auto& p, int& n) { p.OnV2AllSumm = [&n](SModuleSumALLM*) { ++n; }; p.V2GetAllSumm(B); },
                   2, {100, 100, 48}, [](auto& p) { return Bytes_(&p.ModuleSumALLM, 248); }},
        StoredCase{"LastMeasure", [](auto& p, int& n) { p.OnLastMeasure = [&n](SLastMeasure*) { ++n; }; p.GetLastMeasure(B); },
                   3, {152}, [](auto& p) { return Bytes_(&p.LastMeasure, 152); }},
        StoredCase{"Counters", [](auto& p, int& n) { p.OnArhives = [&n](SArhives*) { ++n; }; p.GetCurrentInfoArhives(B); },
                   6, {12}, [](auto& p) { return Bytes_(&p.Arhives, 12); }},
        StoredCase{"DeviceFlags", [](auto& p, int& n) { p.OnDeviceFlagsDWord = [&n](SDeviceFlagsDWord*) { ++n; }; p.GetDFDW(B); },
                   7, {24}, [](auto& p) { return Bytes_(&p.DeviceFlags, 24); }},
        StoredCase{"ModuleSums", [](auto& p, int& n) { p.OnModuleSumHoure = [&n](UModuleSumHoure*) { ++n; }; p.GetModuleSumHoure(B); },
                   8, {100, 100, 48}, [](auto& p) { return Bytes_(&p.ModuleSumHoure, 248); }},
        StoredCase{"StopTime", [](auto& p, int& n) { p.OnStopTimeHour = [&n](SStopTimeBlock*) { ++n; }; p.GetStopTimeHour(B); },
                   9, {16}, [](auto& p) { return Bytes_(&p.StopTime, 16); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized test takes its offsets from the model; here the addresses are written out. The
// block starts at 0x10000 + 0x200, and the second piece 200 (0xC8) bytes further on, at 0x102C8.
TEST(R80Logger, DeviceStructAtTheDocumentedAddresses) {
  Logger b(LoggerWithModules());
  bool head = false;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash*) { head = true; };
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return head; }));
  int events = 0;
  b.proto.OnDeviceStruct = [&](SDeviceStructFIFO*) { ++events; };
  b.proto.GetDeviceStruct(B);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  const auto r = b.Requests();
  EXPECT_EQ(r[r.size() - 2], FlashRead(0x10200, 200, 203));
  EXPECT_EQ(r[r.size() - 1], FlashRead(0x102C8, 202, 203));
}

// Describes a simulated ring and the read expected from it. The capacity, storedWidth and counter
// fields shape the ring in the model, while hourCounter and dayCounter are loaded into the
// protocol object. The width passed inside start may differ from storedWidth, which shows whether
// a method uses that argument.
struct LoggerRingCase {
  const char* name;
  std::function<void(TZerEdeQZ_L6x6&, uint32_t base)> start;
  uint32_t hourCounter, dayCounter;
  uint32_t capacity, storedWidth, counter;
  uint32_t firstRecord, records;
  Bytes firstRequest;
};

constexpr uint32_t kRing = 0x50000;

class R80LoggerRings : public ::testing::TestWithParam<LoggerRingCase> {};

TEST_P(R80LoggerRings, ReadsWithTheObjectsOwnCounters) {
  const LoggerRingCase& c = GetParam();
  Logger b(LoggerWithModules());
  b.model->AddRing({kRing, c.capacity, c.storedWidth, c.counter});
  // The ring methods get no counter as an argument and work from these two fields, so they must be
  // set before the read starts.
  b.proto.HourCounter = c.hourCounter;
  b.proto.DayCounter = c.dayCounter;
  ExpectRingRead<TZerEdeQZ_L6x6>(b, [&](TZerEdeQZ_L6x6& p) { c.start(p, kRing); }, c.firstRecord, c.records,
                                 c.firstRequest);
}

// Short forms address by stored width and ask for 2-byte records: start 5 gives offset 10, and 15
// records make 30 bytes. Long forms step by 4 bytes whatever width is passed: counter 1500 with
// 1080 slots starts at slot 420, offset 1680. A read stops at the ring's end: from slot 540 of 550
// the first request takes 10 records, 40 bytes, and the other 10 of the 20 come from slot 0 on.
// DLong forms step by 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rings, R80LoggerRings,
    ::testing::Values(
        // Short forms ask the archive command as the meter does.
        LoggerRingCase{"HourShortTwoByteRecords", [](auto& p, uint32_t a) { p.GetArrayHourShortV2(a, 5, 3, 0); }, 20, 0,
                       1080, 2, 20, 5, 15, ArchiveRead(kRing + 10, 30, 2, 203)},
        LoggerRingCase{"DayShortStoredWidth", [](auto& p, uint32_t a) { p.GetArrayDayShortV2(a, 0, 3, 0); }, 0, 40,
                       550, 3, 40, 0, 40, ArchiveRead(kRing, 80, 2, 203)},
        // Long and DLong forms read the flash: no skip of the oldest slot.
        LoggerRingCase{"HourLongWrapped", [](auto& p, uint32_t a) { p.GetArrayHourLongV2(a, 0, 9, 0); }, 1500, 0,
                       1080, 4, 1500, 420, 1080, FlashRead(kRing + 1680, 160, 203)},
        LoggerRingCase{"DayLongCrossesTheEnd", [](auto& p, uint32_t a) { p.GetArrayDayLongV2(a, 540, 9, 0); }, 0, 560,
                       550, 4, 560, 540, 20, FlashRead(kRing + 2160, 40, 203)},
        LoggerRingCase{"HourDLong", [](auto& p, uint32_t a) { p.GetArrayHourDLongV2(a, 0, 0, 0); }, 30, 0, 1080, 8,
                       30, 0, 30, FlashRead(kRing, 160, 203)},
        // Counters at 0: a count reads from slot 0; no count reads nothing.
        LoggerRingCase{"DayDLongCountFromSlotZero", [](auto& p, uint32_t a) { p.GetArrayDayDLongV2(a, 0, 3, 30); }, 0,
                       0, 550, 8, 30, 0, 30, FlashRead(kRing, 160, 203)},
        LoggerRingCase{"DayDLongNothing", [](auto& p, uint32_t a) { p.GetArrayDayDLongV2(a, 0, 3, 0); }, 0, 0, 550, 8,
                       30, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading the counter block also copies both values into the HourCounter and DayCounter fields
// from which the ring reads work. The pointer block comes first because it holds the offset of the
// counters.
TEST(R80Logger, CountersReadFromTheImageDriveTheRings) {
  Logger b(LoggerWithModules());
  bool head = false, counters = false;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash*) { head = true; };
  b.proto.OnArhives = [&](SArhives*) { counters = true; };
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return head; }));
  b.proto.GetCurrentInfoArhives(B);
  ASSERT_TRUE(b.Wait([&] { return counters; }));
  // Copies: the packed record's fields may sit unaligned.
  const auto hours = b.proto.Arhives.HourCounter, days = b.proto.Arhives.DayCounter;
  EXPECT_EQ(b.proto.HourCounter, hours);
  EXPECT_EQ(b.proto.DayCounter, days);
}

TEST(R80Logger, V2LogsOnTheLoggersMap) {
  const TFlashAddressMap saved = FlashAddressMap2618;
  // Both entries are set by hand because a 2618 object built earlier in the same process would
  // have moved them. The saved map is put back at the end.
  FlashAddressMap2618[174] = 468328;
  FlashAddressMap2618[175] = 476248;
  Logger b(LoggerWithModules());
  int events = 0;
  b.proto.OnError6V2 = [&](SErrorRecordV2*) { ++events; };
  b.proto.OnReceiveEditV2 = [&](SEventRecordV2*) { ++events; };
  b.proto.GetErr6V2(2, 3);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  b.proto.GetEditV2(1);
  ASSERT_TRUE(b.Wait([&] { return events == 2; }));
  const auto r = b.Requests();
  // The page address for module 2, page 3 is built from the log area, 1376 bytes ahead of the
  // pages, 2 * 800 for the module and 3 * 160 for the page: 3456 in all, the offset used in the
  // image check below.
  EXPECT_EQ(r[0], FlashRead(468328 + 1376 + 1600 + 480, 160, 203));
  // An edit page is 288 bytes, read in two halves of 144. Page 1 starts after 16 bytes and one
  // full page, at +304, and its second half at +448. The single event comes after both halves.
  EXPECT_EQ(r[1], FlashRead(476248 + 16 + 288, 144, 203));
  EXPECT_EQ(r[2], FlashRead(476248 + 160 + 288, 144, 203));
  EXPECT_EQ(Bytes_(b.proto.ModulePagesV2[2][3], 160), b.Flash(468328 + 3456, 160));
  EXPECT_EQ(Bytes_(b.proto.EditPagesV2[1], 288), b.Flash(476248 + 304, 288));
  FlashAddressMap2618 = saved;
}

// The logger's log reads refuse an index outside their images as the
// meter's do: at once, the event with no page, nothing asked.
TEST(R80Logger, OutOfRangeLogIndexIsAnsweredAtOnce) {
  Logger b(LoggerWithModules());
  // Untyped pointers let one list collect the arguments of handlers for different record types.
  std::vector<const void*> pages;
  b.proto.OnError6V2 = [&](SErrorRecordV2* r) { pages.push_back(r); };
  b.proto.OnReceiveEditV2 = [&](SEventRecordV2* r) { pages.push_back(r); };
  b.proto.OnErrorH6V2 = b.proto.OnEditH1V2 = [&](SHead* h) { pages.push_back(h); };
  b.proto.OnError1V2 = [&](SErrorRecordV2* r) { pages.push_back(r); };
  b.proto.GetErr6V2(6, 0);
  b.proto.GetEditV2(8);
  b.proto.GetErrorH6V2(6);
  b.proto.GetEditH1V2(8);
  b.proto.GetErr1V2(8);
  // Compared without waiting first, so the five handlers must have run inside the calls
  // themselves, each with a null pointer. A handler for these events therefore has to check its
  // argument before using it.
  EXPECT_EQ(pages, std::vector<const void*>(5, nullptr));
  // A request that was queued by mistake would need time to go out. Waiting past the protocol's
  // timer and draining the device gives it that time, so the count of 0 below means that nothing
  // was sent.
  ASSERT_TRUE(testsupport::WaitPastTimer(b.proto.GetTimePackage()));
  ASSERT_TRUE(b.dev.Drain());
  EXPECT_EQ(b.RequestCount(), 0u);
  b.ExpectCallerHandlerBack();
}

}  // namespace
