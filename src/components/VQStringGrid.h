#pragma once
// A string grid whose cells can carry a background colour, with three ways
// to write its contents to a file (an ini file next to the program, a text
// file with its dimensions, a semicolon-separated export) and one way to read
// the text file back.
//
// Cells are kept by (column, row) whether or not they lie inside the grid's
// dimensions, as the class library's string grid keeps them: a cell set
// outside shows up when the grid grows to reach it. Each cell's object is a
// colour (the platform's 32-bit colour, 0x00BBGGRR); 0 means no colour of
// its own.
#include <QTableWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {
class TIniFile;
}

// The grid's own error: a fixed count not below its total count.
class EInvalidGridOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVQStringGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit TVQStringGrid(QWidget* parent = nullptr);
  ~TVQStringGrid() override;

  int ColCount() const { return columnCount(); }
  int RowCount() const { return rowCount(); }
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  // Counts below 1 become 1; a count down to the fixed count takes the fixed
  // count down with it.
  void SetColCount(int value);
  void SetRowCount(int value);
  // Raise EInvalidGridOperation unless 0 <= value < the total count.
  void SetFixedCols(int value);
  void SetFixedRows(int value);

  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  int32_t Objects(int col, int row) const;
  void SetObjects(int col, int row, int32_t colour);

  // Ini file "<program>_<name>.VQSGLS": sizes, then each cell's text and
  // colour by row and column, written whole in one write (none when nothing
  // changed). 0 when written, else the errno of the step that failed; the
  // earlier file then stays as it was.
  int SaveToFile();
  // Every cell inside the grid whose text equals text exactly gets colour.
  void SetAllObject(const QString& text, int32_t colour);
  // Every cell inside the grid whose text equals text exactly loses its colour.
  void SetAllObjectNull(const QString& text);
  // Text file: four count lines (columns, fixed columns, rows, fixed rows),
  // then one line per row with the cells joined by ";". CR LF, code page 1251.
  void SaveAsText(const std::string& fileName);
  // Reads SaveAsText's file into the grid. Raises platform::EConvertError on
  // a count line that is not a number and std::runtime_error on a file that
  // cannot be read; a file of more than 10000 lines is refused with a message.
  void LoadAsText(const std::string& fileName);
  // Every cell of every row followed by ";", one line per row.
  void ExportCSV(const std::string& fileName);

  // The ini file of the last SaveToFile, until the next one replaces it.
  const platform::TIniFile* LastIniFile() const { return ini_.get(); }

  static QColor ColourOf(int32_t colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Cell {
    QString text;
    int32_t colour = 0;
  };
  using Key = std::pair<int, int>;  // (column, row)

  void SyncItem(int col, int row);
  void SyncAll();

  std::map<Key, Cell> cells_;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  std::unique_ptr<platform::TIniFile> ini_;
};
