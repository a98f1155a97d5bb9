/*
 * Keeps the grid's texts in one row-by-row array inside a table model and lets rows be filled only
 * when read. TStringGrid forwards its calls to the model, whose reads and writes of a cell go
 * through Make, so that a waiting row first gets its texts from rowTexts. The counts, the array
 * and the pending flags must change together, which Resize sees to. Between Begin and End one
 * model reset covers all changes, and no other change signals are sent.
 */
#include "components/StringGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <vector>

class TStringGridModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : cols;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return Cell(index.column(), index.row());
    if (index.row() < fixedRows) {
      if (role == Qt::BackgroundRole) return QApplication::palette().button();
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return index.row() < fixedRows ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  const QString& Cell(int col, int row) const {
    static const QString empty;
    if (col < 0 || row < 0 || col >= cols || row >= rows) return empty;
    Make(row);
    // Row by row: with 5 columns, column 3 of row 2 is cell 2 * 5 + 3 = 13.
    return cells[size_t(row) * size_t(cols) + size_t(col)];
  }
  // A row's texts made, if they are still to be made.
  void Make(int row) const {
    // pending may be shorter than the grid, and rows beyond its end count as made.
    if (size_t(row) >= pending.size() || !pending[size_t(row)]) return;
    // Cleared before the call, so a rowTexts that reads its own row does not come back here
    // without end.
    pending[size_t(row)] = 0;
    rowTexts(row, &cells[size_t(row) * size_t(cols)], cols);
  }
  void MakeAll() const {
    for (int r = 0; r < int(pending.size()); ++r) Make(r);
    pending.clear();
  }
  void Resize(int newCols, int newRows) {
    newCols = std::max(1, newCols);
    newRows = std::max(1, newRows);
    if (newCols == cols && newRows == rows) return;
    // Waiting rows are placed and sized by the old cols, so they are made before it changes; a new
    // row count alone leaves them waiting.
    if (newCols != cols) MakeAll();
    if (pending.size() > size_t(newRows)) pending.resize(size_t(newRows));
    // Within Begin and End a reset is already open and must not be nested.
    if (!updating) beginResetModel();
    std::vector<QString> next(size_t(newCols) * size_t(newRows));
    for (int r = 0; r < std::min(rows, newRows); ++r)
      for (int c = 0; c < std::min(cols, newCols); ++c)
        next[size_t(r) * size_t(newCols) + size_t(c)] = std::move(cells[size_t(r) * size_t(cols) + size_t(c)]);
    cells = std::move(next);
    cols = newCols;
    rows = newRows;
    // At least one row stays below the titles: cutting a grid with one title row to 1 row gives 0
    // title rows, and growing it again does not bring the title back.
    fixedRows = std::min(fixedRows, rows - 1);
    if (!updating) endResetModel();
  }
  void Set(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= cols || row >= rows) return;
    // Made first, or a later reading would overwrite the new text with the row function's.
    Make(row);
    cells[size_t(row) * size_t(cols) + size_t(col)] = text;
    if (!updating) {
      const QModelIndex at = index(row, col);
      emit dataChanged(at, at);
    }
  }
  void Begin() {
    if (updating++ == 0) beginResetModel();
  }
  void End() {
    // An End without a Begin is ignored.
    if (updating > 0 && --updating == 0) endResetModel();
  }

  int cols = 5;
  int rows = 5;
  int fixedRows = 1;
  int updating = 0;
  // Made on reading, hence mutable: the texts of rows still to be made
  // (pending[row] set) come from rowTexts.
  mutable std::vector<QString> cells = std::vector<QString>(25);
  mutable std::vector<uint8_t> pending;
  TStringGrid::TRowTexts rowTexts;
};

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<TStringGridModel>()) {
  setModel(model_.get());
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(100);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
}

// The model is a member and goes before the QTableView base does, so the view lets go of it first.
TStringGrid::~TStringGrid() { setModel(nullptr); }

int TStringGrid::ColCount() const { return model_->cols; }
int TStringGrid::RowCount() const { return model_->rows; }
void TStringGrid::SetColCount(int value) { model_->Resize(value, model_->rows); }
void TStringGrid::SetRowCount(int value) { model_->Resize(model_->cols, value); }
int TStringGrid::FixedRows() const { return model_->fixedRows; }

void TStringGrid::SetFixedRows(int value) {
  value = std::max(0, std::min(value, model_->rows - 1));
  if (value == model_->fixedRows) return;
  model_->Begin();
  model_->fixedRows = value;
  model_->End();
}

QString TStringGrid::Cells(int col, int row) const { return model_->Cell(col, row); }
const QString* TStringGrid::RowTexts(int row) const {
  if (row < 0 || row >= model_->rows) return nullptr;
  model_->Make(row);
  // Points into the array, so a change of either count makes it stale.
  return &model_->cells[size_t(row) * size_t(model_->cols)];
}
void TStringGrid::SetCells(int col, int row, const QString& text) { model_->Set(col, row, text); }

void TStringGrid::ClearRow(int row) {
  for (int c = 0; c < model_->cols; ++c) model_->Set(c, row, QString());
}

void TStringGrid::SetRowTexts(int first, int count, TRowTexts texts) {
  const int begin = std::max(first, 0);
  // A range reaching outside the grid is cut: first -2 and count 5 leave rows 0 to 2.
  const int end = std::min(model_->rows, first + std::max(count, 0));
  // Rows of an earlier call that this one does not replace are made now,
  // with the texts that call gave them.
  for (int r = 0; r < int(model_->pending.size()); ++r)
    if (r < begin || r >= end) model_->Make(r);
  model_->pending.assign(size_t(model_->rows), 0);
  for (int r = begin; r < end; ++r) model_->pending[size_t(r)] = 1;
  model_->rowTexts = std::move(texts);
  if (!model_->updating && end > begin)
    emit model_->dataChanged(model_->index(begin, 0), model_->index(end - 1, model_->cols - 1));
}

void TStringGrid::BeginUpdate() { model_->Begin(); }
void TStringGrid::EndUpdate() { model_->End(); }
