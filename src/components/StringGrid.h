#pragma once
// The class library's plain string grid: a table of texts addressed by
// (column, row), the first FixedRows rows drawn as titles. Unlike
// TVQStringGrid (a QTableWidget with an item per cell and colours) it keeps
// its texts in one array behind a view, so an archive page of ten years of
// hours (87,600 rows) fills and scrolls at once. Cells outside the grid are
// ignored when written and read as empty. Touch it on the main thread only.
#include <QTableView>
#include <QString>
#include <functional>
#include <memory>

class TStringGridModel;

class TStringGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  int ColCount() const;
  int RowCount() const;
  // Counts below 1 become 1; texts of rows or columns cut off are dropped.
  void SetColCount(int value);
  void SetRowCount(int value);
  int FixedRows() const;
  void SetFixedRows(int value);

  QString Cells(int col, int row) const;
  // The texts of a row without a copy, ColCount() of them in column order,
  // for readers of every cell (an export); nullptr outside the grid.
  const QString* RowTexts(int row) const;
  void SetCells(int col, int row, const QString& text);
  // Every cell of the row emptied.
  void ClearRow(int row);

  // Rows whose texts are made when first read (drawn, exported, printed,
  // measured): for each row of first .. first + count - 1, `texts(row,
  // cells, columns)` writes the row's texts into its `columns` cells, once. A grid
  // of ten years of hours then formats only what is shown. Replaces the
  // rows of an earlier call within first .. first + count - 1; the earlier
  // call's rows outside them are made at once, so they keep its texts. A
  // row written by SetCells or ClearRow is made first, then written; rows
  // cut off by SetRowCount are dropped, and a change of the column count
  // makes every row first.
  using TRowTexts = std::function<void(int row, QString* cells, int columns)>;
  void SetRowTexts(int first, int count, TRowTexts texts);

  // Between the two, changes reach the view once, at EndUpdate.
  void BeginUpdate();
  void EndUpdate();

 private:
  std::unique_ptr<TStringGridModel> model_;
};
