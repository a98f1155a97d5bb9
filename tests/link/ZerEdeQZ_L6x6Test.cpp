// R80 meter data read from a simulated logger: the module list, the pointer
// block and the stored blocks at the offsets it gives, and the V2 reads.
#include <gtest/gtest.h>

#include "link/R80Bench.h"
#include "link/ZerEdeQZ_L6x6.h"
#include "sim/R80LoggerModel.h"

namespace {

using namespace r80test;
using Logger = Bench<TZerEdeQZ_L6x6, sim::R80LoggerModel>;

// Flash address of the first module's image. The stored-block tests add the pointer block's
// offsets to it, so offset 0x200 is read at 0x10200.
constexpr uint32_t B = 0x10000;

// The two modules differ in type and image address, so an answer for entry 0 cannot pass for entry
// 1. Only the first lies at B, where the stored-block tests read.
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

TEST(R80Logger, ModuleListAndInformation) {
  Logger b(LoggerWithModules());
  // Each expected frame in these tests is built with address 203, so the protocol's default must
  // match before the requests can be compared.
  EXPECT_EQ(b.proto.GetSlaveNetAddress(), 203);
  std::vector<int> counts;
  b.proto.OnReceiveModuleCounter = [&](int32_t n) { counts.push_back(n); };
  b.proto.ReadModuleCouter();
  ASSERT_TRUE(b.Wait([&] { return counts.size() == 1; }));
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(b.Requests().back(), Request(0x80, {}, 203));

  // The count is signed: -1 has to reach the handler as -1, not as a large positive number.
  b.model->ModuleCount = -1;
  b.proto.ReadModuleCouter();
  ASSERT_TRUE(b.Wait([&] { return counts.size() == 2; }));
  EXPECT_EQ(counts[1], -1);

  SModuleInfoRAM* info = nullptr;
  b.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* i) { info = i; };
  // Entries count from 0, so 1 asks for the second module. Its fields are read through the event's
  // pointer after the handler has returned, so that record has to outlive the call.
  b.proto.GetModuleInfoRAM(1);
  ASSERT_TRUE(b.Wait([&] { return info != nullptr; }));
  EXPECT_EQ(b.Requests().back(), Request(0x81, {1}, 203));
  EXPECT_EQ(info->TypeDevice, 0x1400);
  EXPECT_EQ(info->pFlash, 0x20000u);
  b.ExpectCallerHandlerBack();
}

// One kind of stored block: how to ask for it, which flash reads that must cause, and where the
// protocol object keeps the result.
struct StoredCase {
  const char* name;
  // Sets the completion handler before starting the read, so the event cannot come unheard; the
  // handler only counts.
  std::function<void(TZerEdeQZ_L6x6&, int& events)> arm;
  int offsetIndex;             // which of the ten offsets
  // Lengths of the successive flash reads, in order. A length is one byte, so a 402-byte block has
  // to be split, here into 200 and 202.
  std::vector<uint8_t> pieces;
  std::function<Bytes(TZerEdeQZ_L6x6&)> image;
};

class R80LoggerStored : public ::testing::TestWithParam<StoredCase> {};

// The pointer block is read first because the later reads take their addresses from it. The
// expected address comes from the model's own offsets, the actual one from what the protocol
// received.
TEST_P(R80LoggerStored, ReadsAtTheOffsetsOfThePointerBlock) {
  const StoredCase& c = GetParam();
  Logger b(LoggerWithModules());
  SPointerLoginFlash* head = nullptr;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash* p) { head = p; };
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return head != nullptr; }));
  EXPECT_EQ(b.Requests().back(), FlashRead(B, 128, 203));
  EXPECT_EQ(Bytes_(head, 128), b.Flash(B, 128));

  const uint32_t at = B + b.model->Modules[0].Offsets[c.offsetIndex];
  // Marks where the pointer block's requests end, so that only those of the block under test are
  // compared.
  const size_t before = b.RequestCount();
  int events = 0;
  c.arm(b.proto, events);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  std::vector<Bytes> expected;
  uint32_t a = at;
  size_t total = 0;
  // The pieces must follow each other without gap or overlap: 200 bytes at 0x10200 put the next
  // read at 0x102C8.
  for (uint8_t n : c.pieces) {
    expected.push_back(FlashRead(a, n, 203));
    a += n;
    total += n;
  }
  const auto all = b.Requests();
  // Comparing the whole tail also catches a surplus, missing or reordered request.
  EXPECT_EQ(std::vector<Bytes>(all.begin() + long(before), all.end()), expected);
  const Bytes image = c.image(b.proto);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + long(std::min(total, image.size()))),
            b.Flash(at, std::min(total, image.size())));
  // The predicate never holds, so this waits out its full time and gives a wrongly repeated
  // completion event the chance to show.
  b.Wait([] { return false; }, 20);
  EXPECT_EQ(events, 1);
  b.ExpectCallerHandlerBack();
}

// AllSums and V2SumsFromTheAllSumsOffset share offset 2 but differ in length and pieces: 560 bytes
// against 248. The case names become test names, so they must be unique and hold only letters,
// digits or underscores.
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

// Literal addresses instead of the model's offsets, so an offset wrong in both the model and the
// expectation of the test above would still be caught.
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

TEST(R80Logger, V2RingsReadTheStoredRecordsAsTheyAre) {
  auto m = LoggerWithModules();
  Logger b(m);
  // Counters 0: a count reads that many records from slot 0; no count, nothing.
  int events = 0;
  std::vector<int64_t> got;
  b.proto.OnArhivesV2DayDLong = [&](int n, int64_t* a) {
    ++events;
    // Copied inside the handler, so the checks below do not depend on how long the array stays
    // valid.
    got.assign(a, a + n);
  };
  {
    // The bench already holds this model, so its flash is changed under the model's mutex.
    std::lock_guard<std::recursive_mutex> lock(m->Mutex);
    for (uint32_t i = 0; i < 30; ++i) {
      // A record is eight bytes, low byte first: the 32-bit value padded with zeros reads back as
      // the same positive 64-bit number.
      Bytes v = Le32(1000 + i);
      v.resize(8, 0);
      m->Flash.Write(0x50000 + 8 * i, v);
    }
  }
  // With a count of 0 the completion event still has to fire, with no records, or a caller waiting
  // for it would hang.
  b.proto.GetArrayDayDLongV2(0x50000, 0, 3, 0);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));
  EXPECT_TRUE(got.empty());
  const size_t before = b.RequestCount();
  b.proto.GetArrayDayDLongV2(0x50000, 0, 3, 30);
  ASSERT_TRUE(b.Wait([&] { return events == 2; }));
  // 30 records of 8 bytes are 240 bytes, more than one read takes: the first asks for 160, which
  // is 20 records. The values below prove that the rest is joined on in order.
  EXPECT_EQ(b.Requests()[before], FlashRead(0x50000, 160, 203));
  ASSERT_EQ(got.size(), 30u);
  for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(got[i], int64_t(1000 + i));

  // After the counters are read, the ring reads follow them.
  b.proto.HourCounter = 0;
  bool counters = false;
  b.proto.OnArhives = [&](SArhives*) { counters = true; };
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash*) {};
  bool head = false;
  b.proto.OnPointerLoginFlash = [&](SPointerLoginFlash*) { head = true; };
  // The counters' address comes from the pointer block, so the block has to arrive before they are
  // asked for.
  b.proto.GetFPointerLoginFlash(B);
  ASSERT_TRUE(b.Wait([&] { return head; }));
  b.proto.GetCurrentInfoArhives(B);
  ASSERT_TRUE(b.Wait([&] { return counters; }));
  // HourCounter and DayCounter are fields apart from the Arhives block and must hold its values
  // once the counters have arrived.
  EXPECT_EQ(b.proto.HourCounter, b.proto.Arhives.HourCounter);
  EXPECT_EQ(b.proto.DayCounter, b.proto.Arhives.DayCounter);
}

}  // namespace
