#pragma once
// Module folders written by the fixture writer, printed through the real
// sheetout0B01 library on the virtual printer; each page is seen through
// the page snapshot hook.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/ArchiveWriter0B01.h"
#include "printsvc/PageSnapshot.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "sheetout/TFPrintBaza0B01.h"
#include "support/TempDir.h"

namespace sheetouttest {

using fixtures::Row;
using TTable = ArchiveTables0B01::TTable0B01;
using Counters = std::array<uint32_t, 5>;  // Vk, Vw, Vc, Aw, Ac

inline constexpr uint32_t kSerial = 40123;

// Seconds since 2000 of a date and hour.
uint32_t At(int year, int month, int day, int hour = 0);
// A text of tenths ("12,3", "-0,5") as a number; false for any other text.
bool ParseTenths(const std::string& text, int64_t* tenths);

Row HourRow(uint32_t number, uint32_t date, const Counters& c, uint32_t pt = 0, float k = 1.0f,
            uint16_t status = 0xAA00);
// Counters rising by `step` a row from `base`: Vk = Vw = v, Vc = 2v, Aw = Ac = v / 10.
Counters Rising(uint32_t v);
Row DayRow(uint32_t number, uint32_t date, const Counters& c, uint32_t pt = 0,
           std::array<uint32_t, 4> durations = {}, int8_t operatorEdits = 0, int8_t adminEdits = 0);
// VolQmax, VolPmax, VolTmin, VolTmax, VolPmin, TimeTmax, TimeTmin, TimePmax, TimePmin.
Row DayErrRow(uint32_t number, uint32_t date, std::array<uint32_t, 9> values);
Row AlarmRow(uint32_t number, uint32_t date, uint8_t code, uint32_t data = 0, int32_t vw = 0,
             uint32_t time = 0);
Row EditRow(uint32_t number, uint32_t date, uint8_t code, uint32_t newValue = 0, uint32_t oldValue = 0);
// A Current row whose block has the contract hour; `edit` changes the block.
Row CurrentRow(int contractHour, const std::function<void(uint8_t* block)>& edit = {});

// Pulse factor, limits and names of a plausible module 0.
void PlausibleBlock(uint8_t* block);

struct TPrinted {
  std::vector<printsvc::TPageSnapshot> pages;
  int finished = 0;  // calls of the finished event
  std::vector<int> codes;
  int second = 0;
};

class SheetoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // A module folder with its registry file.
  std::string Folder(const std::string& name, int moduleType = 1);
  std::unique_ptr<TR80M_DataModule> Module(const std::string& folder, int language = 0);
  static void Write(const std::string& folder, TTable table, const std::vector<Row>& rows);

  // Prints one report of `kind` from the start to the end date (both at the
  // contract hour), as netdesk does: the preview opens.
  TPrinted Print(TR80M_DataModule& module, int kind, std::array<int, 3> start, std::array<int, 3> end,
                 int printType = 0);
  static sheetout::TFPrintBaza0B01& Form();

  static TPrintBazaProc print_;
  static sheetout::TFPrintBaza0B01** form_;
  testsupport::TempDir dir_;
};

// The detail rows of a page that are period or record rows (the reading
// rows come after them on a page with totals; a page of a contract day
// that goes on over the next page has none).
std::vector<std::vector<std::string>> PeriodRows(const printsvc::TPageSnapshot& page, int readingRows = 2);
// Counter readings past 2^31 tenths and across the wrap at 2^32: the record
// before the page reads `Base` and the page's records add 24,0 to it; each
// record holds Vk = Vw = Vc and the alarm counters Aw = 2^31 and
// Ac = 2^32 - 1 tenths (WideCounters). Readings print unsigned.
struct TWideReadings {
  const char* Name;
  uint32_t Base;
  const char *Begin, *End, *EndVwWithoutAw;
};
extern const TWideReadings kWideReadings[2];
Counters WideCounters(uint32_t v);
// The "view on begin" row at `beginRow` of a page of such records and the
// "view on end" row after it.
void ExpectWideReadings(const printsvc::TPageSnapshot& page, size_t beginRow, const TWideReadings& c);

// The totals row of a page's own rows: a daily report of more pages than
// one names the page's own sum in Summary1 and adds the period's total in
// Summary2 on its last page; elsewhere Summary2 is the page's (or its day's).
const std::vector<std::string>& OwnTotals(const printsvc::TPageSnapshot& page);

// The page line of an hourly or log page (PageFooter2), or of a daily page
// (the last line of PageFooter1).
std::string PageLine(const printsvc::TPageSnapshot& page, bool daily = false);

}  // namespace sheetouttest
