/*
 * Builds archive rows in memory, writes them to a module folder and prints that folder through the
 * loaded print library, catching the pages for the tests to compare. The row builders fill a raw
 * flash record and hand it to ArchiveTables0B01. A test then goes from Folder and Write to Module
 * and Print. SetUpTestSuite must have found the library's two entries first, since the whole suite
 * shares them. The helpers in the middle read numbers, totals and rows back out of a printed page.
 */
#include "sheetout/SheetoutFixture.h"

#include <cstdlib>
#include <cstring>

#include "components/DateTimeQZ.h"
#include "fixtures/RegistryWriters.h"
#include "link/k47/K47v4CurrentData.h"
#include "platform/LibraryLoader.h"
#include "support/DialogRecorder.h"

namespace sheetouttest {

using k47v4::LogKind;

TPrintBazaProc SheetoutTest::print_ = nullptr;
// Address of the library's own form pointer, not of a form, so Form() reads what that pointer
// holds at the time of the call.
sheetout::TFPrintBaza0B01** SheetoutTest::form_ = nullptr;

uint32_t At(int year, int month, int day, int hour) {
  SDeviceDateTime dt{uint8_t(day), uint8_t(month), uint8_t(year - 2000), uint8_t(hour), 0, 0};
  uint32_t s = 0;
  TDateTimeQZ().DateTimeToSec(&dt, &s);
  return s;
}

// The separator must be the second character from the end, so exactly one decimal is taken: "12,3"
// gives 123 and "-0,5" gives -5, while "-,5" fails for want of a whole part. *tenths is left alone
// on failure.
bool ParseTenths(const std::string& text, int64_t* tenths) {
  const size_t sep = text.size() >= 3 ? text.size() - 2 : std::string::npos;
  if (sep == std::string::npos || (text[sep] != ',' && text[sep] != '.')) return false;
  // The sign is kept apart from the digits because the whole part of "-0,5" is 0 and would lose
  // it.
  const bool negative = text[0] == '-';
  const std::string whole = text.substr(negative ? 1 : 0, sep - (negative ? 1 : 0));
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return false;
  if (!std::isdigit(static_cast<unsigned char>(text.back()))) return false;
  const int64_t v = std::stoll(whole) * 10 + (text.back() - '0');
  *tenths = negative ? -v : v;
  return true;
}

// The alarm counters are divided as integers, so small steps may not move them: 1000 and 1005 both
// give 100.
Counters Rising(uint32_t v) { return {v, v, 2 * v, v / 10, v / 10}; }

// Modules other than 0 stay zeroed. A pt of 0 selects the default pair, so a packed value of zero
// cannot be asked for here.
Row HourRow(uint32_t number, uint32_t date, const Counters& c, uint32_t pt, float k, uint16_t status) {
  STEMPHoureInFlash_K47v4xx r{};
  r.Date = date;
  auto& m = r.Module[0];
  m.Vk_Global = c[0], m.Vw_Global = c[1], m.Vc_Global = c[2], m.Aw_Period = c[3], m.Ac_Period = c[4];
  m.PT = pt ? pt : k47v4::PackPT(3500u, 4315u + 800u);  // 0.35 MPa, 8 degrees
  m.K = k;
  m.CRC = status;
  return ArchiveTables0B01::BuildLogRow(LogKind::Hour, number, reinterpret_cast<uint8_t*>(&r), 0);
}

Row DayRow(uint32_t number, uint32_t date, const Counters& c, uint32_t pt, std::array<uint32_t, 4> durations,
           int8_t operatorEdits, int8_t adminEdits) {
  STEMPDayInFlash_K47v4xx r{};
  r.Date = date;
  auto& m = r.Module[0];
  m.Vk_Global = c[0], m.Vw_Global = c[1], m.Vc_Global = c[2], m.Aw_Period = c[3], m.Ac_Period = c[4];
  m.PT = pt ? pt : k47v4::PackPT(3500u, 4315u + 800u);
  m.Perror = durations[0], m.Terror = durations[1], m.Qerror = durations[2], m.Qmin = durations[3];
  // Negative counts keep their bit pattern in the unsigned field: -1 is stored as 0xFF.
  m.Operator = uint8_t(operatorEdits);
  m.Admin = uint8_t(adminEdits);
  return ArchiveTables0B01::BuildLogRow(LogKind::Day, number, reinterpret_cast<uint8_t*>(&r), 0);
}

Row DayErrRow(uint32_t number, uint32_t date, std::array<uint32_t, 9> v) {
  STEMPDayERRORSInFlash_K47v4xx r{};
  r.Date = date;
  auto& m = r.Module[0];
  m.VolQmax = v[0], m.VolPmax = v[1], m.VolTmin = v[2], m.VolTmax = v[3], m.VolPmin = v[4];
  // The times come maximum before minimum for both T and P, unlike the volumes above, where Tmin
  // precedes Tmax. Each has 24 bits, so 16777215 is the largest value that fits.
  k47v4::SetUint24(m.TimeTmax, v[5]);
  k47v4::SetUint24(m.TimeTmin, v[6]);
  k47v4::SetUint24(m.TimePmax, v[7]);
  k47v4::SetUint24(m.TimePmin, v[8]);
  return ArchiveTables0B01::BuildLogRow(LogKind::DayErr, number, reinterpret_cast<uint8_t*>(&r), 0);
}

Row AlarmRow(uint32_t number, uint32_t date, uint8_t code, uint32_t data, int32_t vw, uint32_t time) {
  SFormatError_K47v4xx r{};
  r.DATE = date;
  r.DataError = data;
  r.CodeError = code;
  // A negative volume is stored in two's complement: -1 becomes 0xFFFFFFFF.
  r.Vw = uint32_t(vw);
  r.TimeError = time;
  return ArchiveTables0B01::BuildLogRow(LogKind::Error, number, reinterpret_cast<uint8_t*>(&r), 0);
}

Row EditRow(uint32_t number, uint32_t date, uint8_t code, uint32_t newValue, uint32_t oldValue) {
  SFormatEdit_K47v4xx r{};
  r.DATE = date;
  r.DataNew = newValue;
  r.DataOld = oldValue;
  r.CodeEdit = code;
  return ArchiveTables0B01::BuildLogRow(LogKind::Edit, number, reinterpret_cast<uint8_t*>(&r), 0);
}

void PlausibleBlock(uint8_t* b) {
  auto* block = reinterpret_cast<SCurrentData*>(b);
  k47v4::SetFieldText(block->NameFirm, "Gasworks");
  k47v4::SetFieldText(block->AddressFirm, "1 Main St");
  k47v4::SetFieldText(block->NameFlowMeter, "G65");
  block->SerialSensorPressure = 777;
  block->DN = 80;
  namespace cd = k47v4::cd;
  const float factor = 10.0f, pmin = 0.1f, pmax = 1.6f, tmin = 253.15f, tmax = 323.15f, ro = 0.68f;
  // These values are placed by byte offset, and memcpy does that without asking for an aligned
  // address.
  std::memcpy(b + cd::ConversionFactor(0), &factor, 4);
  const uint32_t qmin = 650, qmax = 65000;
  std::memcpy(b + cd::Qmin(0), &qmin, 4);
  std::memcpy(b + cd::Qmax(0), &qmax, 4);
  b[cd::CalculationMethod(0)] = 1;
  std::memcpy(b + cd::Pmin(0), &pmin, 4);
  std::memcpy(b + cd::Pmax(0), &pmax, 4);
  std::memcpy(b + cd::Tmin(0), &tmin, 4);
  std::memcpy(b + cd::Tmax(0), &tmax, 4);
  std::memcpy(b + cd::Density(0), &ro, 4);
}

// The edit runs last, so it can override any plausible value and even the contract hour. The row's
// date is fixed at 1 January 2013.
Row CurrentRow(int contractHour, const std::function<void(uint8_t*)>& edit) {
  SCurrentData block{};
  auto* b = reinterpret_cast<uint8_t*>(&block);
  PlausibleBlock(b);
  b[k47v4::cd::ContractHour] = uint8_t(contractHour);
  if (edit) edit(b);
  return ArchiveTables0B01::BuildCurrentRow(At(2013, 1, 1), block);
}

// Worked from Base: 2^31 - 120 is 2147483528, printed 214748352,8; 240 tenths more give
// 214748376,8, and less Aw = 2^31 leave 12,0. In the second case the sum passes 2^32 and comes out
// as 89, or 8,9; taking Aw away wraps it again to 214748373,7.
const TWideReadings kWideReadings[2] = {
    {"past 2^31", 0x80000000u - 120, "214748352,8", "214748376,8", "12,0"},
    {"across 2^32", 0xFFFFFFFFu - 150, "429496714,5", "8,9", "214748373,7"},
};

Counters WideCounters(uint32_t v) { return {v, v, v, 0x80000000u, 0xFFFFFFFFu}; }

void ExpectWideReadings(const printsvc::TPageSnapshot& page, size_t beginRow, const TWideReadings& c) {
  // at() throws when the page has too few rows, so a short page fails the test instead of being
  // read past its end.
  const auto& begin = page.DetailRows.at(beginRow);
  const auto& end = page.DetailRows.at(beginRow + 1);
  EXPECT_EQ(begin[1], c.Begin);
  EXPECT_EQ(begin[4], c.Begin);
  EXPECT_EQ(end[1], c.End);
  EXPECT_EQ(end[2], c.End);
  EXPECT_EQ(end[3], c.EndVwWithoutAw);
  // The alarm counters are the same in every such record: 2^31 and 2^32 - 1 tenths.
  EXPECT_EQ(end[5], "214748364,8");
  EXPECT_EQ(end[6], "429496729,5");
}

std::vector<std::vector<std::string>> PeriodRows(const printsvc::TPageSnapshot& page, int readingRows) {
  std::vector<std::vector<std::string>> rows = page.DetailRows;
  // A page a contract day goes on after has no totals, nor reading rows.
  if (page.Section("Summary1").empty() && page.Section("Summary2").empty()) return rows;
  // Cuts the reading rows off the end: 26 rows with 2 reading rows leave 24. A page with fewer
  // rows than that gives an empty list rather than a wrapped size.
  rows.resize(rows.size() >= size_t(readingRows) ? rows.size() - size_t(readingRows) : 0);
  return rows;
}

// The result is a reference taken from the page, so the page must outlive its use.
const std::vector<std::string>& OwnTotals(const printsvc::TPageSnapshot& page) {
  return page.Section(page.Section("Summary1").empty() ? "Summary2" : "Summary1");
}

std::string PageLine(const printsvc::TPageSnapshot& page, bool daily) {
  const auto& lines = page.Section(daily ? "PageFooter1" : "PageFooter2");
  return lines.empty() ? "" : lines.back();
}

// The overwrite flag of 0 lets a SUITE_PRINTER already in the environment win. If the library does
// not load, the assertion leaves here with both pointers null, and SetUp then fails each test.
void SheetoutTest::SetUpTestSuite() {
  // Before the library's first print, so its printer is the virtual one.
  setenv("SUITE_PRINTER", "virtual", 0);
  // A variable that is set but empty counts as not set, and the built-in directory is used.
  const char* dir = std::getenv("SUITE_LIB_DIR");
  const std::string lib = LibraryPath(dir && *dir ? dir : SHEETOUT_TEST_LIB_DIR, "sheetout0B01");
  platform::TLibHandle h = platform::LoadLibrary(lib);
  ASSERT_NE(h, nullptr) << lib;
  print_ = reinterpret_cast<TPrintBazaProc>(platform::GetProcAddress(h, entry::PrintBaza));
  form_ = static_cast<sheetout::TFPrintBaza0B01**>(platform::GetProcAddress(h, entry::FPrintBaza0B01));
}

// A fatal failure here keeps the test body from running, so tests need not check the pointers. The
// recorder is shared between tests and is cleared so that earlier dialogs do not count.
void SheetoutTest::SetUp() {
  ASSERT_NE(print_, nullptr);
  ASSERT_NE(form_, nullptr);
  testsupport::DialogRecorder::Instance().Clear();
}

std::string SheetoutTest::Folder(const std::string& name, int moduleType) {
  const std::string folder = dir_.Path() + "/" + name;
  fixtures::WriteIni(folder + "/ModuleReestr.ini", "Module",
                     {{"ModuleType", std::to_string(moduleType)}, {"ModuleNumber", "0"}});
  // This is the serial number Write passes for the archives, so the registry and the tables agree.
  fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
  return folder;
}

std::unique_ptr<TR80M_DataModule> SheetoutTest::Module(const std::string& folder, int language) {
  auto m = std::make_unique<TR80M_DataModule>(dir_.Path(), folder, dir_.Path(), nullptr, 0);
  m->Language = language;
  return m;
}

void SheetoutTest::Write(const std::string& folder, TTable table, const std::vector<Row>& rows) {
  // The assertion ends only this helper; the calling test goes on with the failure recorded.
  ASSERT_TRUE(fixtures::AppendRows(folder, kSerial, table, rows));
}

TPrinted SheetoutTest::Print(TR80M_DataModule& module, int kind, std::array<int, 3> start,
                             std::array<int, 3> end, int printType) {
  TPrinted out;
  // The recorder has to exist before print_ is called, and its pages are fetched after the call
  // returns.
  printsvc::TPageSnapshotRecorder recorder;
  // The events take a plain function and a context pointer, hence the static members. The sink
  // lives on this stack frame, so it serves only events raised before Print returns.
  struct Sink {
    TPrinted* out;
    static void Finished(void* c, uint8_t code) {
      auto* o = static_cast<Sink*>(c)->out;
      ++o->finished;
      o->codes.push_back(code);
    }
    static void Second(void* c, uint8_t) { ++static_cast<Sink*>(c)->out->second; }
  } sink{&out};
  // Years go in as offsets from 2000: 2013 is passed as 13.
  TPrintSelection s{int16_t(kind),         int16_t(printType),  int16_t(start[0] - 2000), int16_t(start[1]),
                    int16_t(start[2]),     int16_t(end[0] - 2000), int16_t(end[1]),        int16_t(end[2])};
  print_(&module, TDllResultEvent{&Sink::Finished, &sink}, TDllResultEvent{&Sink::Second, &sink}, &s);
  out.pages = recorder.Pages();
  return out;
}

sheetout::TFPrintBaza0B01& SheetoutTest::Form() { return **form_; }

}  // namespace sheetouttest
