/*
 * Checks a string grid's ways in and out (a text file, a CSV export, an ini file beside the
 * program), the colours it ties to cell texts, its limits on fixed columns and rows, and a
 * conversion of dates to seconds. Most grid tests build a table with Fill, save or load it in a
 * temporary directory, then compare raw bytes or cells. Loading is judged by its failures too: one
 * kind shows a dialog, the others throw, and the old cells must survive both.
 */
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <string>

#include "components/VQDateTime.h"
#include "components/VQStringGrid.h"
#include "platform/Convert.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "support/DialogRecorder.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

// Sets the grid's size and fills it row by row.
void Fill(TVQStringGrid& grid, int fixedCols, int fixedRows,
          const std::vector<std::vector<const char*>>& rows) {
  // The totals go in before the fixed counts, because a fixed count that isn't below its total
  // throws. rows must hold at least one row, as rows[0] gives the width.
  grid.SetColCount(static_cast<int>(rows[0].size()));
  grid.SetRowCount(static_cast<int>(rows.size()));
  grid.SetFixedCols(fixedCols);
  grid.SetFixedRows(fixedRows);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      grid.SetCells(static_cast<int>(c), static_cast<int>(r), QString::fromUtf8(rows[r][c]));
}

// A failed ASSERT here leaves only this helper; the calling test runs on.
void ExpectCells(const TVQStringGrid& grid, const std::vector<std::vector<const char*>>& rows) {
  ASSERT_EQ(grid.RowCount(), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(grid.ColCount(), static_cast<int>(rows[r].size()));
    for (size_t c = 0; c < rows[r].size(); ++c)
      EXPECT_EQ(grid.Cells(static_cast<int>(c), static_cast<int>(r)).toStdString(), rows[r][c])
          << "col " << c << " row " << r;
  }
}

}  // namespace

TEST(VQStringGrid, TextFileRoundTrip) {
  testsupport::TempDir dir;
  const std::vector<std::vector<const char*>> rows = {
      {"Дата", "Объём"}, {"13.12.26", "12,5"}, {"", "7"}};
  TVQStringGrid grid;
  Fill(grid, 1, 1, rows);
  grid.SaveAsText(dir.File("grid.txt"));
  // Four header lines come first: columns 2, fixed columns 1, rows 3, fixed rows 1. Semicolons
  // only separate cells, so the row with an empty first cell becomes ";7".
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("grid.txt")),
            platform::ToCp1251("2\r\n1\r\n3\r\n1\r\nДата;Объём\r\n13.12.26;12,5\r\n;7\r\n"));

  TVQStringGrid back;
  back.LoadAsText(dir.File("grid.txt"));
  ExpectCells(back, rows);
  EXPECT_EQ(back.FixedCols(), 1);
  EXPECT_EQ(back.FixedRows(), 1);
}

TEST(VQStringGrid, OneColumnGridKeepsEveryCellWhole) {
  testsupport::TempDir dir;
  // The space in "a b" must not split the cell, and the empty third row is a blank line in the
  // file that still has to count as a row.
  const std::vector<std::vector<const char*>> rows = {{"head"}, {"a b"}, {""}, {"last"}};
  TVQStringGrid grid;
  Fill(grid, 0, 1, rows);
  grid.SaveAsText(dir.File("one.txt"));
  TVQStringGrid back;
  back.LoadAsText(dir.File("one.txt"));
  ExpectCells(back, rows);
  EXPECT_EQ(back.FixedCols(), 0);
}

TEST(VQStringGrid, LoadSplitsLongLinesWithoutALimit) {
  testsupport::TempDir dir;
  std::string line;
  const int cells = 12000;
  // Each cell's text is its own column index: "0;1;2" up to 11999, 60889 characters in one line.
  for (int i = 0; i < cells; ++i) line += (i ? ";" : "") + std::to_string(i);
  testsupport::WriteFileBytes(dir.File("wide.txt"), "2\n0\n2\n0\n" + line + "\nx\n");
  TVQStringGrid grid;
  grid.LoadAsText(dir.File("wide.txt"));
  // The size comes from the header's 2 and 2, not from the width of the line.
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(1, 0), "1");
  // cells beyond the grid are kept as any cell outside it and appear when it grows
  EXPECT_EQ(grid.Cells(cells - 1, 0).toStdString(), std::to_string(cells - 1));
  EXPECT_EQ(grid.Cells(0, 1), "x");
  grid.SetColCount(4);
  // item takes row then column, the reverse of Cells. The ASSERT guards the dereference below.
  ASSERT_NE(grid.item(0, 3), nullptr);
  EXPECT_EQ(grid.item(0, 3)->text(), "3");
}

TEST(VQStringGrid, LoadRefusesBadFiles) {
  testsupport::TempDir dir;
  // The recorder is shared, so requests left by earlier tests are cleared before counting.
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  TVQStringGrid grid;
  // This one cell is the witness: it must still be there after each refused load.
  Fill(grid, 0, 0, {{"keep"}});

  // Four header lines and 9997 rows make 10001 lines. This refusal is a dialog and no exception.
  std::string many = "1\r\n0\r\n10000\r\n0\r\n";
  for (int i = 0; i < 9997; ++i) many += "r\r\n";
  testsupport::WriteFileBytes(dir.File("many.txt"), many);
  grid.LoadAsText(dir.File("many.txt"));
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].text, "Ошибка открытия файла");
  EXPECT_EQ(rec.Requests()[0].caption, "Ошибка");
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cells(0, 0), "keep");
  // Emptied here so that the last check proves the throwing loads below show no dialog.
  rec.Clear();

  testsupport::WriteFileBytes(dir.File("nan.txt"), "2\r\nx\r\n2\r\n0\r\n");
  EXPECT_THROW(grid.LoadAsText(dir.File("nan.txt")), platform::EConvertError);
  // Two fixed columns of two break the rule that fixed stays below the total.
  testsupport::WriteFileBytes(dir.File("fixed.txt"), "2\r\n2\r\n2\r\n0\r\n");
  EXPECT_THROW(grid.LoadAsText(dir.File("fixed.txt")), EInvalidGridOperation);
  // The file ends after two of the four header lines.
  testsupport::WriteFileBytes(dir.File("short.txt"), "2\r\n0\r\n");
  EXPECT_THROW(grid.LoadAsText(dir.File("short.txt")), std::runtime_error);
  EXPECT_THROW(grid.LoadAsText(dir.File("missing.txt")), std::runtime_error);
  // Counts the lines cannot hold are the grid's error, never a grid that
  // size (21 bytes once asked for 2147483647 columns).
  for (const char* counts : {"2147483647\n0\n1\n0\n", "1\n0\n2147483647\n0\n", "3\n0\n1\n0\na;b\n",
                             "1\n0\n3\n0\na\nb\n"}) {
    SCOPED_TRACE(counts);
    testsupport::WriteFileBytes(dir.File("counts.txt"), counts);
    EXPECT_THROW(grid.LoadAsText(dir.File("counts.txt")), EInvalidGridOperation);
  }
  // The lines do hold both counts here: 2999 semicolons make 3000 cells, and 2000 lines follow the
  // header. What is refused is the product, 6000000 cells.
  std::string tooMany = "3000\n0\n2000\n0\n" + std::string(2999, ';') + "\n";
  for (int i = 1; i < 2000; ++i) tooMany += "\n";
  testsupport::WriteFileBytes(dir.File("cells.txt"), tooMany);
  EXPECT_THROW(grid.LoadAsText(dir.File("cells.txt")), EInvalidGridOperation);
  EXPECT_EQ(grid.Cells(0, 0), "keep");
  EXPECT_TRUE(rec.Requests().empty());
}

TEST(VQStringGrid, ExportCsvEndsEveryCellWithASemicolon) {
  testsupport::TempDir dir;
  TVQStringGrid grid;
  // Unlike SaveAsText, the export closes the last cell too, so three empty cells give ";;;".
  Fill(grid, 0, 0, {{"a", "b", "в"}, {"", "", ""}});
  grid.ExportCSV(dir.File("out.csv"));
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("out.csv")),
            platform::ToCp1251("a;b;в;\r\n;;;\r\n"));
}

TEST(VQStringGrid, ColoursFollowTheirTextAndArePainted) {
  TVQStringGrid grid;
  Fill(grid, 0, 0, {{"ok", "alarm"}, {"alarm", "ok"}});
  // No cell holds this text, so every colour must stay 0.
  grid.SetAllObject("missing", 0x0000FF);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(grid.Objects(c, r), 0);

  grid.SetAllObject("alarm", 0x0000FF);  // red, as 0x00BBGGRR
  grid.SetAllObject("ok", 0x00FF00);
  EXPECT_EQ(grid.Objects(1, 0), 0x0000FF);
  EXPECT_EQ(grid.Objects(0, 1), 0x0000FF);
  EXPECT_EQ(grid.Objects(0, 0), 0x00FF00);

  grid.resize(200, 100);
  const QImage image = grid.viewport()->grab().toImage();
  // The model's index takes row then column: index(0, 1) is the cell that Objects and Cells call
  // (1, 0), "alarm".
  const QRect alarm = grid.visualRect(grid.model()->index(0, 1));
  const QRect ok = grid.visualRect(grid.model()->index(0, 0));
  // inside the cell, below its text
  EXPECT_EQ(image.pixelColor(alarm.center().x(), alarm.bottom() - 3), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(ok.center().x(), ok.bottom() - 3), QColor(0, 255, 0));

  // Clearing goes by text as well: both "alarm" cells lose their colour while "ok" keeps its own.
  grid.SetAllObjectNull("alarm");
  EXPECT_EQ(grid.Objects(1, 0), 0);
  EXPECT_EQ(grid.Objects(0, 1), 0);
  EXPECT_EQ(grid.Objects(0, 0), 0x00FF00);
  const QImage plain = grid.viewport()->grab().toImage();
  EXPECT_NE(plain.pixelColor(alarm.center().x(), alarm.bottom() - 3), QColor(255, 0, 0));
}

TEST(VQStringGrid, SaveToFileWritesTextsAndColoursNextToTheProgram) {
  testsupport::TempDir dir;
  // Makes the temporary directory stand as the program's, since SaveToFile takes no path.
  testsupport::ProgramDirScope scope(dir.Path());
  TVQStringGrid grid;
  // The object name ends up in the file name checked below.
  grid.setObjectName("GridHour");
  Fill(grid, 0, 0, {{"t1", "Ж"}, {"", "x"}});
  grid.SetObjects(1, 0, 0x123456);
  EXPECT_EQ(grid.SaveToFile(), 0);
  const std::string file = dir.File("components_tests_GridHour.VQSGLS");
  ASSERT_NE(grid.LastIniFile(), nullptr);
  EXPECT_EQ(grid.LastIniFile()->FileName(), file);
  // A second reader on the same path shows that the values reached the disk.
  platform::TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("ComponentConfiguration", "ColCount", 0), 2);
  EXPECT_EQ(ini.ReadInteger("ComponentConfiguration", "RowCount", 0), 2);
  EXPECT_EQ(ini.ReadSection("Row0"),
            (std::vector<std::string>{"ColStr0", "ColObj0", "ColStr1", "ColObj1"}));
  EXPECT_EQ(ini.ReadString("Row0", "ColStr1", ""), "Ж");
  // Colours are stored as decimal text, here "1193046".
  EXPECT_EQ(ini.ReadString("Row0", "ColObj1", ""), std::to_string(0x123456));
  EXPECT_EQ(ini.ReadString("Row0", "ColObj0", ""), "0");
  EXPECT_EQ(ini.ReadString("Row1", "ColStr1", ""), "x");
}

TEST(VQStringGrid, FixedCountsMustStayBelowTheTotal) {
  TVQStringGrid grid;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.FixedRows(), 1);
  // With 5 columns at most 4 can be fixed.
  EXPECT_THROW(grid.SetFixedCols(5), EInvalidGridOperation);
  EXPECT_THROW(grid.SetFixedRows(-1), EInvalidGridOperation);
  grid.SetColCount(1);  // takes the fixed columns down with it
  EXPECT_EQ(grid.FixedCols(), 0);
}

// Worked values: 2 January 00:00:01 is 86400 + 1; 1 March is 31 + 29 days, 2000 being a leap year,
// so 60 * 86400 = 5184000. The largest int32_t is reached on 19 January 2068 at 03:14:07, and
// later dates stay there instead of wrapping to negative.
TEST(VQDateTime, SecondsSince2000) {
  struct Case {
    QDateTime value;
    int32_t seconds;
  } cases[] = {
      {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 0},
      {QDateTime(QDate(2000, 1, 2), QTime(0, 0, 1)), 86401},
      {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 59, 999)), 59},  // milliseconds dropped
      {QDateTime(QDate(2000, 3, 1), QTime(0, 0)), 5184000},
      {QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)), 850485909},
      {QDateTime(QDate(2068, 1, 19), QTime(3, 14, 7)), 2147483647},
      {QDateTime(QDate(2100, 1, 1), QTime(0, 0)), 2147483647},  // held at the limit
  };
  for (const Case& c : cases)
    EXPECT_EQ(TVQDateTime::GetSec(c.value), c.seconds) << c.value.toString().toStdString();
}
