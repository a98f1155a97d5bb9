// CSV export of a viewer grid: the lines, the code page and line ends, the
// quoting of cells a spreadsheet would split, and a cancelled dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basebrowse/ExportStringGrid.h"
#include "components/StringGrid.h"
#include "platform/Cp1251.h"
#include "platform/TextExport.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A reader of ";"-separated lines with quoted cells (quotes doubled), as a
// spreadsheet reads them: the cells of each record.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      rows.emplace_back();
    } else {
      cell += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

class ExportStringGridTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::DialogRecorder::Instance().Clear(); }
  testsupport::TempDir dir_;
  TStringGrid grid_;
};

TEST_F(ExportStringGridTest, WritesEveryRowInCp1251WithCrLf) {
  grid_.SetColCount(10);
  grid_.SetRowCount(5);
  grid_.SetFixedRows(2);
  grid_.SetCells(0, 0, "Дата/Время");
  grid_.SetCells(3, 2, "12,5 (0,5) ");
  const std::string path = dir_.Path() + "/hours";
  testsupport::DialogRecorder::Instance().AnswerText(path);
  EXPECT_TRUE(ExportStringGrid(&grid_));
  const std::string bytes = ReadBytes(path + ".csv");  // the extension added
  const std::string expected = platform::ToCp1251("Дата/Время;;;;;;;;;;\r\n") + ";;;;;;;;;;\r\n" +
                               ";;;12,5 (0,5) ;;;;;;;\r\n" + ";;;;;;;;;;\r\n" + ";;;;;;;;;;\r\n";
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 1u);
}

TEST_F(ExportStringGridTest, CellsThatWouldSplitAreQuoted) {
  grid_.SetColCount(4);
  grid_.SetRowCount(2);
  const std::vector<std::string> cells = {"a;b", "say \"hi\"", "two\nlines", "plain"};
  for (int c = 0; c < 4; ++c) grid_.SetCells(c, 1, QString::fromStdString(cells[size_t(c)]));
  const std::string text = platform::FromCp1251(basebrowse::GridCsvBytes(grid_));
  EXPECT_NE(text.find("\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\";plain;"), std::string::npos) << text;
  const auto rows = ReadCsv(text);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], cells);
}

// The bytes are those of the grid's cells in UTF-8, each field quoted as
// AppendSemicolonField quotes it, the whole text converted by ToCp1251: for
// Cyrillic and Ukrainian letters, signs cp1251 has (U+2116, the degree
// sign, the euro), characters it has not (CJK, a surrogate pair, lone
// surrogates at the end, in the middle and reversed), quotes and
// separators around them, empty cells.
TEST_F(ExportStringGridTest, BytesAreThoseOfTheUtf8TextInCp1251) {
  const std::vector<QString> cells = {
      QString::fromUtf8("Дата/Время"), QString::fromUtf8("Ґанок їжак ЄЁё №5 12°C €"),
      QString::fromUtf8("漢字 a"), QString::fromUtf8("x😀y"), QString(QChar(0xD83D)),
      QString("a") + QChar(0xDE00) + "b", QString(QChar(0xDE00)) + QChar(0xD83D),
      QString("\"") + QChar(0xD83D) + "\";", QString::fromUtf8("Σ;\r\n\"q\"ї"), QString(), " 12,5 "};
  grid_.SetColCount(int(cells.size()));
  grid_.SetRowCount(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < int(cells.size()); ++c) grid_.SetCells(c, r, cells[size_t((c + r) % cells.size())]);
  const std::string expected = platform::ToCp1251(platform::SemicolonLines(
      grid_.ColCount(), grid_.RowCount(), [&](int c, int r) { return grid_.Cells(c, r).toStdString(); }));
  EXPECT_EQ(basebrowse::GridCsvBytes(grid_), expected);
  // The conversion alone, each text against its UTF-8 form.
  for (const QString& cell : cells) {
    std::string bytes;
    platform::AppendCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(cell.utf16()), size_t(cell.size())),
                           bytes);
    EXPECT_EQ(bytes, platform::ToCp1251(cell.toStdString())) << cell.toStdString();
  }
}

TEST_F(ExportStringGridTest, CancelledOrFailingSaveWritesNothing) {
  grid_.SetCells(0, 0, "x");
  testsupport::DialogRecorder::Instance().AnswerText("");
  EXPECT_TRUE(ExportStringGrid(&grid_));
  EXPECT_TRUE(QDir(QString::fromStdString(dir_.Path())).entryList(QDir::Files).isEmpty());
  // A folder that does not exist: a message, no file, no exception.
  testsupport::DialogRecorder::Instance().Clear();
  testsupport::DialogRecorder::Instance().AnswerText(dir_.Path() + "/missing/x.csv");
  EXPECT_TRUE(ExportStringGrid(&grid_));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.Path() + "/missing/x.csv")));
  ASSERT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 2u);
  const std::string said = testsupport::DialogRecorder::Instance().Texts()[1];
  EXPECT_NE(said.find("\"" + dir_.Path() + "/missing/x.csv\" was not written"), std::string::npos) << said;
}

}  // namespace
