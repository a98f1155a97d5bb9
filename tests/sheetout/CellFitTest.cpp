// Cells hold their figures: pages carrying the widest value of every column
// of every kind, in each language, draw every text whole, inside its cell
// and on the paper.
#include "basebrowse/ArchiveValueTexts.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

constexpr uint32_t kHour = 3600, kDay = 86400;
// All five counters at the int32 extreme: increments and readings of -214748364,8.
const Counters kLowest = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
constexpr uint32_t kExtremes[] = {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7FFFFFu, 0x7F7FFFFFu, 0x7FFFFFFFu};
// The highest pressure and the lowest temperature a packed word holds.
constexpr uint32_t kExtremePT = (1u << 18) | 0x3FFFFu;

class CellFitTest : public SheetoutTest {
 protected:
  TPrinted PrintRows(int kind, TTable table, const std::vector<Row>& rows, int language) {
    const std::string folder = Folder("m" + std::to_string(++folders_), 0);
    Write(folder, TTable::Current, {CurrentRow(10)});
    Write(folder, table, rows);
    module_ = Module(folder, language);
    return Print(*module_, kind, {2013, 3, 1}, {2013, 3, 3});
  }
  static void ExpectWholeTextsInTheirCells(const TPrinted& p) {
    ASSERT_FALSE(p.pages.empty());
    for (const printsvc::TPageSnapshot& page : p.pages) {
      EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
      EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
    }
  }
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

TEST_F(CellFitTest, HourlyAndDailyPagesHoldTheirWidestValues) {
  const uint32_t start = At(2013, 3, 1, 10);
  const std::vector<Row> hours = {HourRow(1, start, {}, kExtremePT, -99.99999f, 0xAAFF),
                                  HourRow(2, start + kHour, kLowest, kExtremePT, -99.99999f, 0xAAFF),
                                  HourRow(3, start + 2 * kHour, {}, kExtremePT, -99.99999f, 0xAAFF)};
  const std::vector<Row> days = {
      DayRow(1, start, {}, kExtremePT, {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX}, -128, -128),
      DayRow(2, start + kDay, kLowest, kExtremePT, {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX}, -128, -128)};
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    TPrinted hourly = PrintRows(0, TTable::Hour, hours, language);
    ASSERT_FALSE(hourly.pages.empty());
    EXPECT_EQ(hourly.pages[0].DetailRows.at(1).at(1), "-214748364,8");
    EXPECT_EQ(hourly.pages[0].DetailRows.at(1).at(10), basebrowse::StatusText(0xAAFF));
    ExpectWholeTextsInTheirCells(hourly);
    TPrinted daily = PrintRows(1, TTable::Day, days, language);
    ExpectWholeTextsInTheirCells(daily);
  }
}

TEST_F(CellFitTest, LogPagesHoldEveryCodesTextAndValue) {
  const uint32_t start = At(2013, 3, 1, 11);
  std::vector<Row> alarms, edits;
  for (uint32_t code = 0; code <= 255; ++code) {
    const uint32_t v = kExtremes[code % 6];
    alarms.push_back(AlarmRow(code + 1, start + code * 60, uint8_t(code), v, INT32_MIN, UINT32_MAX));
    edits.push_back(EditRow(code + 1, start + code * 60, uint8_t(code), v, kExtremes[(code + 1) % 6]));
  }
  edits.push_back(EditRow(257, start + 256 * 60, 48, 0xFFFFFFFFu, 0xFFFFFFFFu));  // every configuration flag
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    ExpectWholeTextsInTheirCells(PrintRows(2, TTable::Error, alarms, language));
    ExpectWholeTextsInTheirCells(PrintRows(3, TTable::Edit, edits, language));
  }
}

// The corrector's methods work up to 12 MPa, where K reaches 120 to 140; a
// damaged record may hold more. Each K keeps its cell whole, as does the
// temperature beside it, and the page's mean K.
TEST_F(CellFitTest, HourlyKOfAHundredAndMoreKeepsItsCell) {
  const uint32_t start = At(2013, 3, 1, 10);
  const float factors[] = {100.0f, 150.5f, 1234.5678f};
  std::vector<Row> hours;
  for (uint32_t h = 0; h < 6; ++h) hours.push_back(HourRow(h + 1, start + h * kHour, Rising(1000 + 10 * h), 0, factors[h % 3]));
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    const TPrinted hourly = PrintRows(0, TTable::Hour, hours, language);
    ExpectWholeTextsInTheirCells(hourly);
    bool widest = false;
    for (const auto& row : hourly.pages.at(0).DetailRows) widest = widest || (row.size() > 9 && row[9].rfind("1234", 0) == 0);
    EXPECT_TRUE(widest) << "no row printed K = 1234.5678";
  }
}

}  // namespace
}  // namespace sheetouttest
