// The alarm log and the edit log: rows per journal record of the period,
// 36 a page, with the code texts and values of the shared journal tables.
#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

// Writes small archives of alarm or edit records, prints them as a log for 1 to 2 March 2013 and
// compares the pages with expected texts. The tests build rows dated by InPeriod and pass them to
// PrintLog, which writes the tables, opens a module on them and returns the printed pages. Some
// expected texts are literals; others come from the basebrowse functions, so those cases check
// only that the log agrees with the shared tables.
constexpr uint32_t kMinute = 60;
// Record i is dated i minutes after 01:00 on 1 March: i = 72, the last of the 73-record case,
// gives 02:12, still inside the period.
uint32_t InPeriod(int i) { return At(2013, 3, 1, 0) + 3600 + uint32_t(i) * kMinute; }

class LogReportTest : public SheetoutTest {
 protected:
  // The block callback edits the Current record before it is written, which lets a test set the
  // correction fields that the titles print.
  TPrinted PrintLog(TTable table, const std::vector<Row>& rows, int language = 0, int moduleType = 1,
                    const std::function<void(uint8_t*)>& block = {}) {
    // A new folder for each call keeps a table written by an earlier call out of this one, which
    // matters when rows is empty and no journal table is written.
    const std::string folder = Folder("m" + std::to_string(++folders_), moduleType);
    Write(folder, TTable::Current, {CurrentRow(0, block)});
    if (!rows.empty()) Write(folder, table, rows);
    module_ = Module(folder, language);
    // Report 2 is the alarm log and 3 the edit log; a table other than Error selects the edit log.
    return Print(*module_, table == TTable::Error ? 2 : 3, {2013, 3, 1}, {2013, 3, 2});
  }
  // Held by the fixture, so the module outlives PrintLog and is replaced by the next call.
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

TEST_F(LogReportTest, ThirtySixRowsAPageAndEveryRecordOfThePeriodOnce) {
  // Numbers run on through the three groups. Inside rows carry their index i as Vw, so the printed
  // counter column shows whether a record was lost, repeated or moved.
  auto alarms = [](int before, int inside, int after) {
    std::vector<Row> rows;
    uint32_t n = 1;
    for (int i = 0; i < before; ++i) rows.push_back(AlarmRow(n++, At(2013, 2, 27) + uint32_t(i), 1));
    for (int i = 0; i < inside; ++i) rows.push_back(AlarmRow(n++, InPeriod(i), 101, 0, i, 3725));
    for (int i = 0; i < after; ++i) rows.push_back(AlarmRow(n++, At(2013, 3, 3) + uint32_t(i), 1));
    return rows;
  };
  // A record dated 2099 (a clock set ahead, then right) after the 10th: it
  // is passed over, the records after it are printed.
  std::vector<Row> ahead = alarms(0, 36, 0);
  // The extra record lands between the 10th and 11th with Vw 999. Printing it would make 37 rows,
  // hence a second page, and break the counter sequence.
  ahead.insert(ahead.begin() + 10, AlarmRow(99, At(2099, 1, 1), 1, 0, 999));
  struct Case {
    const char* name;
    std::vector<Row> rows;
    // Expected detail rows of each page; {0} means that a log with nothing to show still prints
    // one page.
    std::vector<size_t> pageRows;
  } cases[] = {
      {"a record dated 2099 among them", ahead, {36}},
      {"36 records", alarms(2, 36, 2), {36}},
      {"37 records", alarms(0, 37, 0), {36, 1}},
      {"records before and after, none inside", alarms(3, 0, 3), {0}},
      {"the only record is the table's first", alarms(0, 1, 4), {1}},
      {"an empty table", {}, {0}},
      {"73 records", alarms(1, 73, 0), {36, 36, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TTable table : {TTable::Error, TTable::Edit}) {
      std::vector<Row> rows = c.rows;
      // Edit rows reuse the number (bytes 0 to 3) and date (bytes 4 to 7) of the alarm rows, so
      // both logs are tested on the same dates.
      if (table == TTable::Edit)
        for (Row& r : rows) r = EditRow(basebrowse::ReadU32(r.data()), basebrowse::ReadU32(r.data() + 4), 24, 2, 0);
      TPrinted p = PrintLog(table, rows);
      ASSERT_EQ(p.pages.size(), c.pageRows.size());
      // Counts on across the pages: in the 37-record case the single row of page 2 must show 36.
      int vw = 0;
      for (size_t i = 0; i < p.pages.size(); ++i) {
        EXPECT_EQ(PageLine(p.pages[i]), "Page " + std::to_string(i + 1) + " from " + std::to_string(p.pages.size()));
        ASSERT_EQ(p.pages[i].DetailRows.size(), c.pageRows[i]);
        if (table == TTable::Error) {
          for (const auto& r : p.pages[i].DetailRows) EXPECT_EQ(r[3], std::to_string(vw++));  // in table order
        }
      }
    }
  }
}

TEST_F(LogReportTest, AlarmRowsShowTextValueCounterAndDuration) {
  // Codes 1 and 2 print the time field as a measurement, not a duration: 12345 / 10000 = 1,2345
  // MPa, and 29315 / 100 - 273,15 = 20,00 degrees. Elsewhere it is seconds, shown only for some
  // codes; hours do not roll over at 24, so 90061 gives 25:01:01. Of the two unknown codes, 200
  // shows a duration and 99 does not.
  struct Case {
    uint8_t code;
    uint32_t data, time;
    std::string text, value, duration;
  } cases[] = {
      {1, 0, 12345, basebrowse::AlarmCodeText(1, 0) + " Pw = 1,2345, MPa", "-----", ""},
      {2, 0, 29315, basebrowse::AlarmCodeText(2, 0) + " Tw = 20,00, `C", "-----", ""},
      {101, 35000, 3725, basebrowse::AlarmCodeText(101, 0), basebrowse::AlarmValueText(101, 35000, 0), "1:02:05"},
      {152, 1, 3725, basebrowse::AlarmCodeText(152, 0), basebrowse::AlarmValueText(152, 1, 0), ""},
      {153, 0, 3725, basebrowse::AlarmCodeText(153, 0), "---", ""},
      {155, 7, 3725, basebrowse::AlarmCodeText(155, 0), basebrowse::AlarmValueText(155, 7, 0), ""},
      {156, 0, 90061, basebrowse::AlarmCodeText(156, 0), "-----", "25:01:01"},
      {157, 0, 5, basebrowse::AlarmCodeText(157, 0), "-----", "0:00:05"},
      {99, 0, 5, " unknown error Code = 99", "-----", ""},
      {200, 0, 5, " unknown error Code = 200", "-----", "0:00:05"},
  };
  std::vector<Row> rows;
  // Vw is -12 in every row, so the counter column must keep its sign.
  for (size_t i = 0; i < std::size(cases); ++i)
    rows.push_back(AlarmRow(uint32_t(i + 1), InPeriod(int(i)), cases[i].code, cases[i].data, -12, cases[i].time));
  TPrinted p = PrintLog(TTable::Error, rows);
  ASSERT_EQ(p.pages.size(), 1u);
  const auto& page = p.pages[0];
  ASSERT_EQ(page.DetailRows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(int(cases[i].code));
    EXPECT_EQ(page.DetailRows[i], (std::vector<std::string>{basebrowse::DateTimeText(InPeriod(int(i))), cases[i].text,
                                                            cases[i].value, "-12", cases[i].duration}));
  }
  EXPECT_EQ(page.Section("ColumnHead1"), (std::vector<std::string>{"Date", "Сообщение", "Volume", "Vw,m3", "Interval"}));
  EXPECT_EQ(page.Section("Title2").size(), 5u);
  EXPECT_EQ(Form().VQPrSError.GetAlignDetailColumn(1), printsvc::vqAlign_Left);
  EXPECT_EQ(Form().VQPrSError.PrintersTitle, "Protocol error event`s Gaz Corrector №40123");
}

TEST_F(LogReportTest, EditRowsNeverShowPasswordsAndNameTheMethod) {
  // Codes 35 and 36 print the same mask for both values though the stored numbers differ. The
  // unknown code 250 leaves both value cells empty, and its number appears only in the message
  // text.
  struct Case {
    uint8_t code;
    uint32_t newValue, oldValue;
    std::string newText, oldText;
  } cases[] = {
      {24, 2, 0, "AGA8-92DC", "NX 19 mod"},
      {35, 1234, 4321, "-------", "-------"},
      {36, 1, 2, "-------", "-------"},
      {71, 1, 0, "4800", "9600"},
      {48, 0x2, 0, basebrowse::EditValueText(48, 0x2, 0), basebrowse::EditValueText(48, 0, 0)},
      {250, 5, 6, "", ""},
  };
  // Only the message column is expected to change with the language; the value texts are the same
  // in both passes.
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    std::vector<Row> rows;
    for (size_t i = 0; i < std::size(cases); ++i)
      rows.push_back(EditRow(uint32_t(i + 1), InPeriod(int(i)), cases[i].code, cases[i].newValue, cases[i].oldValue));
    TPrinted p = PrintLog(TTable::Edit, rows, language);
    ASSERT_EQ(p.pages.size(), 1u);
    const auto& page = p.pages[0];
    ASSERT_EQ(page.DetailRows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(int(cases[i].code));
      EXPECT_EQ(page.DetailRows[i][1], basebrowse::EditCodeText(cases[i].code, language));
      EXPECT_EQ(page.DetailRows[i][2], cases[i].newText);
      EXPECT_EQ(page.DetailRows[i][3], cases[i].oldText);
    }
    EXPECT_EQ(page.Section("ColumnHead1").at(1), "Сообщение");  // the same head in both languages
    EXPECT_EQ(page.Section("Title2").size(), 4u);
  }
  EXPECT_EQ(basebrowse::EditCodeText(250, 0), " unknown message Code = 250");
}

// The passport lines of the logs: the pressure-sensor part only for a
// module with a sensor; a gas-composition line shows the correction's
// values only when there was one.
TEST_F(LogReportTest, TitlesFollowTheModuleKindAndTheCorrections) {
  // Writes three records 16 bytes apart, each a time followed by the new and the old value. They
  // feed the Ro, N2 and CO2 lines in that order.
  auto corrections = [](uint32_t time) {
    return [time](uint8_t* b) {
      const float now = 1.5f, before = 1.25f;
      for (size_t at : {1192u, 1208u, 1224u}) {
        std::memcpy(b + at, &time, 4);
        std::memcpy(b + at + 4, &now, 4);
        std::memcpy(b + at + 8, &before, 4);
      }
    };
  };
  // With time 0 the values 1,5 and 1,25 are still in the block, yet the line must show only the
  // dashed date.
  TPrinted p = PrintLog(TTable::Error, {}, 0, 0, corrections(0));
  const auto& t1 = p.pages.at(0).Section("Title1");
  ASSERT_EQ(t1.size(), 5u);
  EXPECT_EQ(t1[2], "Gaz Calc G65");
  EXPECT_EQ(t1[3], "Gaz Corrector №40123 Pressure  №777 Pmax 1,6 MPa  DN 80");
  EXPECT_EQ(t1[4], "Contract hour0");
  EXPECT_EQ(p.pages[0].Section("Title2").at(1), "Gaz Ro:--/--/-- --:--:--");
  // Assigning p replaces the pages that t1 refers to, so the checks on t1 must stay above this
  // line.
  p = PrintLog(TTable::Edit, {}, 0, 1, corrections(At(2013, 2, 3, 4)));
  EXPECT_EQ(p.pages.at(0).Section("Title1").at(3), "Gaz Corrector №40123 DN 80");
  const auto& t2 = p.pages[0].Section("Title2");
  ASSERT_EQ(t2.size(), 4u);
  EXPECT_EQ(t2[1], "Gaz Ro:03/02/13 04:00:00 = 1,50000(1,25000)кg/m3");
  EXPECT_EQ(t2[2], "Azot N2 (Xa): 03/02/13 04:00:00 = 1,5000(1,2500)%");
  EXPECT_EQ(t2[3], "C02 (Xy): 03/02/13 04:00:00 = 1,5000(1,2500)%");
}

// The logs print in their layout's type: their widest texts are the rows'
// own, not the longest text any code could give.
TEST_F(LogReportTest, LogsPrintInTheirLayoutsTypeWhenTheirRowsFit) {
  std::vector<Row> alarms, edits;
  for (int i = 0; i < 5; ++i) alarms.push_back(AlarmRow(uint32_t(i + 1), InPeriod(i), uint8_t(1 + i), 12345, 900, 1800));
  for (int i = 0; i < 3; ++i) edits.push_back(EditRow(uint32_t(i + 1), InPeriod(i), uint8_t(10 + i), 1010, 1000));
  edits.push_back(EditRow(4, InPeriod(3), 24, 2, 0));
  for (int language : {0, 1, 2}) {
    for (TTable table : {TTable::Error, TTable::Edit}) {
      SCOPED_TRACE("language " + std::to_string(language) + ", table " + std::to_string(int(table)));
      TPrinted p = PrintLog(table, table == TTable::Error ? alarms : edits, language);
      ASSERT_EQ(p.pages.size(), 1u);
      const printsvc::TPageSnapshot& page = p.pages[0];
      ASSERT_FALSE(page.DetailRows.empty());
      // Comparing with an empty list makes a failure print the offending texts.
      EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
      EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
      const std::string& cell = page.DetailRows[0][1];
      // Stays 0 when no text object matches the cell, so a message that was never drawn fails the
      // size check too.
      int size = 0;
      for (const printsvc::TDecodedObject& o : page.Objects())
        if (o.Kind == 3 && o.Text == cell) size = o.FontSize;
      EXPECT_EQ(size, 8) << cell;
    }
  }
}

}  // namespace
}  // namespace sheetouttest
