// The device sheet report: 26 values of one Current reading beside their
// descriptions, the reading chosen or else the newest, continued on a
// further page when a page holds fewer rows.
#include <gtest/gtest.h>

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

using fixtures::TTable0701;

class DeviceSheetReport : public ReportFormFixture {
 protected:
  void SetUp() override {
    std::vector<fixtures::TimedRecord0701> rows;
    // WorkTime (byte 4) of reading i: i + 1 hours.
    for (int i = 0; i < 3; ++i)
      rows.push_back({ReportSec(2024, 3, 1 + i, 12), RecordBytes(240).U32(4, 3600u * (i + 1)).Bytes()});
    Append(TTable0701::Current, rows);
    Open(TTable0701::Current);
  }
  // Texts of the second column, in row order over all pages.
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (const RecordedPage& p : Pages())
      for (const RecordedText& t : p.Texts)
        if (t.X > 400 && t.Y > 200 && t.Text.find("Потребитель") == std::string::npos) out.push_back(t.Text);
    return out;
  }
};

TEST_F(DeviceSheetReport, PrintsTheNewestReadingWhenNoneIsChosen) {
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_EQ(Printer().Sheets().size(), 1u);
  const RecordedPage& page = Pages()[0];
  EXPECT_TRUE(page.Texts[0].Text.ends_with(" Страница 1 из 1")) << page.Texts[0].Text;
  EXPECT_NE(page.Find("Протокол текущих значений"), nullptr);
  EXPECT_NE(page.Find("Описание"), nullptr);
  EXPECT_NE(page.Find("Значение"), nullptr);
  // 26 rows: from the work time to the pressure sensor's A factor.
  EXPECT_NE(page.Find("Рабочее Время"), nullptr);
  EXPECT_NE(page.Find("Коэффициент датчика давления. A"), nullptr);
  EXPECT_EQ(page.Find("Коэффициент датчика давления. B"), nullptr);
  const RecordedText* time = page.Find("Рабочее Время");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(page.Row(time->Y), (std::vector<std::string>{"Рабочее Время", "3:00:00"}));
}

TEST_F(DeviceSheetReport, PrintsTheChosenReading) {
  struct Case {
    int chosen;
    const char* workTime;
  };
  for (Case c : {Case{0, "1:00:00"}, Case{1, "2:00:00"}, Case{7, "3:00:00"}}) {
    recorder.Clear();
    form->SheetRecord = c.chosen;
    Print(prCurrent, "01.02.24.00", "01.03.24.00");
    ASSERT_EQ(Pages().size(), 1u);
    const RecordedText* time = Pages()[0].Find("Рабочее Время");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(Pages()[0].Row(time->Y).back(), c.workTime) << c.chosen;
  }
}

TEST_F(DeviceSheetReport, ContinuesOnASecondPageWhenFewerThanTwentySixRowsFit) {
  QFont big = form->PageFont;
  big.setPixelSize(40);
  form->PageFont = big;
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  ASSERT_GE(Pages().size(), 2u);
  EXPECT_EQ(Printer().Sheets().size(), Pages().size());
  int rows = 0;
  for (const RecordedPage& p : Pages())
    for (const RecordedText& t : p.Texts)
      if (t.Text == "Рабочее Время" || t.Text == "Коэффициент датчика давления. A") ++rows;
  EXPECT_EQ(rows, 2);  // first and last row each printed once
  EXPECT_NE(Pages().back().Find("Коэффициент датчика давления. A"), nullptr);
}

TEST_F(DeviceSheetReport, EnglishSheetUsesTheKeyWords) {
  catalogue.SetLanguage(0);
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_NE(Pages()[0].Find("Current_Exposition"), nullptr);
  EXPECT_NE(Pages()[0].Find("Current_Value"), nullptr);
  EXPECT_NE(Pages()[0].Find("Current_WorkTime"), nullptr);
  EXPECT_NE(Pages()[0].Find("Current_Protocol"), nullptr);
}

class DeviceSheetWithoutReading : public ReportFormFixture {};

TEST_F(DeviceSheetWithoutReading, PrintsNothing) {
  Append(TTable0701::Current, {});
  Open(TTable0701::Current);
  Print(prCurrent, "01.02.24.00", "01.03.24.00");
  EXPECT_TRUE(Printer().Calls().empty());
}

}  // namespace
}  // namespace arcpulltest
